#pragma once
// The toolbar and its font tools as plain data and rules: the window builds
// its widgets from these tables and applies what the rules answer.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/com/text.h"
#include "viewer/main_window/layout.h"

namespace qm::viewer {

// The font the design names; searched for in the font-name box.
inline constexpr char16_t kDesignFontName[] = u"ＭＳ Ｐゴシック";

// Entries of the font-size box, in this order.
inline constexpr std::array<std::u16string_view, 15> kFontSizeEntries = {
    u"8",  u"9",  u"10", u"11", u"12", u"14", u"16", u"18",
    u"20", u"24", u"28", u"32", u"36", u"48", u"72"};
inline constexpr int32_t kStartFontSizePos = 2; // "10"

// Position of the first entry equal to `name` without regard to case (ASCII and
// full-width Latin letters); 0 when none matches.
int32_t FindFontNamePos(std::span<const com::Text> boxEntries, com::TextView name);
// The number of a size-box entry as a single ("10" -> 10.0f, "10.5" -> 10.5f); 0 when not a number.
float FontSizeOfEntry(com::TextView entry);

struct FontPositions {
    int32_t name = 0;                 // index into cboFontName
    int32_t size = kStartFontSizePos; // index into cboFontSize
    friend bool operator==(const FontPositions &, const FontPositions &) = default;
};

// The remembered box positions of the three panes; not read back from the panes' fonts.
class PaneFontMemory {
public:
    void ResetAll(int32_t namePos, int32_t sizePos = kStartFontSizePos);
    FontPositions *For(Pane pane); // nullptr for Pane::None
    const FontPositions *For(Pane pane) const;

private:
    std::array<FontPositions, 3> panes_{};
};

struct FontStyle {
    bool bold = false, italic = false, underline = false, strikeout = false;
    friend bool operator==(const FontStyle &, const FontStyle &) = default;
};

// What to do with the font tools right after the active pane changed (focus or click).
struct FontToolsUpdate {
    bool enable = false;          // EnableFontTools(enable)
    bool clearBoxes = false;      // both boxes show no selection
    bool showCurrentFont = false; // then ShowCurrentFont
    friend bool operator==(const FontToolsUpdate &, const FontToolsUpdate &) = default;
};
// paneHasContent: the list holds entries / the text pane's text is not empty.
FontToolsUpdate FontToolsAfterPaneChange(Pane current, bool paneHasContent);

// EnableFontTools does nothing when the name box's enabled state already equals `enabled`.
inline bool EnableFontToolsChanges(bool nameBoxEnabled, bool enabled) {
    return nameBoxEnabled != enabled;
}

// ShowCurrentFont: nullopt when no pane is current or either box is disabled.
// namePos / sizePos are nullopt when that box holds no entries (leave it alone).
struct ShownFont {
    std::optional<int32_t> namePos, sizePos;
    FontStyle pressed; // check buttons bold, italic, underline, strikethrou
};
std::optional<ShownFont> ShowCurrentFontState(Pane current, bool nameBoxEnabled,
                                              bool sizeBoxEnabled, int32_t nameBoxCount,
                                              int32_t sizeBoxCount, const PaneFontMemory &memory,
                                              FontStyle paneStyle);

// Font-name box Click: with a pane current and an entry shown, remembers the box
// position for the pane and answers the name to give it; nullopt: give nothing.
// (The window then runs ShowCurrentFont and refreshes the pane when a pane is current.)
std::optional<com::Text> PickFontName(Pane current, int32_t boxIndex, com::TextView boxText,
                                      PaneFontMemory &memory);
// Font-size box Click: the same for the size (no ShowCurrentFont afterwards).
std::optional<float> PickFontSize(Pane current, int32_t boxIndex, com::TextView boxText,
                                  PaneFontMemory &memory);

// The toolbar.
enum class ToolButtonStyle : uint8_t { Separator, Push, Check, Placeholder };
struct ToolButtonRow {
    std::u16string_view key; // "" for separators
    ToolButtonStyle style;
    std::u16string_view image; // image key, "" for none
    std::u16string_view toolTip;
};
inline constexpr std::array<ToolButtonRow, 13> kToolbarButtons = {{
    {u"", ToolButtonStyle::Separator, u"", u""},
    {u"open", ToolButtonStyle::Push, u"open", u"ファイルを開く"},
    {u"save", ToolButtonStyle::Push, u"save", u"エクスポート"},
    {u"", ToolButtonStyle::Separator, u"", u""},
    {u"print", ToolButtonStyle::Push, u"print", u"印刷"},
    {u"", ToolButtonStyle::Separator, u"", u""},
    {u"cbofontname", ToolButtonStyle::Placeholder, u"", u"フォント名"},
    {u"cbofontsize", ToolButtonStyle::Placeholder, u"", u"フォントサイズ"},
    {u"", ToolButtonStyle::Separator, u"", u""},
    {u"bold", ToolButtonStyle::Check, u"bold", u"太字"},
    {u"italic", ToolButtonStyle::Check, u"italic", u"斜体"},
    {u"underline", ToolButtonStyle::Check, u"underline", u"下線"},
    {u"strikethrou", ToolButtonStyle::Check, u"strikethrou", u"取り消し線"},
}};
// The buttons EnableFontTools switches with the two boxes ("open" never is).
inline constexpr std::array<std::u16string_view, 6> kFontToolButtonKeys = {
    u"bold", u"italic", u"underline", u"strikethrou", u"save", u"print"};

// Image keys of the image list and their compiled-in bitmaps (16 x 16; "@2x" twins for HiDPI).
struct ToolImage {
    std::u16string_view key;
    std::string_view path; // Qt resource path
};
inline constexpr std::array<ToolImage, 7> kToolImages = {{
    {u"open", ":/res/bmp104.png"},
    {u"save", ":/res/bmp102.png"},
    {u"print", ":/res/bmp105.png"},
    {u"bold", ":/res/bmp106.png"},
    {u"italic", ":/res/bmp107.png"},
    {u"underline", ":/res/bmp108.png"},
    {u"strikethrou", ":/res/bmp109.png"},
}};
// Path of an icon resource (101, 114-119), e.g. ":/res/icon114.png"; "" for an unknown number.
std::string_view IconResourcePath(int resourceId);
// Hot spot of the splitter pointers 115 and 116, in 32 x 32 pointer pixels (the centre).
inline constexpr int kPointerSize = 32, kPointerHotX = 16, kPointerHotY = 16;

enum class ToolCommand : uint8_t { Open, Save, Print, Bold, Italic, Underline, Strikeout, None };
// The clicked button's key, compared without regard to case.
ToolCommand ToolCommandForKey(com::TextView key);

} // namespace qm::viewer
