#include "viewer/main_window/qt_list_box.h"

#include "viewer/code_view/script_faces.h"

#include <QGuiApplication>
#include <QPalette>

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace qm::viewer {
namespace {

// The text case-folded onto the end of `out`: ASCII by hand, anything else as Qt folds it.
void AppendFolded(const QString &text, std::u16string &out) {
    const size_t at = out.size();
    out.resize(at + static_cast<size_t>(text.size()));
    const char16_t *from = reinterpret_cast<const char16_t *>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = from[i];
        if (c >= 0x80) {
            out.resize(at);
            const QString f = text.toCaseFolded();
            out.append(reinterpret_cast<const char16_t *>(f.utf16()),
                       static_cast<size_t>(f.size()));
            return;
        }
        out[at + static_cast<size_t>(i)] =
            c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
    }
}

// UTF-16 units compared as QString compares them, four at a time over a shared start.
int CompareUnits(std::u16string_view a, std::u16string_view b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint64_t x, y;
        std::memcpy(&x, a.data() + i, sizeof x);
        std::memcpy(&y, b.data() + i, sizeof y);
        if (x != y) break;
    }
    for (; i < n; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

} // namespace

int LineModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

QVariant LineModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(lines_.size())) return {};
    const Line &l = lines_[static_cast<size_t>(index.row())];
    if (role == Qt::DisplayRole) return l.text;
    if (role == Qt::UserRole) return l.datum;
    if (role == Qt::DecorationRole && !l.icon.isNull()) return l.icon;
    if (role == Qt::ToolTipRole && !l.tip.isEmpty()) return l.tip;
    // A name in Cyrillic, Greek...: a proportional face before the Japanese one.
    if (role == Qt::FontRole && view_ && NeedsProportionalFace(l.text))
        return WithProportionalFace(view_->font());
    if (role == Qt::ForegroundRole && l.dim)
        return QGuiApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    return {};
}

void LineModel::SetMark(int row, QIcon icon, QString tip, bool dim) {
    Line &l = lines_[static_cast<size_t>(row)];
    l.icon = std::move(icon);
    l.tip = std::move(tip);
    l.dim = dim;
    emit dataChanged(index(row), index(row));
}

void LineModel::Insert(int row, Line line) {
    beginInsertRows({}, row, row);
    lines_.insert(lines_.begin() + row, std::move(line));
    endInsertRows();
}

void LineModel::Remove(int row) {
    beginRemoveRows({}, row, row);
    lines_.erase(lines_.begin() + row);
    endRemoveRows();
}

void LineModel::Clear() {
    Reset({});
}

