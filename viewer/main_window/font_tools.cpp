/*
 * Answers the window's questions about fonts, icons and toolbar keys from plain values, so no
 * widget is touched here. PaneFontMemory is the shared state: FillFontBoxes resets it, the two
 * Pick functions write the current pane's slot, and ShowCurrentFontState reads that slot back. An
 * empty optional tells the window to apply nothing.
 */
#include "viewer/main_window/font_tools.h"

#include <charconv>
#include <string>

namespace qm::viewer {

using com::Text;
using com::TextView;

namespace {

// Text comparison as the font-name search does it: ASCII and full-width Latin
// letters match their other case.
char16_t FoldCase(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    // Both letter ranges lie 0x20 above their capitals: U+FF41 becomes U+FF21 just as 0x61 becomes
    // 0x41.
    if (c >= u'\uFF41' && c <= u'\uFF5A') return static_cast<char16_t>(c - 0x20);
    return c;
}

bool EqualNoCase(TextView a, TextView b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

} // namespace

int32_t FindFontNamePos(std::span<const Text> boxEntries, TextView name) {
    for (size_t i = 0; i < boxEntries.size(); ++i)
        if (EqualNoCase(boxEntries[i], name)) return static_cast<int32_t>(i);
    // A miss looks the same as a match on the first entry, so callers cannot tell them apart; an
    // empty box also gives 0.
    return 0;
}

float FontSizeOfEntry(TextView entry) {
    std::string ascii;
    for (char16_t c : entry) {
        // Must come before the narrowing cast, which would otherwise turn a wide character into an
        // unrelated byte.
        if (c > 0x7f) return 0.0f;
        ascii.push_back(static_cast<char>(c));
    }
    float v = 0.0f; // from_chars: independent of the locale Qt sets
    auto [end, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    // The whole entry has to be consumed: "10.5" gives 10.5, while "10pt" stops at the p and gives
    // 0. Empty text and values out of float's range fail through ec.
    if (ec != std::errc() || end != ascii.data() + ascii.size()) return 0.0f;
    return v;
}

void PaneFontMemory::ResetAll(int32_t namePos, int32_t sizePos) {
    for (FontPositions &p : panes_)
        p = {namePos, sizePos};
}

FontPositions *PaneFontMemory::For(Pane pane) {
    // None has no slot in the three-element array, so it is tested before PaneSlot is used as an
    // index. The pointer leads into panes_, so writes through it are remembered.
    return pane == Pane::None ? nullptr : &panes_[PaneSlot(pane)];
}

const FontPositions *PaneFontMemory::For(Pane pane) const {
    return const_cast<PaneFontMemory *>(this)->For(pane);
}

FontToolsUpdate FontToolsAfterPaneChange(Pane current, bool paneHasContent) {
    if (current == Pane::None) return {false, false, false};
    // An empty pane blanks the boxes, whereas with no pane current they keep their selection; both
    // cases disable the tools.
    if (!paneHasContent) return {false, true, false};
    return {true, false, true};
}

std::optional<ShownFont> ShowCurrentFontState(Pane current, bool nameBoxEnabled,
                                              bool sizeBoxEnabled, int32_t nameBoxCount,
                                              int32_t sizeBoxCount, const PaneFontMemory &memory,
                                              FontStyle paneStyle) {
    const FontPositions *pos = memory.For(current);
    if (!pos || !nameBoxEnabled || !sizeBoxEnabled) return std::nullopt;
    ShownFont shown;
    if (nameBoxCount > 0) shown.namePos = pos->name;
    if (sizeBoxCount > 0) shown.sizePos = pos->size;
    shown.pressed = paneStyle;
    return shown;
}

std::optional<Text> PickFontName(Pane current, int32_t boxIndex, TextView boxText,
                                 PaneFontMemory &memory) {
    FontPositions *pos = memory.For(current);
    if (!pos || boxText.empty()) return std::nullopt;
    // Stored before the window applies the name, because the ShowCurrentFont that follows selects
    // this remembered position again.
    pos->name = boxIndex;
    return Text(boxText);
}

std::optional<float> PickFontSize(Pane current, int32_t boxIndex, TextView boxText,
                                  PaneFontMemory &memory) {
    FontPositions *pos = memory.For(current);
    if (!pos || boxText.empty()) return std::nullopt;
    pos->size = boxIndex;
    // Text that is no number still yields a value, 0, and its position stays remembered;
    // ApplyFontSize ignores sizes of 0 or less.
    return FontSizeOfEntry(boxText);
}

std::string_view IconResourcePath(int resourceId) {
    switch (resourceId) {
    case 101:
        return ":/res/icon101.png";
    case 114:
        return ":/res/icon114.png";
    case 115:
        return ":/res/icon115.png";
    case 116:
        return ":/res/icon116.png";
    case 117:
        return ":/res/icon117.png";
    case 118:
        return ":/res/icon118.png";
    case 119:
        return ":/res/icon119.png";
    default:
        return {};
    }
}

ToolCommand ToolCommandForKey(TextView key) {
    struct Row {
        TextView key;
        ToolCommand command;
    };
    static constexpr Row kRows[] = {
        {u"open", ToolCommand::Open},
        {u"save", ToolCommand::Save},
        {u"print", ToolCommand::Print},
        {u"bold", ToolCommand::Bold},
        {u"italic", ToolCommand::Italic},
        {u"underline", ToolCommand::Underline},
        {u"strikethrou", ToolCommand::Strikeout},
    };
    for (const Row &r : kRows)
        if (EqualNoCase(r.key, key)) return r.command;
    // Keys without a row, such as the two box placeholders, end here, and tbrFile_ButtonClick then
    // does nothing.
    return ToolCommand::None;
}

} // namespace qm::viewer
