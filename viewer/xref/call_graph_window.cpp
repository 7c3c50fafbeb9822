/*
 * Draws a call graph that has already been laid out and shows it in a modeless dialog with zoom,
 * scope and save controls. MeasureNodes gives the box sizes a layout needs, BuildGraphScene turns
 * graph and layout into scene items, and Show swaps in a new picture and places it. Items carry
 * graph indices as data, by which a click is turned back into a node number. Choosing a node,
 * changing the scope and saving are only signalled; Svg and Png render the current scene for
 * whoever does the saving. `placed_` records whether the view still follows the window's size or
 * the user has zoomed.
 */
#include "viewer/xref/call_graph_window.h"

#include <QBuffer>
#include <QComboBox>
#include <QGraphicsEllipseItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSvgGenerator>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <cmath>

#include "viewer/qt_text.h"
#include "viewer/ui_translation.h"

namespace qm::viewer {
namespace {

// Space on each side of a label, so it counts twice: a text 80 wide and 16 high gets a box of 100
// by 28.
constexpr double kPadX = 10, kPadY = 6;

// Marks an item with what it stands for: key 0 the kind, keys 1 and 2 graph indices. Only an edge
// uses both, for its two ends; elsewhere `b` stays -1. eventFilter reads keys 0 and 1 back.
void Tag(QGraphicsItem *item, GraphItem kind, qlonglong a, qlonglong b = -1) {
    item->setData(0, static_cast<int>(kind));
    item->setData(1, a);
    item->setData(2, b);
}

QRectF Rect(const RectF &r) {
    return QRectF(r.x, r.y, r.width, r.height);
}

// The arrow's head: a small triangle from the line's end to its tip.
QPolygonF Head(QPointF from, QPointF tip) {
    const QPointF d = tip - from;
    const double len = std::hypot(d.x(), d.y());
    // Line end and tip coincide: there is no direction to divide by, and the empty polygon draws
    // nothing.
    if (len < 0.01) return {};
    // `u` is the unit vector along the arrow, `n` the one across it.
    const QPointF u = d / len, n(-u.y(), u.x());
    // The head fills the gap between line and tip but is at least 6 long. From (0,0) to (0,10) the
    // corners are (0,10), (-4.5,0) and (4.5,0); with the tip at (0,4) the base moves back to y =
    // -2, over the line's end.
    const double size = std::max(len, 6.0);
    const QPointF base = tip - u * size;
    return QPolygonF({tip, base + n * size * 0.45, base - n * size * 0.45});
}

} // namespace

// One width and height per node, in the order of `graph.nodes`. The font must be the one later
// given to BuildGraphScene, or the labels will not fit their boxes.
std::vector<std::pair<double, double>> MeasureNodes(const client::CallGraph &graph,
                                                    const QFont &font) {
    const QFontMetricsF fm(font);
    std::vector<std::pair<double, double>> out;
    for (const client::GraphNode &n : graph.nodes)
        out.emplace_back(fm.horizontalAdvance(ToQString(n.label)) + 2 * kPadX,
                         fm.height() + 2 * kPadY);
    return out;
}

// Rebuilds the scene from nothing. Graph and layout are matched by index, so the layout must have
// been made from this same graph. Clusters lie at depth -2, edges at -1 and nodes at 0, so lines
// pass over the frames and under the boxes.
void BuildGraphScene(QGraphicsScene &scene, const client::CallGraph &graph,
                     const GraphLayout &layout, const QFont &font) {
    scene.clear();
    // The application's colours are read at this moment; a later theme change shows only after the
    // next build.
    const QPalette palette;
    const QColor ink = palette.color(QPalette::Text);
    const QColor paper = palette.color(QPalette::Base);
    const QColor group = palette.color(QPalette::AlternateBase);
    const QColor box = palette.color(QPalette::Button);
    // The module the picture is of stands out from its neighbours.
    const float hue = palette.color(QPalette::Highlight).hslHueF();
    // A grey highlight has no hue and answers -1, for which 0.58, a blue, stands in. The lightness
    // follows the background: pale on a light one, dark on a dark one.
    const QColor own = QColor::fromHslF(
        hue < 0 ? 0.58f : hue, 0.55, palette.color(QPalette::Base).lightnessF() > 0.5 ? 0.88 : 0.3);
    std::vector<bool> focused(graph.nodes.size(), false);
    // A focus outside the cluster list means that no module is singled out.
    if (graph.focus < graph.clusters.size())
        for (size_t n : graph.clusters[graph.focus].nodes)
            focused[n] = true;
    QFont bold = font;
    bold.setBold(true);
    for (size_t c = 0; c < graph.clusters.size() && c < layout.clusters.size(); ++c) {
        auto *frame =
            scene.addRect(Rect(layout.clusters[c]), QPen(palette.color(QPalette::Mid)), group);
        frame->setZValue(-2);
        Tag(frame, GraphItem::Cluster, static_cast<qlonglong>(c));
        auto *name = new QGraphicsSimpleTextItem(ToQString(graph.clusters[c].label), frame);
        name->setFont(bold);
        name->setBrush(ink);
        // The frame item itself stays at the origin and only its rectangle is offset, so a child's
        // position is in scene coordinates. The same holds for arrow heads and node labels.
        name->setPos(layout.clusters[c].x + 6, layout.clusters[c].y + 2);
    }
    for (const GraphLayout::Edge &e : layout.edges) {
        // A start point and one cubic piece take four points; anything shorter cannot be drawn.
        if (e.points.size() < 4) continue;
        QPainterPath path(QPointF(e.points[0].x, e.points[0].y));
        // Each piece adds two control points and an end point. With seven points the loop runs for
        // i = 1 and i = 4; an incomplete last group is ignored.
        for (size_t i = 1; i + 2 < e.points.size(); i += 3)
            path.cubicTo(QPointF(e.points[i].x, e.points[i].y),
                         QPointF(e.points[i + 1].x, e.points[i + 1].y),
                         QPointF(e.points[i + 2].x, e.points[i + 2].y));
        auto *line = scene.addPath(path, QPen(ink, 1.0));
        line->setZValue(-1);
        Tag(line, GraphItem::Edge, static_cast<qlonglong>(e.from), static_cast<qlonglong>(e.to));
        if (e.arrow) {
            const QPointF end(e.points.back().x, e.points.back().y);
            auto *head = new QGraphicsPolygonItem(Head(end, QPointF(e.tip.x, e.tip.y)), line);
            head->setBrush(ink);
            head->setPen(Qt::NoPen);
        }
    }
    for (size_t n = 0; n < graph.nodes.size() && n < layout.nodes.size(); ++n) {
        const client::GraphNode &node = graph.nodes[n];
        const QRectF r = Rect(layout.nodes[n]);
        QAbstractGraphicsShapeItem *shape = nullptr;
        QPen pen(ink, 1.0);
        if (node.shape == client::GraphNode::Shape::General) pen.setStyle(Qt::DashLine);
        // A Declare node is an ellipse in the background colour even in the focused cluster; the
        // focus colour applies to rectangles only.
        if (node.shape == client::GraphNode::Shape::Declare)
            shape = scene.addEllipse(r, pen, paper);
        else
            shape = scene.addRect(r, pen, focused[n] ? own : box);
        Tag(shape, GraphItem::Node, static_cast<qlonglong>(n));
        shape->setCursor(Qt::PointingHandCursor);
        shape->setToolTip(ToQString(node.label));
        // The label is a child of its box, so a click on the words can be traced to the tagged
        // parent.
        auto *words = new QGraphicsSimpleTextItem(ToQString(node.label), shape);
        words->setFont(font);
        words->setBrush(palette.color(QPalette::ButtonText));
        const QRectF w = words->boundingRect();
        words->setPos(r.center() - QPointF(w.width() / 2, w.height() / 2));
    }
    scene.setSceneRect(Rect(layout.bounds).adjusted(-8, -8, 8, 8));
}

CallGraphWindow::CallGraphWindow(QWidget *parent)
    : QDialog(parent), scene_(new QGraphicsScene(this)), view_(new QGraphicsView(scene_, this)),
      scope_(new QComboBox(this)), status_(new QLabel(this)), font_(font()) {
    setObjectName(QStringLiteral("frmCallGraph"));
    setWindowTitle(TrText(u"呼び出しグラフ"));
    setModal(false);
    resize(820, 600);
    view_->setObjectName(QStringLiteral("callGraphView"));
    view_->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    view_->setDragMode(QGraphicsView::ScrollHandDrag);
    view_->setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    // Wheel and mouse events arrive at the viewport, not at the view, so the filter has to sit
    // there.
    view_->viewport()->installEventFilter(this);
    scope_->setObjectName(QStringLiteral("callGraphScope"));
    // The order is relied on elsewhere: index 1 is the whole project in scopeChanged, OfferProject
    // and WholeProject.
    scope_->addItems({TrText(u"このモジュール"), TrText(u"プロジェクト全体")});
    auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default otherwise, and Enter would press one of them.
        b->setAutoDefault(false);
        return b;
    };
    QPushButton *in = button("cmdZoomIn", TrText(u"拡大"));
    QPushButton *out = button("cmdZoomOut", TrText(u"縮小"));
    QPushButton *fit = button("cmdZoomFit", TrText(u"全体を表示"));
    QPushButton *svg = button("cmdSaveSvg", TrText(u"SVG で保存..."));
    QPushButton *png = button("cmdSavePng", TrText(u"PNG で保存..."));
    auto *tools = new QHBoxLayout;
    tools->addWidget(scope_);
    tools->addWidget(in);
    tools->addWidget(out);
    tools->addWidget(fit);
    tools->addStretch(1);
    tools->addWidget(svg);
    tools->addWidget(png);
    auto *all = new QVBoxLayout(this);
    all->addLayout(tools);
    all->addWidget(view_, 1);
    all->addWidget(status_);
    connect(in, &QPushButton::clicked, this, [this] { ZoomBy(1.25); });
    connect(out, &QPushButton::clicked, this, [this] { ZoomBy(0.8); });
    connect(fit, &QPushButton::clicked, this, [this] {
        Fit();
        // From here a resize leaves this zoom alone, where Place() might choose another.
        placed_ = false;
    });
    connect(svg, &QPushButton::clicked, this, [this] { emit saveRequested(true); });
    connect(png, &QPushButton::clicked, this, [this] { emit saveRequested(false); });
    // `activated` comes only from the user's choice, not from an index set in code.
    connect(scope_, &QComboBox::activated, this,
            [this](int index) { emit scopeChanged(index == 1); });
}

