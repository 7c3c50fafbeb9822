/*
 * Draws five figures after each name in a list box, under a heading row that follows the list's
 * sideways scrolling, and sorts the lines by a chosen figure. SetShown swaps the list's delegate
 * for the drawing one and back again. Measure works out one width for the names and one for the
 * figure columns; the delegate, the headings and ColumnLeft all count from these two, which keeps
 * them in line. Figures and sort order may be set while the columns are hidden and take effect
 * when they are shown.
 */
#include "viewer/xref/metrics_columns.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

#include "viewer/main_window/qt_list_box.h"
#include "viewer/ui_translation.h"

namespace qm::viewer {
namespace {

// The names' heading comes first, so figure c has its heading, and its header section, at c + 1.
const char16_t *const kHeadings[] = {u"名前",   u"行数",       u"複雑度",
                                     u"ネスト", u"呼び出し元", u"呼び出し先"};

} // namespace

// Each line as the list draws it, its text kept to the names' column, then its figures.
class MetricsColumns::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(MetricsColumns &owner) : QStyledItemDelegate(&owner), owner_(owner) {}

    // Every line as high as one with a kind mark, whichever line comes first (the list
    // takes one height for all).
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(std::max(s.height(), option.decorationSize.height() + 2));
        return s;
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyleOptionViewItem o = option;
        initStyleOption(&o, index);
        const int nameRight = option.rect.left() + owner_.nameWidth_;
        // The selection's band across the names' and the figures' columns.
        QStyleOptionViewItem band = o;
        band.rect.setRight(nameRight + owner_.columnWidth_ * kColumns);
        o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &band, p, o.widget);
        // Looked up by the line's datum, not its row, so sorting needs no change to figures_; a
        // line without figures ends with its name drawn.
        const auto it = owner_.figures_.find(index.data(Qt::UserRole).toInt());
        if (it == owner_.figures_.end()) return;
        p->save();
        p->setFont(o.font);
        p->setPen(o.palette.color(o.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                   : QPalette::Text));
        for (int c = 0; c < kColumns; ++c) {
            // With names up to 200 and columns 80 wide, figure 1 gets the cell from 280, 74 wide;
            // the 6 left over keep it off the next column.
            const QRect cell(nameRight + c * owner_.columnWidth_, option.rect.top(),
                             owner_.columnWidth_ - 6, option.rect.height());
            p->drawText(cell, Qt::AlignRight | Qt::AlignVCenter, QString::number(it->second[c]));
        }
        p->restore();
    }

private:
    MetricsColumns &owner_;
};

MetricsColumns::MetricsColumns(QmListBox &list)
    : QObject(&list), list_(list), header_(new QHeaderView(Qt::Horizontal, &list)),
      labels_(new QStandardItemModel(0, kColumns + 1, this)), delegate_(new Delegate(*this)) {
    header_->setObjectName(QStringLiteral("procListColumns"));
    for (int c = 0; c <= kColumns; ++c)
        labels_->setHorizontalHeaderItem(c, new QStandardItem(TrText(kHeadings[c])));
    header_->setModel(labels_);
    header_->setSectionsClickable(true);
    header_->setSortIndicatorShown(false);
    header_->setSectionResizeMode(QHeaderView::Fixed);
    header_->setStretchLastSection(false);
    header_->hide();
    // Kept so that SetShown(false) can give the list its own drawing back.
    oldDelegate_ = list_.itemDelegate();
    connect(header_, &QHeaderView::sectionClicked, this, &MetricsColumns::HeadingClicked);
    // The header is a child of the list but not part of its scrolled contents, so it has to be
    // shifted by hand.
    connect(list_.horizontalScrollBar(), &QScrollBar::valueChanged, header_,
            [this](int value) { header_->setOffset(value); });
    connect(&list_, &QmListBox::roomChanged, this, &MetricsColumns::Place);
    list_.installEventFilter(this);
}

MetricsColumns::~MetricsColumns() = default;

void MetricsColumns::SetShown(bool on) {
    if (on == shown_) return;
    // Changed before the calls below, because Place and Apply return at once while it is false.
    shown_ = on;
    if (on) {
        list_.setItemDelegate(delegate_);
        Measure();
        list_.SetHeaderRoom(header_->sizeHint().height());
        header_->show();
        // The sort column outlives hiding, so the lines come back in the order last chosen.
        Apply();
    } else {
        header_->hide();
        list_.SetHeaderRoom(0);
        list_.SetMinimumScrollWidth(0);
        list_.setItemDelegate(oldDelegate_);
        // The names' order again, as the list always kept it.
        list_.SortLines([](const LineModel::Line &a, const LineModel::Line &b) {
            return QmListBox::Before(a.text, b.text);
        });
    }
    list_.viewport()->update();
}

