#pragma once
// The procedure list's figure columns (lines, complexity, nesting, callers,
// callees): a row of headings above the lines and the figures drawn after each
// name, the names' order kept until a heading is clicked (then most first, then
// least first, then the names' order again). Off, the list looks as it always did.

#include <QObject>
#include <array>
#include <map>

class QAbstractItemDelegate;
class QHeaderView;
class QStandardItemModel;

namespace qm::viewer {

class QmListBox;

class MetricsColumns : public QObject {
    Q_OBJECT
public:
    static constexpr int kColumns = 5;
    using Figures = std::array<int, kColumns>; // lines, complexity, nesting, callers, callees

    explicit MetricsColumns(QmListBox &list);
    ~MetricsColumns() override;

    void SetShown(bool on);
    bool Shown() const { return shown_; }
    // The figures of the lines listed now, by their datum; a line without any (the
    // "(General)" line) shows none and sorts last.
    void SetFigures(std::map<int32_t, Figures> figures);
    const std::map<int32_t, Figures> &FiguresShown() const { return figures_; }
    // -1: the names' order.
    void SetSort(int column, Qt::SortOrder order);
    int SortColumn() const { return sortColumn_; }
    Qt::SortOrder SortOrder() const { return order_; }
    // The list was filled anew: its lines in the chosen order again.
    void Apply();

    QHeaderView *Header() const { return header_; }
    // Where column c's figures stand in the list's viewport (for tests).
    int ColumnLeft(int c) const;

signals:
    void sortChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Place();
    void Measure();
    void HeadingClicked(int section);

    QmListBox &list_;
    QHeaderView *header_;
    QStandardItemModel *labels_;
    class Delegate;
    Delegate *delegate_;
    QAbstractItemDelegate *oldDelegate_ = nullptr;
    std::map<int32_t, Figures> figures_;
    bool shown_ = false;
    int sortColumn_ = -1;
    Qt::SortOrder order_ = Qt::DescendingOrder;
    int nameWidth_ = 0, columnWidth_ = 0;
};

} // namespace qm::viewer
