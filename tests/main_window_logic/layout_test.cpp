// Pane geometry in twips, splitter drops and keys, and what moves the current pane.
#include <gtest/gtest.h>

#include <limits>

#include "viewer/main_window/layout.h"

namespace qm::viewer {
namespace {

TEST(Layout, NewWindowExample) {
    // The arguments are the two splitter positions in percent, the frame's width and height, and
    // the thickness of the two bars.
    const PaneLayout l = ComputeLayout(kSplit1Start, kSplit2Start, 9000, 4900, 75, 75);
    EXPECT_EQ(l.listW, 3585);
    EXPECT_EQ(l.fileH, 2431);
    EXPECT_EQ(l.procTop, 2506);
    // The lower pane takes what is left under the bar: 4900 - 2506 = 2394.
    EXPECT_EQ(l.procH, 2394);
    EXPECT_EQ(l.textLeft, 3660);
    EXPECT_EQ(l.textW, 5340);
    // The bar starts two frame heights above the frame and is four long, so it reaches past both
    // ends. The other bar does the same with the frame's width.
    EXPECT_EQ(l.split1, (TwipRect{3585, -9800, 75, 19600}));
    EXPECT_EQ(l.split2, (TwipRect{-18000, 2431, 36000, 75}));
    EXPECT_EQ(l.fileList, (TwipRect{0, 0, 3585, 2431}));
    EXPECT_EQ(l.procList, (TwipRect{0, 2506, 3585, 2394}));
    // The text pane has the full height, and the widths add up to the frame: 3585 + 75 + 5340 =
    // 9000.
    EXPECT_EQ(l.text, (TwipRect{3660, 0, 5340, 4900}));
}

TEST(Layout, ExtremePositionsAndTinyFrames) {
    PaneLayout l = ComputeLayout(0, 0, 9000, 4900, 75, 75);
    EXPECT_EQ(l.listW, 0);
    EXPECT_EQ(l.split1.left, 0);
    EXPECT_EQ(l.textLeft, 75);
    EXPECT_EQ(l.fileH, 0);
    EXPECT_EQ(l.procTop, 75);

    l = ComputeLayout(100, 100, 9000, 4900, 75, 75);
    // At 100 the list stops 37 twips short of the frame's edge, so about half of the bar stays
    // inside the frame.
    EXPECT_EQ(l.listW, 8963);
    EXPECT_EQ(l.textW, 0); // 9000 - 9038 held at 0
    // The lower pane would start at 4863 + 75 = 4938, below the frame's 4900, so its height is
    // held at 0.
    EXPECT_EQ(l.procH, 0);

    // Taking half a bar off a frame of 0 gives -37, so the sizes need holding at 0 here too.
    l = ComputeLayout(40, 50, 0, 0, 75, 75); // a frame of no size: nothing negative
    EXPECT_EQ(l.listW, 0);
    EXPECT_EQ(l.fileH, 0);
    EXPECT_EQ(l.procH, 0);
    EXPECT_EQ(l.textW, 0);
}

TEST(Layout, FramesBeyondSixteenBits) {
    // 2560 pixels at 15 twips: 38400 twips, beyond what 16-bit twips could hold.
    const PaneLayout l = ComputeLayout(40, 50, 38400, 20000, 75, 75);
    EXPECT_EQ(l.listW, 15345); // 40 x 38363 \ 100
    EXPECT_EQ(l.textW, 38400 - 15420);
    EXPECT_EQ(l.split2, (TwipRect{-76800, 9981, 153600, 75}));
}

TEST(Layout, WindowMinimum) {
    // 2000 twips is the floor, and larger sizes pass unchanged.
    EXPECT_EQ(ClampWindowTwips(1999), 2000);
    EXPECT_EQ(ClampWindowTwips(2000), 2000);
    EXPECT_EQ(ClampWindowTwips(9348), 9348);
}

TEST(Layout, DropOnTheTextPaneExample) {
    // The drop point counts from the pane it lands on, so the pane's offset is added first: 3660 +
    // 0 out of 9000.
    const auto change = SplitterDrop(Splitter::Vertical, Pane::Text, 3660, 0, 9000);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->newPos, 41); // 40.67
    EXPECT_FALSE(change->hideFrame);
    const PaneLayout before = ComputeLayout(40, 50, 9000, 4900, 75, 75);
    const PaneLayout after = ComputeLayout(change->newPos, 50, 9000, 4900, 75, 75);
    EXPECT_EQ(after.listW, 3674);
    EXPECT_EQ(after.split1.left - before.split1.left, 89);
}

TEST(Layout, DropRoundsHalvesToEven) {
    struct Case {
        double offset, drop;
        int32_t extent;
        int16_t pos;
    };
    // Two roundings follow each other, the point to a whole twip and then the percentage, both
    // with halves to even. With an offset, 10 + 25 = 35 of 1000 is 3.5, which gives 4.
    const Case cases[] = {
        {0, 5, 1000, 0},                            // 0.5
        {0, 15, 1000, 2},                           // 1.5
        {0, 25, 1000, 2},                           // 2.5
        {10, 25, 1000, 4},                          // 3.5
        {0, 14.5, 1000, 1},                         // the point itself: 14.5 -> 14, then 1.4
        {0, 15.5, 1000, 2},                         // 16, then 1.6
        {0, 1000, 1000, 100}, {0, 1200, 1000, 100}, // beyond the frame: held to 100
        {0, -40, 1000, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.drop);
        const auto change =
            SplitterDrop(Splitter::Horizontal, Pane::ProcList, c.offset, c.drop, c.extent);
        ASSERT_TRUE(change);
        EXPECT_EQ(change->newPos, c.pos);
    }
}

TEST(Layout, DropTargetsAndFrameHiding) {
    struct Case {
        Splitter splitter;
        Pane target;
        bool hide;
    };
    // The frame stays shown in just two of these cases, the vertical splitter dropped on ProcList
    // or on Text.
    const Case cases[] = {
        {Splitter::Vertical, Pane::FileList, true},   {Splitter::Vertical, Pane::ProcList, false},
        {Splitter::Vertical, Pane::Text, false},      {Splitter::Horizontal, Pane::FileList, true},
        {Splitter::Horizontal, Pane::ProcList, true}, {Splitter::Horizontal, Pane::Text, true},
    };
    for (const Case &c : cases) {
        const auto change = SplitterDrop(c.splitter, c.target, 0, 100, 1000);
        ASSERT_TRUE(change);
        EXPECT_EQ(change->splitter, c.splitter);
        EXPECT_EQ(change->hideFrame, c.hide);
    }
    EXPECT_FALSE(SplitterDrop(Splitter::Vertical, Pane::None, 0, 100, 1000)); // not on a pane
    EXPECT_FALSE(SplitterDrop(Splitter::Vertical, Pane::Text, 0, 100, 0));    // no frame to divide
}

TEST(Layout, AltArrowKeys) {
    struct Case {
        int key;
        int16_t from, to;
    };
    // A key moves the splitter by 2 and stops at 0 and 100: 97 goes to 99, but 99 goes to 100. At
    // a limit the key still returns a change, holding the same position.
    const Case cases[] = {
        {key::kRight, 99, 100},  {key::kRight, 98, 100}, {key::kRight, 97, 99},
        {key::kRight, 100, 100}, {key::kLeft, 1, 0},     {key::kLeft, 2, 0},
        {key::kLeft, 3, 1},      {key::kLeft, 0, 0},     {key::kDown, 99, 100},
        {key::kDown, 97, 99},    {key::kUp, 1, 0},       {key::kUp, 3, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " from " << c.from);
        const bool vertical = c.key == key::kLeft || c.key == key::kRight;
        // The other splitter's value must not leak into the result.
        const auto change = vertical ? SplitterKey(c.key, key::kAltMask, c.from, 50)
                                     : SplitterKey(c.key, key::kAltMask, 40, c.from);
        ASSERT_TRUE(change);
        EXPECT_EQ(change->splitter, vertical ? Splitter::Vertical : Splitter::Horizontal);
        EXPECT_EQ(change->newPos, c.to);
        // With keys there is no target pane, so the splitter alone decides: the horizontal one
        // hides the frame, the vertical one does not.
        EXPECT_EQ(change->hideFrame, !vertical);
    }
    // Alt has to be the sole modifier: no modifier, Alt with Shift and Alt with Ctrl all give
    // nothing.
    EXPECT_FALSE(SplitterKey(key::kRight, 0, 40, 50));
    EXPECT_FALSE(SplitterKey(key::kRight, key::kAltMask | key::kShiftMask, 40, 50));
    EXPECT_FALSE(SplitterKey(key::kRight, key::kAltMask | key::kCtrlMask, 40, 50));
    // A key other than the four arrows gives nothing, even with Alt.
    EXPECT_FALSE(SplitterKey(65, key::kAltMask, 40, 50));
}

TEST(Layout, CurrentPaneEvents) {
    EXPECT_EQ(CurrentPaneAfter(PaneEvent::FileListFocus), Pane::FileList);
    EXPECT_EQ(CurrentPaneAfter(PaneEvent::ProcListFocus), Pane::ProcList);
    EXPECT_EQ(CurrentPaneAfter(PaneEvent::TextFocus), Pane::Text);
    // Clicking a splitter or the frame leaves no current pane. The result depends on the event
    // alone; the previous pane is not an input.
    for (PaneEvent e : {PaneEvent::Split1Click, PaneEvent::Split2Click, PaneEvent::FrameClick})
        EXPECT_EQ(CurrentPaneAfter(e), Pane::None);
}

TEST(Layout, TwipsAndPixels) {
    // An inch has 1440 twips: 1440 / 96 = 15 and 1440 / 144 = 10.
    EXPECT_DOUBLE_EQ(TwipsPerPixel(96), 15.0);
    EXPECT_DOUBLE_EQ(TwipsPerPixel(144), 10.0);
    EXPECT_EQ(TwipsToPixels(75, 15), 5);
    EXPECT_EQ(TwipsToPixels(3674, 15), 245); // 244.93
    EXPECT_EQ(TwipsToPixels(7, 2), 4);       // 3.5 -> 4
    EXPECT_EQ(TwipsToPixels(5, 2), 2);       // 2.5 -> 2
    // Going back is exact only for whole pixels: 3674 twips give 245 pixels, and those give 3675
    // twips.
    EXPECT_EQ(PixelsToTwips(5, 15), 75);
}

TEST(Layout, StoredBoundsInWholeTwips) {
    struct Case {
        float stored;
        int32_t twips;
    };
    // Fractions are cut toward zero, so -15.5 gives -15. Converting a float outside the integer's
    // range is undefined in C++, so limits, infinities and NaN must be settled before the cast;
    // NaN needs its own rule because it fails every ordering comparison.
    const Case cases[] = {
        {1416.75f, 1416},
        {-15.5f, -15},
        {2147483520.0f, 2147483520}, // the largest single below 2^31
        {2147483648.0f, INT32_MAX},
        {3e9f, INT32_MAX},
        {-2147483648.0f, INT32_MIN},
        {-3e9f, INT32_MIN},
        {std::numeric_limits<float>::infinity(), INT32_MAX},
        {-std::numeric_limits<float>::infinity(), INT32_MIN},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TwipsFromSingle(c.stored), c.twips) << c.stored;
}

} // namespace
} // namespace qm::viewer
