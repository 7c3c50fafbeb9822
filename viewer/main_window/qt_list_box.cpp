#include "viewer/main_window/qt_list_box.h"

#include <QFontMetricsF>
#include <QScrollBar>

namespace qm::viewer {

QString ToQString(com::TextView text) {
    return QString(reinterpret_cast<const QChar *>(text.data()), static_cast<qsizetype>(text.size()));
}

com::Text FromQString(const QString &text) {
    return com::Text(reinterpret_cast<const char16_t *>(text.utf16()),
                     static_cast<size_t>(text.size()));
}

namespace {

// Alphabetical as a Windows list box sorts: letter case first ignored, then
// as a tie-break, so "basMain.bas" and "Form1.frm" interleave as users expect.
class SortedItem : public QListWidgetItem {
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem &other) const override {
        const QString a = text(), b = other.text();
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    }
};

constexpr int kDatumRole = Qt::UserRole;

}  // namespace

QmListBox::QmListBox(QWidget *parent) : QListWidget(parent) {
    setSortingEnabled(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setTextElideMode(Qt::ElideNone);
    setUniformItemSizes(true);  // every line has the list's one font: cheap layout of long lists
    setContextMenuPolicy(Qt::NoContextMenu);
}

int QmListBox::AddLine(const QString &text, std::optional<int> row) {
    auto *item = new SortedItem(text);
    if (row) {
        // A position given explicitly is kept, as a sorted Windows list did.
        setSortingEnabled(false);
        insertItem(*row, item);
        setSortingEnabled(true);
    } else {
        addItem(item);
    }
    lastAdded_ = item;
    lastAddedRow_ = QListWidget::row(item);  // O(1): the model remembers the row it just used
    return lastAddedRow_;
}

void QmListBox::SetItemData(int row, int32_t datum) {
    QListWidgetItem *it = (row == lastAddedRow_ && lastAdded_) ? lastAdded_ : item(row);
    if (it) it->setData(kDatumRole, datum);
}

int32_t QmListBox::ItemData(int row) const {
    const QListWidgetItem *it = item(row);
    return it ? it->data(kDatumRole).toInt() : 0;
}

int QmListBox::ListIndex() const {
    const QList<QListWidgetItem *> selected = selectedItems();
    return selected.isEmpty() ? -1 : QListWidget::row(selected.first());
}

void QmListBox::SetListIndex(int index) {
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
    } else {
        setCurrentRow(index);
        item(index)->setSelected(true);
    }
}

QStringList QmListBox::Lines() const {
    QStringList lines;
    lines.reserve(count());
    for (int i = 0; i < count(); ++i) lines.append(item(i)->text());
    return lines;
}

void QmListBox::SetHorizontalExtent(int pixels) {
    extent_ = pixels < 0 ? 0 : pixels;
    updateGeometries();
}

void QmListBox::updateGeometries() {
    QListWidget::updateGeometries();
    // The scrollable width is what the extent says, not what the lines measure.
    QScrollBar *bar = horizontalScrollBar();
    const int page = viewport()->width();
    bar->setPageStep(page);
    bar->setRange(0, extent_ > page ? extent_ - page : 0);
}

void QmListBox::ClearLines() {
    clear();
    lastAdded_ = nullptr;
    lastAddedRow_ = -1;
}

float WindowMeasure::TextWidth(com::TextView text) {
    return static_cast<float>(QFontMetricsF(font_).horizontalAdvance(ToQString(text)) * tpp_);
}

void WindowMeasure::CopyFontFrom(ListControl &list) {
    if (auto *qt = dynamic_cast<QtListControl *>(&list)) font_ = qt->Widget().font();
}

void WindowMeasure::SetFontName(com::TextView name) { font_.setFamily(ToQString(name)); }
void WindowMeasure::SetFontSize(float points) {
    if (points > 0) font_.setPointSizeF(points);
}
void WindowMeasure::SetFontBold(bool on) { font_.setBold(on); }
void WindowMeasure::SetFontItalic(bool on) { font_.setItalic(on); }

com::Text QtListControl::Name() const { return FromQString(list_.objectName()); }

int32_t QtListControl::AddItem(com::TextView text, std::optional<int32_t> index) {
    std::optional<int> row;
    if (index) row = *index;
    return list_.AddLine(ToQString(text), row);
}

void QtListControl::RemoveItem(int32_t index) { delete list_.takeItem(index); }

com::Text QtListControl::List(int32_t index) const {
    const QListWidgetItem *it = list_.item(index);
    return it ? FromQString(it->text()) : com::Text();
}

float QtListControl::FontSize() const { return static_cast<float>(list_.font().pointSizeF()); }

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

}  // namespace qm::viewer
