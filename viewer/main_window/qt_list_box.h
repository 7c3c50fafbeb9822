#pragma once
// The list boxes of the main window: a sorted list view whose lines carry a
// 32-bit datum and whose horizontal scrolling follows an extent set from outside
// (as LB_SETHORIZONTALEXTENT did), plus the adapters CListBox works through.

#include <QAbstractListModel>
#include <QFont>
#include <QFontMetricsF>
#include <QIcon>
#include <QListView>
#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "viewer/main_window/list_box.h"
#include "viewer/qt_text.h"

namespace qm::viewer {

// The lines of one list box: text and datum, kept in the list's order.
class LineModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    // The list it serves, whose font the faces of other scripts lead.
    void SetView(const QWidget *view) { view_ = view; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    struct Line {
        QString text;
        int32_t datum = 0;
        // Beside the text: an icon, a tooltip, and greyed text for a line whose
        // file cannot be read.
        QIcon icon;
        QString tip;
        bool dim = false;
    };
    const std::vector<Line> &Lines() const { return lines_; }
    const QWidget *view_ = nullptr;
    void Insert(int row, Line line);
    void Remove(int row);
    void Clear();
    // Replaces every line at once (the view is told once).
    void Reset(std::vector<Line> lines);
    void SetDatum(int row, int32_t datum) { lines_[static_cast<size_t>(row)].datum = datum; }
    void SetMark(int row, QIcon icon, QString tip, bool dim);

private:
    std::vector<Line> lines_;
};

class QmListBox : public QListView {
    Q_OBJECT
public:
    explicit QmListBox(QWidget *parent = nullptr);

    // Adds a line in its sorted place (or at `row` when given) and answers its position.
    int AddLine(const QString &text, std::optional<int> row = std::nullopt);
    // Filling many lines at once: between these, lines are kept aside and go into
    // the list sorted, in one step, at EndBulk (a sorted insert per line moves the
    // whole list each time). Positions answered in between count the lines kept
    // aside; a datum set on such a position stays with its line.
    void BeginBulk();
    void EndBulk();
    void RemoveLine(int row);
    void ClearLines();

    int count() const { return static_cast<int>(model_->Lines().size()); }
    int LineCount() const { return count() + static_cast<int>(pending_.size()); }
    QString Text(int row) const;
    QStringList Lines() const;
    void SetItemData(int row, int32_t datum);
    int32_t ItemData(int row) const;
    // The icon, tooltip and greying of a line (kept with it through the sort).
    void SetItemMark(int row, const QIcon &icon, const QString &tip, bool dim);
    // The selected line, or -1; and selecting one (-1: none).
    int ListIndex() const;
    void SetListIndex(int row);
    int currentRow() const { return currentIndex().row(); }
    QRect RowRect(int row) const { return visualRect(model_->index(row)); }

    void SetHorizontalExtent(int pixels);
    // The scrollable width: the extent set, and the room of the icons when lines have them.
    int HorizontalExtent() const { return ScrollWidth(); }
    // Room above the lines, for a field shown over the list's top edge, and below
    // it for a row of column headings; roomChanged tells what lies over the top.
    void SetTopRoom(int pixels);
    int TopRoom() const { return topRoom_; }
    void SetHeaderRoom(int pixels);
    // The scrollable width is at least this (columns drawn after the names need it).
    void SetMinimumScrollWidth(int pixels);
    // The lines in another order, their data, marks and hidden rows with them; the
    // selected line stays selected, a change of row said as a selection's change.
    void
    SortLines(const std::function<bool(const LineModel::Line &, const LineModel::Line &)> &before);

    // A line of words shown in the empty list, which a click on it answers (nothing: no hint).
    void SetEmptyHint(const QString &text, std::function<void()> clicked);
    QString EmptyHint() const { return hint_; }

    // The list's order: letter case first ignored, then as a tie-break.
    static bool Before(const QString &a, const QString &b);

signals:
    // The selected line changed (by the mouse, the keyboard or SetListIndex): VB's Click.
    void itemSelectionChanged();
    void roomChanged();

protected:
    void updateGeometries() override;
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;

private:
    QRect HintRect() const;
    QString hint_;
    std::function<void()> hintClicked_;
    int SortedRow(const QString &text) const;
    bool NeedsHorizontalBar() const;
    int ScrollWidth() const;

    LineModel *model_;
    std::vector<LineModel::Line> pending_;
    int extent_ = 0;
    int minimumScroll_ = 0;
    int topRoom_ = 0, headerRoom_ = 0;
    bool bulk_ = false;
    bool hasIcons_ = false;
};

// The parent window as CListBox sees it: it measures texts in a font of its own
// (the window's design font at first), in twips. That font is used only for
// measuring, so copying a list's font to it changes nothing on screen.
class WindowMeasure : public ListParent {
public:
    explicit WindowMeasure(QFont designFont, double twipsPerPixel) : tpp_(twipsPerPixel) {
        SetFont(std::move(designFont));
    }

    float TextWidth(com::TextView text) override;
    void CopyFontFrom(ListControl &list) override;
    void SetFontName(com::TextView name) override;
    void SetFontSize(float points) override;
    void SetFontBold(bool on) override;
    void SetFontItalic(bool on) override;

    const QFont &Font() const { return font_; }

private:
    void SetFont(QFont f);
    const QFontMetricsF &Metrics();

    QFont font_;
    double tpp_;
    std::optional<QFontMetricsF> metrics_;
    std::array<double, 95> ascii_{}; // advances of ' '..'~', valid with metrics_
};

class QtListControl : public ListControl {
public:
    QtListControl(QmListBox &list, ListParent &parent) : list_(list), parent_(parent) {}

    bool IsListBox() const override { return true; }
    com::Text Name() const override;
    ListParent *Parent() override { return &parent_; }
    int32_t AddItem(com::TextView text, std::optional<int32_t> index) override;
    void SetItemData(int32_t index, int32_t data) override { list_.SetItemData(index, data); }
    int32_t ItemData(int32_t index) const override { return list_.ItemData(index); }
    void RemoveItem(int32_t index) override;
    void Clear() override { list_.ClearLines(); }
    com::Text List(int32_t index) const override;
    int32_t ListCount() const override { return list_.LineCount(); }
    void SetListIndex(int32_t index) override { list_.SetListIndex(index); }
    void SetHorizontalExtent(int32_t pixels) override { list_.SetHorizontalExtent(pixels); }
    float FontSize() const override;
    bool FontBold() const override { return list_.font().bold(); }
    bool FontItalic() const override { return list_.font().italic(); }
    void SetFontName(com::TextView name) override;
    void SetFontSize(float points) override;
    void SetFontBold(bool on) override;
    void SetFontItalic(bool on) override;

    QmListBox &Widget() { return list_; }

private:
    QmListBox &list_;
    ListParent &parent_;
};

} // namespace qm::viewer
