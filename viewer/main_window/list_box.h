#pragma once
// CListBox: keeps a list control's horizontal scroll extent as wide as its
// widest item. Qt-free: the window hands it a ListControl adapter, so every
// rule runs headless against a stand-in.

#include <cstdint>
#include <optional>

#include "platform/com/message.h"
#include "platform/com/text.h"
#include "platform/com/variant.h"

namespace qm::viewer {

class ListControl;

// The window that contains a list: it measures texts and carries a font of its own.
class ListParent {
public:
    virtual ~ListParent() = default;
    // Width of `text` in the parent's current font, in the parent's scale units.
    virtual float TextWidth(com::TextView text) = 0;
    // "Set Parent.Font = list.Font": the parent takes over the list's whole font.
    virtual void CopyFontFrom(ListControl &list) = 0;
    virtual void SetFontName(com::TextView name) = 0;
    virtual void SetFontSize(float points) = 0;
    virtual void SetFontBold(bool on) = 0;
    virtual void SetFontItalic(bool on) = 0;
};

// One list control (or a control offered as one). Positions are 0-based.
class ListControl {
public:
    virtual ~ListControl() = default;
    virtual bool IsListBox() const = 0; // false: a control that is not a list
    virtual com::Text Name() const = 0; // for the "not a ListBox" message
    virtual ListParent *Parent() = 0;

    // Adds a line; without `index` a sorted list puts it in its sorted place.
    // Returns the new line's position (VB's NewIndex).
    virtual int32_t AddItem(com::TextView text, std::optional<int32_t> index) = 0;
    virtual void SetItemData(int32_t index, int32_t data) = 0;
    virtual int32_t ItemData(int32_t index) const = 0;
    virtual void RemoveItem(int32_t index) = 0;
    virtual void Clear() = 0;
    virtual com::Text List(int32_t index) const = 0;
    virtual int32_t ListCount() const = 0;
    virtual void SetListIndex(int32_t index) = 0; // -1: no selection

    // LB_SETHORIZONTALEXTENT in place: scrollable width in pixels, 0 = no horizontal scrolling.
    virtual void SetHorizontalExtent(int32_t pixels) = 0;

    virtual float FontSize() const = 0;
    virtual bool FontBold() const = 0;
    virtual bool FontItalic() const = 0;
    virtual void SetFontName(com::TextView name) = 0;
    virtual void SetFontSize(float points) = 0;
    virtual void SetFontBold(bool on) = 0;
    virtual void SetFontItalic(bool on) = 0;
};

// Scale-mode codes of the parent window.
namespace scale {
inline constexpr int16_t kUser = 0, kTwip = 1, kPoint = 2, kPixel = 3, kCharacter = 4, kInch = 5,
                         kMillimetre = 6, kCentimetre = 7;
}

class CListBox {
public:
    // Margin added to the widest text's width, in parent units.
    static constexpr int16_t kMargin = 200;

    // Its two messages go to `messages`. twipsPerPixelX: the screen's horizontal twips per
    // pixel (15 at 96 DPI), for the unit factor.
    explicit CListBox(com::MessageService &messages, float twipsPerPixelX = 15.0f)
        : messages_(messages), twipsPerPixelX_(twipsPerPixelX) {}
    CListBox(const CListBox &) = delete;
    CListBox &operator=(const CListBox &) = delete;

    // Font changes go to the list, then to its parent; the extent waits for Refresh.
    void SetFontBold(bool on);
    void SetFontItalic(bool on);
    void SetFontName(com::TextView name);
    void SetFontSize(float points);

    void Refresh(); // applies the extent

    int16_t ScaleMode() const { return scaleMode_; }
    void SetScaleMode(int16_t mode); // recomputes the unit factor; does not apply

    bool HScroll() const { return hScroll_; }
    void SetHScroll(bool on);
    int16_t Width() const { return width_; }
    void SetWidth(int16_t width);

    // A control that is not a list shows "<Name> is not a ListBox. ..." and is ignored.
    void SetClient(ListControl *control);
    ListControl *Client() const { return client_; }

    // `AddIndex`: missing (nullopt) = sorted place; numeric = that position;
    // anything else shows "Error : AddIndex is not a type of Number." and adds nothing.
    void AddItem(com::TextView NewItem, const std::optional<com::Variant> &AddIndex = std::nullopt);
    // Convenience for the window: adds in the sorted place and gives the new line its datum.
    // Returns the line's position, or -1 when nothing was added.
    int32_t AddItemWithData(com::TextView NewItem, int32_t itemData);
    void RemoveItem(int16_t RemoveItemIndex);
    void ClearListBox();

    // For tests and diagnostics.
    int16_t MaxWidth() const { return maxWidth_; }
    const com::Text &MaxItem() const { return maxItem_; }

private:
    int32_t AddItemAt(com::TextView NewItem, const std::optional<com::Variant> &AddIndex);
    ListControl &NeedClient();
    ListParent &NeedParent();
    void ApplyHScroll();
    float PixelsPerUnitFor(int16_t mode);
    void AfterFontChange();

    com::MessageService &messages_;
    ListControl *client_ = nullptr;
    bool hScroll_ = false;
    int16_t width_ = 0;
    int16_t scaleMode_ = scale::kPixel;
    int16_t maxWidth_ = 0;
    com::Text maxItem_;
    float pixelsPerUnit_ = 1.0f;
    float twipsPerPixelX_;
};

// VB's CInt: nearest integer, halves to even; outside -32768..32767 raises error 6.
int16_t RoundToInt16(double value, com::TextView source);

// Widths and extents round the same way but stop at the 16-bit bounds: a line wider than
// 32767 units (full paths in a large font) must not stop a list half filled.
int16_t WidthToInt16(double value);

} // namespace qm::viewer