void MetricsColumns::SetFigures(std::map<int32_t, Figures> figures) {
    figures_ = std::move(figures);
    if (!shown_) return;
    Measure();
    Apply();
    list_.viewport()->update();
}

void MetricsColumns::SetSort(int column, Qt::SortOrder order) {
    // A column out of range means the names' order, the same as -1.
    sortColumn_ = column >= 0 && column < kColumns ? column : -1;
    order_ = order;
    header_->setSortIndicatorShown(sortColumn_ >= 0);
    if (sortColumn_ >= 0) header_->setSortIndicator(sortColumn_ + 1, order_);
    Apply();
}

void MetricsColumns::HeadingClicked(int section) {
    // A click on section 3 sorts by figure 2, descending; a second click makes it ascending and a
    // third returns to the names. Section 0 gives -1 and goes to the names' order directly.
    const int column = section - 1;
    if (column < 0) {
        SetSort(-1, Qt::DescendingOrder);
    } else if (column != sortColumn_) {
        SetSort(column, Qt::DescendingOrder); // the largest first: what a reader looks for
    } else if (order_ == Qt::DescendingOrder) {
        SetSort(column, Qt::AscendingOrder);
    } else {
        SetSort(-1, Qt::DescendingOrder);
    }
    // Sent for clicks only; a direct call of SetSort changes the order without it.
    emit sortChanged();
}

void MetricsColumns::Apply() {
    if (!shown_) return;
    const int column = sortColumn_;
    const bool most = order_ == Qt::DescendingOrder;
    list_.SortLines([&](const LineModel::Line &a, const LineModel::Line &b) {
        if (column >= 0) {
            const auto fa = figures_.find(a.datum), fb = figures_.find(b.datum);
            const bool ha = fa != figures_.end(), hb = fb != figures_.end();
            // Decided before the direction is looked at, so such lines stay last in ascending
            // order too.
            if (ha != hb) return ha; // a line without figures last
            if (ha && fa->second[column] != fb->second[column])
                return most ? fa->second[column] > fb->second[column]
                            : fa->second[column] < fb->second[column];
        }
        // Equal figures, and two lines that both have none, are ordered by name.
        return QmListBox::Before(a.text, b.text);
    });
}

void MetricsColumns::Measure() {
    const QFontMetrics fm(list_.font());
    int widest = fm.horizontalAdvance(TrText(kHeadings[0]));
    for (const QString &line : list_.Lines())
        widest = std::max(widest, fm.horizontalAdvance(line));
    // For a widest name of 120 and icons 16 wide, the names' column is 120 + 24 + 16 = 160.
    const int icon = list_.iconSize().width() > 0 ? list_.iconSize().width() + 8 : 0;
    nameWidth_ = widest + icon + 16;
    // All figure columns share the width of the widest heading, so a column's place is a plain
    // multiplication.
    columnWidth_ = 0;
    for (int c = 1; c <= kColumns; ++c)
        columnWidth_ = std::max(
            columnWidth_, header_->fontMetrics().horizontalAdvance(TrText(kHeadings[c])) + 24);
    header_->resizeSection(0, nameWidth_);
    for (int c = 1; c <= kColumns; ++c)
        header_->resizeSection(c, columnWidth_);
    // Lets the list scroll as far as the last figure: 160 for names and five columns of 74 make
    // 530.
    list_.SetMinimumScrollWidth(nameWidth_ + columnWidth_ * kColumns);
    Place();
}

int MetricsColumns::ColumnLeft(int c) const {
    // Scrolled by 30, with names 160 and columns 74 wide, figure 2 starts at 160 + 148 - 30 = 278.
    return nameWidth_ + c * columnWidth_ - list_.horizontalScrollBar()->value();
}

void MetricsColumns::Place() {
    if (!shown_) return;
    const int f = list_.frameWidth();
    // In the list's own coordinates: inside its frame and below the room at its top, as wide as
    // the viewport.
    header_->setGeometry(f, f + list_.TopRoom(), list_.viewport()->width(),
                         header_->sizeHint().height());
    header_->setOffset(list_.horizontalScrollBar()->value());
    // Kept above its siblings in the list, the viewport among them, which could otherwise cover
    // it.
    header_->raise();
}

bool MetricsColumns::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &list_ &&
        (event->type() == QEvent::Resize || event->type() == QEvent::FontChange))
        Place();
    // The event is only watched, so the list still handles it itself.
    return QObject::eventFilter(watched, event);
}

} // namespace qm::viewer