// Takes over the graph, since the indices sent with nodeChosen refer to it until the next call.
// `layout` is needed only while the scene is built.
void CallGraphWindow::Show(const QString &title, client::CallGraph graph,
                           const GraphLayout &layout) {
    graph_ = std::move(graph);
    setWindowTitle(TrText(u"呼び出しグラフ - %1", {title}));
    BuildGraphScene(*scene_, graph_, layout, font_);
    status_->setText(
        TrText(u"%1 個のプロシージャ、%2 本の呼び出し",
               {QString::number(graph_.nodes.size()), QString::number(graph_.edges.size())}));
    show();
    raise();
    activateWindow();
    // Last, because it measures the viewport, whose size is settled only once the dialog is shown.
    Place();
}

// Chooses the opening view: the whole picture if it stays readable, at a scale of 0.6 or more,
// else natural size. In an 800 by 500 viewport a 1000 by 600 scene gives 0.8 and is fitted; a 2000
// by 600 one gives 0.4 and is shown unscaled from its corner.
void CallGraphWindow::Place() {
    // Drops any earlier zoom first, as the scrolling branch sets no scale of its own.
    view_->resetTransform();
    const QRectF r = scene_->sceneRect();
    // The lower limit of 1 keeps an empty scene from dividing by zero.
    const double s = std::min(view_->viewport()->width() / std::max(1.0, r.width()),
                              view_->viewport()->height() / std::max(1.0, r.height()));
    if (s >= 0.6) {
        Fit();
    } else {
        // From its top left, where a reader starts.
        view_->horizontalScrollBar()->setValue(view_->horizontalScrollBar()->minimum());
        view_->verticalScrollBar()->setValue(view_->verticalScrollBar()->minimum());
    }
    placed_ = true;
}

