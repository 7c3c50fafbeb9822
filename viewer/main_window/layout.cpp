/*
 * Pure arithmetic for the panes and splitters: it turns percentages and frame sizes into
 * rectangles, and drops or keys into new percentages. It keeps no state, so the caller stores the
 * position from a SplitChange and passes it to ComputeLayout again.
 */
#include "viewer/main_window/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace qm::viewer {

namespace {

int32_t NotNegative(int64_t v) {
    return v < 0 ? 0 : static_cast<int32_t>(v);
}

int16_t Clamp100(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, 0, 100));
}

} // namespace

int64_t RoundHalfEven(double value) {
    return static_cast<int64_t>(std::nearbyint(value)); // default mode: halves to even
}

PaneLayout ComputeLayout(int16_t split1Pos, int16_t split2Pos, int32_t frameW, int32_t frameH,
                         int32_t sv, int32_t sh) {
    // Widened to 64 bits so that percent times width cannot overflow. With split1Pos 40, W 10000
    // and sv 60, listW is 40 * 9970 / 100 = 3988, textLeft 4048 and textW 5952.
    const int64_t W = frameW, H = frameH;
    PaneLayout l;
    // "\" in the layout rules: integer division dropping the remainder (towards zero, as C++ does).
    l.listW = NotNegative(split1Pos * (W - sv / 2) / 100);
    l.fileH = NotNegative(split2Pos * (H - sh / 2) / 100);
    l.procTop = l.fileH + sh;
    l.procH = NotNegative(H - l.procTop);
    l.textLeft = l.listW + sv;
    l.textW = NotNegative(W - l.textLeft);

    l.split1 = {l.listW, static_cast<int32_t>(-2 * H), sv, static_cast<int32_t>(4 * H)};
    l.split2 = {static_cast<int32_t>(-2 * W), l.fileH, static_cast<int32_t>(4 * W), sh};
    l.fileList = {0, 0, l.listW, l.fileH};
    l.procList = {0, l.procTop, l.listW, l.procH};
    l.text = {l.textLeft, 0, l.textW, frameH};
    return l;
}

std::optional<SplitChange> SplitterDrop(Splitter splitter, Pane target, double paneOffset,
                                        double drop, int32_t frameExtent) {
    if (target == Pane::None || frameExtent <= 0) return std::nullopt;
    // The drop is relative to the pane, so the pane's offset brings it into frame coordinates.
    // Offset 4048 plus drop 1000 in a frame of 10000 is 50.48 percent, giving 50.
    const int64_t coord = RoundHalfEven(paneOffset + drop);
    const int16_t pos = Clamp100(RoundHalfEven(100.0 * static_cast<double>(coord) / frameExtent));
    // The vertical bar hides the frame only for a drop on the file list.
    const bool hide = splitter == Splitter::Horizontal || target == Pane::FileList;
    return SplitChange{splitter, pos, hide};
}

std::optional<SplitChange> SplitterKey(int keyCode, int shift, int16_t split1Pos,
                                       int16_t split2Pos) {
    // An exact match: Alt together with Shift or Ctrl does nothing.
    if (shift != key::kAltMask) return std::nullopt;
    // Near an end the step shortens: 99 goes to 100, and 1 goes to 0. At the limit a change is
    // still returned, with the position unaltered.
    auto up = [](int16_t p) { return static_cast<int16_t>(p > 98 ? 100 : p + 2); };
    auto down = [](int16_t p) { return static_cast<int16_t>(p < 2 ? 0 : p - 2); };
    switch (keyCode) {
    case key::kRight:
        return SplitChange{Splitter::Vertical, up(split1Pos), false};
    case key::kLeft:
        return SplitChange{Splitter::Vertical, down(split1Pos), false};
    case key::kDown:
        return SplitChange{Splitter::Horizontal, up(split2Pos), true};
    case key::kUp:
        return SplitChange{Splitter::Horizontal, down(split2Pos), true};
    default:
        return std::nullopt;
    }
}

Pane CurrentPaneAfter(PaneEvent event) {
    switch (event) {
    case PaneEvent::FileListFocus:
        return Pane::FileList;
    case PaneEvent::ProcListFocus:
        return Pane::ProcList;
    case PaneEvent::TextFocus:
        return Pane::Text;
    case PaneEvent::Split1Click:
    case PaneEvent::Split2Click:
    case PaneEvent::FrameClick:
        return Pane::None;
    }
    return Pane::None;
}

double TwipsPerPixel(double logicalDpi) {
    return logicalDpi > 0 ? 1440.0 / logicalDpi : 15.0;
}

int32_t TwipsToPixels(int32_t twips, double twipsPerPixel) {
    // At 10 twips per pixel, 25 twips become 2 pixels and 35 become 4.
    return static_cast<int32_t>(RoundHalfEven(twips / twipsPerPixel));
}

int32_t PixelsToTwips(int32_t pixels, double twipsPerPixel) {
    return static_cast<int32_t>(RoundHalfEven(pixels * twipsPerPixel));
}

int32_t TwipsFromSingle(float twips) {
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan(twips)) return 0;
    // Towards zero, as before; the ends of the range are exact in a double.
    return static_cast<int32_t>(std::clamp<double>(twips, INT32_MIN, INT32_MAX));
}

} // namespace qm::viewer