void LineModel::Reset(std::vector<Line> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

bool QmListBox::Before(const QString &a, const QString &b) {
    // Alphabetical as a Windows list box sorts, so "basMain.bas" and "Form1.frm"
    // interleave as users expect.
    const int c = a.compare(b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

QmListBox::QmListBox(QWidget *parent) : QListView(parent), model_(new LineModel(this)) {
    model_->SetView(this);
    setModel(model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    setUniformItemSizes(true); // one font for every line: long lists lay out at once
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &QmListBox::itemSelectionChanged);
}

int QmListBox::SortedRow(const QString &text) const {
    // After the lines that sort equal, as a sorted list adds them.
    const auto &lines = model_->Lines();
    const auto it = std::upper_bound(
        lines.begin(), lines.end(), text,
        [](const QString &t, const LineModel::Line &l) { return Before(t, l.text); });
    return static_cast<int>(it - lines.begin());
}

int QmListBox::AddLine(const QString &text, std::optional<int> row) {
    if (bulk_ && !row) {
        pending_.push_back({text, 0, {}, {}, false});
        return LineCount() - 1;
    }
    // A position given explicitly is kept, as a sorted Windows list did.
    const int at = row ? std::clamp(*row, 0, count()) : SortedRow(text);
    model_->Insert(at, {text, 0, {}, {}, false});
    return at;
}

void QmListBox::BeginBulk() {
    if (bulk_) return;
    bulk_ = true;
    setUpdatesEnabled(false);
}

void QmListBox::EndBulk() {
    if (!bulk_) return;
    bulk_ = false;
    std::vector<LineModel::Line> added = std::move(pending_);
    pending_.clear();
    // One sort on folded keys made once, side by side in one buffer (tens of thousands
    // of lines sort in a few milliseconds so), then one merge with the lines already
    // there. Equal lines keep the order they came in, as a sorted list adds them.
    std::u16string keys;
    struct Key {
        size_t start;
        uint32_t length, line;
    };
    std::vector<Key> order(added.size());
    for (size_t i = 0; i < added.size(); ++i) {
        order[i] = {keys.size(), 0, static_cast<uint32_t>(i)};
        AppendFolded(added[i].text, keys);
        order[i].length = static_cast<uint32_t>(keys.size() - order[i].start);
    }
    const char16_t *all = keys.data();
    std::sort(order.begin(), order.end(), [&](const Key &a, const Key &b) {
        if (const int c = CompareUnits({all + a.start, a.length}, {all + b.start, b.length}))
            return c < 0;
        if (const int c = added[a.line].text.compare(added[b.line].text); c != 0) return c < 0;
        return a.line < b.line;
    });
    const auto &old = model_->Lines();
    std::vector<LineModel::Line> merged;
    merged.reserve(old.size() + added.size());
    size_t i = 0;
    for (const Key &k : order) {
        while (i < old.size() && !Before(added[k.line].text, old[i].text))
            merged.push_back(old[i++]);
        merged.push_back(std::move(added[k.line]));
    }
    while (i < old.size())
        merged.push_back(old[i++]);
    model_->Reset(std::move(merged));
    setUpdatesEnabled(true);
}

void QmListBox::RemoveLine(int row) {
    if (row >= 0 && row < count()) model_->Remove(row);
}

void QmListBox::ClearLines() {
    if (!hint_.isEmpty()) SetEmptyHint({}, {});
    pending_.clear();
    hasIcons_ = false;
    model_->Clear();
}

QString QmListBox::Text(int row) const {
    if (row >= 0 && row < count()) return model_->Lines()[static_cast<size_t>(row)].text;
    if (row >= count() && row < LineCount())
        return pending_[static_cast<size_t>(row - count())].text;
    return {};
}

QStringList QmListBox::Lines() const {
    QStringList lines;
    lines.reserve(count());
    for (const auto &l : model_->Lines())
        lines.append(l.text);
    return lines;
}

void QmListBox::SetItemData(int row, int32_t datum) {
    if (row >= 0 && row < count())
        model_->SetDatum(row, datum);
    else if (row >= count() && row < LineCount())
        pending_[static_cast<size_t>(row - count())].datum = datum;
}

void QmListBox::SetItemMark(int row, const QIcon &icon, const QString &tip, bool dim) {
    if (!icon.isNull() && !hasIcons_) {
        hasIcons_ = true;
        updateGeometries();
    }
    if (row >= 0 && row < count()) {
        model_->SetMark(row, icon, tip, dim);
    } else if (row >= count() && row < LineCount()) {
        LineModel::Line &l = pending_[static_cast<size_t>(row - count())];
        l.icon = icon;
        l.tip = tip;
        l.dim = dim;
    }
}

int32_t QmListBox::ItemData(int row) const {
    if (row >= 0 && row < count()) return model_->Lines()[static_cast<size_t>(row)].datum;
    if (row >= count() && row < LineCount())
        return pending_[static_cast<size_t>(row - count())].datum;
    return 0;
}

int QmListBox::ListIndex() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

void QmListBox::SetListIndex(int index) {
    if (index < 0 || index >= count()) {
        selectionModel()->clear();
    } else {
        selectionModel()->setCurrentIndex(model_->index(index),
                                          QItemSelectionModel::ClearAndSelect);
    }
}

QItemSelectionModel::SelectionFlags QmListBox::selectionCommand(const QModelIndex &index,
                                                                const QEvent *event) const {
    // A list box keeps its selected line: a click below the last line or a
    // Ctrl+click on the selected line would otherwise leave the text pane showing
    // a procedure whose line is no longer marked.
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    const auto flags = QListView::selectionCommand(index, event);
    if (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    return flags;
}

void QmListBox::SetHorizontalExtent(int pixels) {
    extent_ = pixels < 0 ? 0 : pixels;
    updateGeometries();
}

int QmListBox::ScrollWidth() const {
    // The extent measures texts only; icons before them take room of their own.
    const int lines =
        extent_ > 0 && hasIcons_ ? extent_ + iconSize().width() + 2 * spacing() + 4 : extent_;
    return std::max(lines, minimumScroll_);
}

void QmListBox::SetTopRoom(int pixels) {
    topRoom_ = std::max(0, pixels);
    setViewportMargins(0, topRoom_ + headerRoom_, 0, 0);
    emit roomChanged();
}

void QmListBox::SetHeaderRoom(int pixels) {
    headerRoom_ = std::max(0, pixels);
    setViewportMargins(0, topRoom_ + headerRoom_, 0, 0);
    emit roomChanged();
}

void QmListBox::SetMinimumScrollWidth(int pixels) {
    if (pixels == minimumScroll_) return;
    minimumScroll_ = std::max(0, pixels);
    updateGeometries();
}

void QmListBox::SortLines(
    const std::function<bool(const LineModel::Line &, const LineModel::Line &)> &before) {
    const std::vector<LineModel::Line> &lines = model_->Lines();
    std::vector<size_t> order(lines.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return before(lines[a], lines[b]); });
    bool same = true;
    for (size_t i = 0; i < order.size() && same; ++i)
        same = order[i] == i;
    if (same) return;
    const int selected = ListIndex();
    std::vector<LineModel::Line> sorted;
    std::vector<bool> hidden;
    sorted.reserve(lines.size());
    for (size_t i : order) {
        sorted.push_back(lines[i]);
        hidden.push_back(isRowHidden(static_cast<int>(i)));
    }
    int now = -1;
    for (size_t k = 0; k < order.size(); ++k)
        if (static_cast<int>(order[k]) == selected) now = static_cast<int>(k);
    model_->Reset(std::move(sorted));
    for (size_t k = 0; k < hidden.size(); ++k)
        setRowHidden(static_cast<int>(k), hidden[k]);
    // The reset took the selection away unsaid: giving it back tells the window its row.
    if (now >= 0) SetListIndex(now);
}

bool QmListBox::NeedsHorizontalBar() const {
    // Decided from the room without any bar, never from the bars shown now: the
    // list view lays the bars out again inside updateGeometries, and a choice that
    // depended on them would have each bar show and hide the other without end.
    const int frame = 2 * frameWidth();
    const int roomW = width() - frame, roomH = height() - frame;
    const int barW = verticalScrollBar()->sizeHint().width();
    const int barH = horizontalScrollBar()->sizeHint().height();
    const int linesH = count() > 0 ? contentsSize().height() : 0;
    const int extent = ScrollWidth();
    bool horizontal = extent > roomW;
    for (int pass = 0; pass < 2; ++pass) {
        const bool vertical = linesH > roomH - (horizontal ? barH : 0);
        horizontal = extent > roomW - (vertical ? barW : 0);
    }
    return horizontal;
}

void QmListBox::SetEmptyHint(const QString &text, std::function<void()> clicked) {
    hint_ = text;
    hintClicked_ = std::move(clicked);
    viewport()->setCursor(hint_.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    viewport()->update();
}

QRect QmListBox::HintRect() const {
    const QRect area = viewport()->rect().adjusted(6, 6, -6, -6);
    return fontMetrics().boundingRect(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, hint_);
}

void QmListBox::paintEvent(QPaintEvent *event) {
    QListView::paintEvent(event);
    if (hint_.isEmpty() || count() > 0) return;
    // The words read as a link: the click turns on what they name.
    QPainter p(viewport());
    QFont f = font();
    f.setUnderline(true);
    p.setFont(f);
    p.setPen(palette().color(QPalette::Link));
    p.drawText(viewport()->rect().adjusted(6, 6, -6, -6),
               Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, hint_);
}

void QmListBox::mouseReleaseEvent(QMouseEvent *event) {
    if (!hint_.isEmpty() && count() == 0 && event->button() == Qt::LeftButton && hintClicked_ &&
        HintRect().contains(event->position().toPoint())) {
        const std::function<void()> clicked = hintClicked_;
        clicked();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void QmListBox::updateGeometries() {
    // The scrollable width is what the extent says, not what the lines measure,
    // so the bar is shown or hidden here rather than by the lines' width.
    const Qt::ScrollBarPolicy policy =
        NeedsHorizontalBar() ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (horizontalScrollBarPolicy() != policy) setHorizontalScrollBarPolicy(policy);
    QListView::updateGeometries();
    QScrollBar *bar = horizontalScrollBar();
    const int page = viewport()->width();
    bar->setPageStep(page);
    const int extent = ScrollWidth();
    bar->setRange(0, policy == Qt::ScrollBarAlwaysOn && extent > page ? extent - page : 0);
}

void WindowMeasure::SetFont(QFont f) {
    // Measured without shaping: the same advances, three times faster; kerning,
    // which it leaves out, is far inside the helper's margin.
    f.setStyleStrategy(QFont::PreferNoShaping);
    font_ = std::move(f);
    metrics_.reset();
}

const QFontMetricsF &WindowMeasure::Metrics() {
    if (!metrics_) {
        metrics_.emplace(font_);
        for (size_t i = 0; i < ascii_.size(); ++i)
            ascii_[i] = metrics_->horizontalAdvance(QChar(static_cast<char16_t>(0x20 + i)));
    }
    return *metrics_;
}

float WindowMeasure::TextWidth(com::TextView text) {
    const QFontMetricsF &m = Metrics();
    // Printable ASCII (nearly every procedure and file name) adds up cached advances,
    // which is what the unshaped measure gives; anything else is measured whole.
    double width = 0;
    for (char16_t c : text) {
        if (c < 0x20 || c > 0x7E) {
            width = m.horizontalAdvance(ToQString(text));
            break;
        }
        width += ascii_[c - 0x20];
    }
    return static_cast<float>(width * tpp_);
}

void WindowMeasure::CopyFontFrom(ListControl &list) {
    if (auto *qt = dynamic_cast<QtListControl *>(&list)) SetFont(qt->Widget().font());
}

void WindowMeasure::SetFontName(com::TextView name) {
    QFont f = font_;
    f.setFamily(ToQString(name));
    SetFont(f);
}
void WindowMeasure::SetFontSize(float points) {
    if (points <= 0) return;
    QFont f = font_;
    f.setPointSizeF(points);
    SetFont(f);
}
void WindowMeasure::SetFontBold(bool on) {
    QFont f = font_;
    f.setBold(on);
    SetFont(f);
}
void WindowMeasure::SetFontItalic(bool on) {
    QFont f = font_;
    f.setItalic(on);
    SetFont(f);
}

com::Text QtListControl::Name() const {
    return FromQString(list_.objectName());
}

int32_t QtListControl::AddItem(com::TextView text, std::optional<int32_t> index) {
    std::optional<int> row;
    if (index) row = *index;
    return list_.AddLine(ToQString(text), row);
}

void QtListControl::RemoveItem(int32_t index) {
    list_.RemoveLine(index);
}

com::Text QtListControl::List(int32_t index) const {
    return FromQString(list_.Text(index));
}

float QtListControl::FontSize() const {
    return static_cast<float>(list_.font().pointSizeF());
}

void QtListControl::SetFontName(com::TextView name) {
    QFont f = list_.font();
    f.setFamily(ToQString(name));
    list_.setFont(f);
}

void QtListControl::SetFontSize(float points) {
    if (points <= 0) return;
    QFont f = list_.font();
    f.setPointSizeF(points);
    list_.setFont(f);
}

void QtListControl::SetFontBold(bool on) {
    QFont f = list_.font();
    f.setBold(on);
    list_.setFont(f);
}

void QtListControl::SetFontItalic(bool on) {
    QFont f = list_.font();
    f.setItalic(on);
    list_.setFont(f);
}

} // namespace qm::viewer
