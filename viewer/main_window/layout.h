#pragma once
// Geometry of the three panes and the two splitters, in twips. The widgets
// convert at the boundary (twips per pixel = 1440 / logical DPI).

#include <cstdint>
#include <optional>

namespace qm::viewer {

// The pane that the toolbar, font and output commands act on (the active pane).
enum class Pane : uint8_t { None, FileList, ProcList, Text };

// The three panes in their order, and a pane's place in arrays of the three (not for None).
inline constexpr Pane kPanes[] = {Pane::FileList, Pane::ProcList, Pane::Text};
constexpr size_t PaneSlot(Pane pane) noexcept {
    return static_cast<size_t>(pane) - 1;
}

struct TwipRect {
    int32_t left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const TwipRect &, const TwipRect &) = default;
};

// Where everything inside picFrame goes. Widths and heights never go below 0.
// 32-bit throughout: a frame wider than 32767 twips (2185 px at 96 DPI) is common today.
struct PaneLayout {
    int32_t listW = 0, fileH = 0, procTop = 0, procH = 0, textLeft = 0, textW = 0;
    TwipRect split1;   // picSplit1: left listW, top -2H, height 4H, its own width
    TwipRect split2;   // picSplit2: left -2W, top fileH, width 4W, its own height
    TwipRect fileList; // (0, 0) listW x fileH
    TwipRect procList; // (0, procTop) listW x procH
    TwipRect text;     // (textLeft, 0) textW x H
};

inline constexpr int16_t kSplit1Start = 40; // the first splitter at creation, in percent
inline constexpr int16_t kSplit2Start = 50; // the second splitter at creation, in percent

// frameW/frameH: picFrame's outer size; sv: picSplit1's width; sh: picSplit2's height.
// ArrangeSplit1 applies split1, fileList, procList, text (then raises the text pane);
// ArrangeSplit2 applies split2, fileList, procList (then raises the text pane).
PaneLayout ComputeLayout(int16_t split1Pos, int16_t split2Pos, int32_t frameW, int32_t frameH,
                         int32_t sv, int32_t sh);

// The window's outer width or height may not fall below this.
inline constexpr int32_t kMinWindowTwips = 2000;
inline int32_t ClampWindowTwips(int32_t outer) {
    return outer < kMinWindowTwips ? kMinWindowTwips : outer;
}

// picFrame under the toolbar: left 0, top = toolbar top + height, the inner width,
// the inner height minus that top (0 when negative).

// VB's rounding: nearest integer, halves to the even neighbour.
int64_t RoundHalfEven(double value);

enum class Splitter : uint8_t { Vertical /* picSplit1 */, Horizontal /* picSplit2 */ };

struct SplitChange {
    Splitter splitter;
    int16_t newPos; // the splitter's new position, in percent
    bool hideFrame; // hide picFrame while arranging, show it afterwards
    friend bool operator==(const SplitChange &, const SplitChange &) = default;
};

// A splitter dropped on a pane. paneOffset: the pane's left (vertical splitter) or
// top (horizontal) within the frame; drop: X or Y relative to the pane, in twips;
// frameExtent: the frame's width or height. nullopt: nothing changes (a drop that
// is not on a pane, or a frame of no size). The result is held to 0..100.
std::optional<SplitChange> SplitterDrop(Splitter splitter, Pane target, double paneOffset,
                                        double drop, int32_t frameExtent);

// VB key codes and shift state as the window's KeyDown delivers them.
namespace key {
inline constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
inline constexpr int kShiftMask = 1, kCtrlMask = 2, kAltMask = 4;
} // namespace key

// Alt+arrow moves a splitter by 2, held to 0..100. nullopt for any other key or
// shift state. The key is not consumed either way.
std::optional<SplitChange> SplitterKey(int keyCode, int shift, int16_t split1Pos,
                                       int16_t split2Pos);

// What moves the active pane. Focus going to the toolbar, a font box or another
// window is not an event here: it leaves the current pane as it was.
enum class PaneEvent : uint8_t {
    FileListFocus,
    ProcListFocus,
    TextFocus,
    Split1Click,
    Split2Click,
    FrameClick
};
Pane CurrentPaneAfter(PaneEvent event);

// Twips per pixel for a logical DPI (15 at 96), and conversions at the widget boundary.
double TwipsPerPixel(double logicalDpi);
int32_t TwipsToPixels(int32_t twips, double twipsPerPixel); // nearest, halves to even
int32_t PixelsToTwips(int32_t pixels, double twipsPerPixel);
// A single-precision bound (as the window position store gives it) in whole twips,
// held to the 32-bit range: a stored value may be any number.
int32_t TwipsFromSingle(float twips);

} // namespace qm::viewer