void CallGraphWindow::resizeEvent(QResizeEvent *event) {
    QDialog::resizeEvent(event);
    if (placed_) Place();
}

void CallGraphWindow::OfferProject(bool allowed, const QString &why) {
    // The combo's standard item model keeps an item's flags under this role: 0 clears them all, so
    // the entry cannot be chosen, and an invalid value brings the default flags back.
    scope_->setItemData(1, allowed ? QVariant() : QVariant(0), Qt::UserRole - 1);
    scope_->setItemData(1, why, Qt::ToolTipRole);
}

bool CallGraphWindow::WholeProject() const {
    return scope_->currentIndex() == 1;
}

void CallGraphWindow::ZoomBy(double factor) {
    placed_ = false; // the user's own zoom stays
    const double now = Zoom();
    const double next = std::clamp(now * factor, 0.05, 8.0);
    // scale() multiplies the present transform, so it gets the ratio rather than the target: at
    // 7.0, a factor of 1.25 is held to 8.0 and applied as 8/7.
    view_->scale(next / now, next / now);
}

// One matrix element is enough, because the view is never rotated and both axes are scaled alike.
double CallGraphWindow::Zoom() const {
    return view_->transform().m11();
}

void CallGraphWindow::Fit() {
    view_->fitInView(scene_->sceneRect(), Qt::KeepAspectRatio);
    // fitInView also enlarges; a small graph goes back to scale 1 instead.
    if (Zoom() > 1.0) view_->resetTransform(); // never larger than its own size
}

