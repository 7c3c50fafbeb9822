#pragma once
// The list boxes of the main window: a sorted QListWidget whose lines carry a
// 32-bit datum and whose horizontal scrolling follows an extent set from outside
// (as LB_SETHORIZONTALEXTENT did), plus the adapters CListBox works through.

#include <QFont>
#include <QListWidget>

#include "viewer/main_window/list_box.h"

namespace qm::viewer {

class QmListBox : public QListWidget {
    Q_OBJECT
public:
    explicit QmListBox(QWidget *parent = nullptr);

    // Adds a line in its sorted place (or at `row` when given) and answers its position.
    int AddLine(const QString &text, std::optional<int> row = std::nullopt);
    void SetItemData(int row, int32_t datum);
    int32_t ItemData(int row) const;
    // The selected line, or -1; and selecting one (-1: none).
    int ListIndex() const;
    void SetListIndex(int row);
    QStringList Lines() const;
    void ClearLines();

    void SetHorizontalExtent(int pixels);
    int HorizontalExtent() const { return extent_; }

protected:
    void updateGeometries() override;

private:
    QListWidgetItem *lastAdded_ = nullptr;
    int lastAddedRow_ = -1;
    int extent_ = 0;
};

// The parent window as CListBox sees it: it measures texts in a font of its own
// (the window's design font at first), in twips. That font is used only for
// measuring, so copying a list's font to it changes nothing on screen.
class WindowMeasure : public ListParent {
public:
    explicit WindowMeasure(QFont designFont, double twipsPerPixel)
        : font_(std::move(designFont)), tpp_(twipsPerPixel) {}

    float TextWidth(com::TextView text) override;
    void CopyFontFrom(ListControl &list) override;
    void SetFontName(com::TextView name) override;
    void SetFontSize(float points) override;
    void SetFontBold(bool on) override;
    void SetFontItalic(bool on) override;

    const QFont &Font() const { return font_; }

private:
    QFont font_;
    double tpp_;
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
    int32_t ListCount() const override { return list_.count(); }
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

QString ToQString(com::TextView text);
com::Text FromQString(const QString &text);

}  // namespace qm::viewer