// The scene as an SVG document, independent of zoom and scrolling. The scene's rectangle may start
// anywhere, so it is mapped to an origin of (0,0).
QByteArray CallGraphWindow::Svg() const {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    const QRectF r = scene_->sceneRect();
    svg.setSize(r.size().toSize());
    svg.setViewBox(QRectF(QPointF(0, 0), r.size()));
    svg.setTitle(windowTitle());
    QPainter p(&svg);
    scene_->render(&p, QRectF(QPointF(0, 0), r.size()), r);
    // The generator completes the document when painting ends, so this must come before the bytes
    // are returned.
    p.end();
    return bytes;
}

// The whole scene as a PNG of twice its size: 300 by 200 units become 600 by 400 pixels. Like
// Svg(), it ignores the current zoom.
QByteArray CallGraphWindow::Png() const {
    const QRectF r = scene_->sceneRect();
    const double scale = 2.0; // sharp on a HiDPI screen and in print
    QImage image((r.size() * scale).toSize(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the ground must be painted before the scene.
    image.fill(palette().color(QPalette::Base));
    QPainter p(&image);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    scene_->render(&p, QRectF(QPointF(0, 0), r.size() * scale), r);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool CallGraphWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == view_->viewport()) {
        if (event->type() == QEvent::Wheel) {
            auto *we = static_cast<QWheelEvent *>(event);
            if (we->modifiers() & Qt::ControlModifier) {
                ZoomBy(we->angleDelta().y() > 0 ? 1.15 : 1 / 1.15);
                // Consumed, or the view would scroll as well. Press and release are passed on,
                // because dragging the picture depends on them.
                return true;
            }
        } else if (event->type() == QEvent::MouseButtonPress) {
            pressedAt_ = static_cast<QMouseEvent *>(event)->position().toPoint();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto *me = static_cast<QMouseEvent *>(event);
            const QPoint moved = me->position().toPoint() - pressedAt_;
            // Fewer than 5 pixels, both axes added, count as a click: a move of (2,2) does, one of
            // (3,2) is a drag.
            if (me->button() == Qt::LeftButton && moved.manhattanLength() < 5) {
                // A box under the pointer, unless the picture was dragged.
                for (QGraphicsItem *item : view_->items(me->position().toPoint())) {
                    // items() lists the topmost first and may give the label before its box; the
                    // tags are on the parent.
                    QGraphicsItem *top = item->parentItem() ? item->parentItem() : item;
                    if (top->data(0).toInt() == static_cast<int>(GraphItem::Node)) {
                        // No item is touched after this: a receiver that calls Show() clears the
                        // scene and deletes them.
                        emit nodeChosen(static_cast<size_t>(top->data(1).toLongLong()));
                        break;
                    }
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qm::viewer
