// CListBox against a stand-in list and parent: the extent, its unit factors,
// the margin, the messages and the 16-bit limits.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/com/error.h"
#include "platform/com/message.h"
#include "viewer/main_window/list_box.h"

namespace qm::viewer {
namespace {

using com::Text;
using com::TextView;

// The default of 10 points without bold makes a letter exactly 100 units, so expected widths can
// be worked out by counting letters.
struct Font {
    Text name = u"Gothic";
    float size = 10;
    bool bold = false, italic = false;
};

// Each character is 100 units wide at 10 points, an "i" 1 unit; bold is half as wide again.
float Measure(TextView text, const Font &f) {
    float w = 0;
    for (char16_t c : text)
        w += c == u'i' ? 1 : 100;
    // For example "aa" at 20 points in bold is 200 x 2 x 1.5 = 600. Name and italic have no effect
    // on the width.
    return w * f.size / 10 * (f.bold ? 1.5f : 1.0f);
}

// Measures text in its own font, not the list's, so a width is right for the list only after the
// list's font has been brought over. Each font call leaves a log entry for the tests to compare.
class StubParent : public ListParent {
public:
    Font font;
    std::vector<std::string> log;
    float TextWidth(TextView text) override { return Measure(text, font); }
    // Defined below StubList, because the body needs that class to be complete.
    void CopyFontFrom(ListControl &list) override;
    void SetFontName(TextView name) override {
        font.name = Text(name), log.push_back("parent name");
    }
    void SetFontSize(float s) override { font.size = s, log.push_back("parent size"); }
    void SetFontBold(bool on) override { font.bold = on, log.push_back("parent bold"); }
    void SetFontItalic(bool on) override { font.italic = on, log.push_back("parent italic"); }
};

// Keeps its lines as text and data pairs in a vector. The font setters log through the parent, so
// the parent pointer must not be null when they are called.
class StubList : public ListControl {
public:
    explicit StubList(StubParent *parent, bool isList = true, Text name = u"lstFileList")
        : parent_(parent), isList_(isList), name_(std::move(name)) {}
    Font font;
    std::vector<std::pair<Text, int32_t>> items;
    int32_t listIndex = -2; // -2: never set
    // Keeps each applied value and not just the last, so a test can prove that a step applied
    // nothing by comparing the count.
    std::vector<int32_t> extents;

    bool IsListBox() const override { return isList_; }
    Text Name() const override { return name_; }
    ListParent *Parent() override { return parent_; }
    // Without an index the line goes after those that compare equal or lower, which requires the
    // lines to be in sorted order already. A given index is used unchecked and must lie between 0
    // and the line count.
    int32_t AddItem(TextView text, std::optional<int32_t> index) override {
        auto at =
            index ? items.begin() + *index
                  : std::upper_bound(items.begin(), items.end(), text,
                                     [](TextView t, const auto &item) { return t < item.first; });
        // The row is worked out before the insert, which may move the storage and invalidate the
        // iterator.
        const auto row = at - items.begin();
        items.insert(at, {Text(text), 0});
        return static_cast<int32_t>(row);
    }
    // at() throws on a row that does not exist, so data sent to a wrong row ends the test instead
    // of passing unnoticed.
    void SetItemData(int32_t i, int32_t d) override { items.at(i).second = d; }
    int32_t ItemData(int32_t i) const override { return items.at(i).second; }
    void RemoveItem(int32_t i) override { items.erase(items.begin() + i); }
    void Clear() override { items.clear(); }
    Text List(int32_t i) const override { return items.at(i).first; }
    int32_t ListCount() const override { return static_cast<int32_t>(items.size()); }
    void SetListIndex(int32_t i) override { listIndex = i; }
    void SetHorizontalExtent(int32_t px) override { extents.push_back(px); }
    float FontSize() const override { return font.size; }
    bool FontBold() const override { return font.bold; }
    bool FontItalic() const override { return font.italic; }
    void SetFontName(TextView n) override { font.name = Text(n), log().push_back("list name"); }
    void SetFontSize(float s) override { font.size = s, log().push_back("list size"); }
    void SetFontBold(bool on) override { font.bold = on, log().push_back("list bold"); }
    void SetFontItalic(bool on) override { font.italic = on, log().push_back("list italic"); }
    // Gives -1 while no extent has been applied, which keeps that state apart from an applied 0.
    int32_t extent() const { return extents.empty() ? -1 : extents.back(); }

private:
    // List and parent share one log, which is what lets a test check the order of calls across the
    // two.
    std::vector<std::string> &log() { return parent_->log; }
    StubParent *parent_;
    bool isList_;
    Text name_;
};

// The cast holds because the lists in these tests are StubList objects. The whole font is taken
// over in one step, name included, with a single log entry.
void StubParent::CopyFontFrom(ListControl &list) {
    font = static_cast<StubList &>(list).font;
    log.push_back("parent font");
}

// Records text and caption and answers OK at once, so a test can go through a message without a
// user.
struct MessageRecorder : com::MessageService {
    std::vector<std::pair<Text, Text>> shown;
    int Show(TextView text, TextView caption, int) override {
        shown.emplace_back(Text(text), Text(caption));
        return com::msg::kOk;
    }
};

class ListBoxTest : public ::testing::Test {
protected:
    // As the main window sets its helpers up: twips, Width 300, HScroll on.
    void SetUpAsMainWindow() {
        // The scale mode can be set before there is a client, but SetWidth needs one and raises an
        // error without it, so SetClient has to come before the width.
        box.SetScaleMode(scale::kTwip);
        box.SetClient(&list);
        box.SetWidth(300);
        box.SetHScroll(true);
    }
    // Given to the helper, never installed process-wide: its messages must come here.
    MessageRecorder messages;
    StubParent parent;
    StubList list{&parent};
    // Declared last, so it is destroyed before the list, parent and recorder it was given. 15 is
    // the number of twips to a pixel.
    CListBox box{messages, 15.0f};
};

// Returns 0 when the call raises nothing, so 0 in an expectation means success. Exceptions of
// other types pass through and fail the test.
int32_t ErrorNumber(auto &&call) {
    try {
        call();
    } catch (const com::Error &e) {
        return e.number();
    }
    return 0;
}

TEST_F(ListBoxTest, ExtentByScaleModeAndBounds) {
    struct Case {
        const char *what;
        int16_t scaleMode;
        bool hscroll;
        int16_t width;
        Text item; // intMaxWidth = 200 + its width
        int32_t extent;
    };
    // Fifteen letters measure 1500, and the margin of 200 makes 1700. The row with Width 1700 sits
    // exactly on that number: the extent needs more than Width, so equality gives 0.
    const Text a15(15, u'a');
    const Case cases[] = {
        {"twips at 15 per pixel: 1700 / 15", scale::kTwip, true, 300, a15, 113},
        {"HScroll off", scale::kTwip, false, 300, a15, 0},
        {"Width at the widest", scale::kTwip, true, 1700, a15, 0},
        {"pixels, three letters", scale::kPixel, true, 0, u"aaa", 500},
        {"pixels, two letters", scale::kPixel, true, 0, u"aa", 400},
        {"pixels, five letters", scale::kPixel, true, 0, u"aaaaa", 700},
        {"points", scale::kPoint, true, 0, u"a", 400},
        {"characters", scale::kCharacter, true, 0, u"a", 2400},
        {"inches", scale::kInch, true, 0, u"a", 28800},
        {"millimetres", scale::kMillimetre, true, 0, u"a", 1134},
        {"centimetres", scale::kCentimetre, true, 0, u"a", 11340},
        {"user-defined", scale::kUser, true, 0, u"a", 300},
        {"unknown code", 9, true, 0, u"a", 300},
    };
    // A new list and helper for each row keep the widest item of one case out of the next. The
    // results are 300 times the unit's pixels: 300 x 4 / 3 = 400 for points, 300 x 8 = 2400 for
    // characters, 300 x 96 = 28800 for inches. An unknown code counts as one pixel a unit.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        StubList l{&parent};
        CListBox b{messages, 15.0f};
        b.SetScaleMode(c.scaleMode);
        b.SetClient(&l);
        b.SetHScroll(c.hscroll);
        b.SetWidth(c.width);
        // Comes last because the scale mode does not reach the list until the next apply. A new
        // widest item causes one with all settings in place.
        b.AddItem(c.item);
        EXPECT_EQ(l.extent(), c.extent);
    }
}

TEST_F(ListBoxTest, MainWindowSetUp) {
    SetUpAsMainWindow();
    EXPECT_EQ(list.extent(), 0); // empty list
    box.AddItem(u"a");           // 100 twips: 300, not beyond Width
    EXPECT_EQ(list.extent(), 0);
    box.ClearListBox();
    box.AddItem(u"ai"); // 101 twips: 301 / 15 = 20.07
    EXPECT_EQ(box.MaxWidth(), 301);
    EXPECT_EQ(list.extent(), 20);
    box.AddItem(Text(120, u'a'));
    EXPECT_EQ(list.extent(), 813); // 12200 / 15 = 813.3
    // The two lines are "ai" and the long one; the first "a" went with ClearListBox.
    EXPECT_EQ(list.ListCount(), 2);
}

TEST_F(ListBoxTest, WidestTracksWithinTheMargin) {
    box.SetClient(&list);
    box.SetHScroll(true);
    box.AddItem(u"aaaaa"); // 500 + 200
    ASSERT_EQ(box.MaxWidth(), 700);
    const size_t applied = list.extents.size();
    // The bare width of a new item is compared with the stored maximum, which already includes the
    // 200 margin. An item of 600 would thus be wider than "aaaaa" and still not become the widest.
    box.AddItem(u"aaaaaaa"); // 700: not greater, margin included
    EXPECT_EQ(box.MaxItem(), u"aaaaa");
    EXPECT_EQ(box.MaxWidth(), 700);
    // An unchanged count shows that the extent was not applied again for an item that isn't the
    // widest.
    EXPECT_EQ(list.extents.size(), applied);
    box.AddItem(u"aaaaaaai"); // 701
    EXPECT_EQ(box.MaxItem(), u"aaaaaaai");
    EXPECT_EQ(box.MaxWidth(), 901);

    // Clearing sets the maximum to 0 and not to the bare margin. That is why a one-unit item can
    // become the widest afterwards and give 1 + 200.
    box.ClearListBox();
    EXPECT_EQ(box.MaxWidth(), 0);
    EXPECT_EQ(list.extent(), 0);
    EXPECT_EQ(list.ListCount(), 0);
    box.AddItem(u""); // no width: not the widest
    EXPECT_EQ(box.MaxWidth(), 0);
    box.AddItem(u"i"); // any width beats 0
    EXPECT_EQ(box.MaxWidth(), 201);
}

TEST_F(ListBoxTest, NewWidestIsMeasuredInTheListsFont) {
    box.SetClient(&list);
    // Set on the stub directly, past the helper, so the parent still has its own 10-point font
    // when the item is first measured.
    list.font = {u"Big", 20, true, true};
    box.AddItem(u"aa"); // 200 in the parent's font, then 600 in the list's
    // The first measurement decides whether the item is the widest; then the font is copied and
    // the item measured again, giving 600 + 200. No "parent name" entry appears, so the name
    // arrives with the copy alone.
    EXPECT_EQ(parent.log, (std::vector<std::string>{"parent font", "parent size", "parent bold",
                                                    "parent italic"}));
    EXPECT_EQ(parent.font.name, u"Big");
    EXPECT_EQ(box.MaxWidth(), 800);
}

TEST_F(ListBoxTest, FontChangesReachListThenParentAndWaitForRefresh) {
    SetUpAsMainWindow();
    box.AddItem(u"aaaaa"); // 700 twips
    const size_t applied = list.extents.size();
    // AddItem has already logged its own font copying, which would otherwise stand in front of the
    // expected entries.
    parent.log.clear();
    box.SetFontName(u"Mincho");
    box.SetFontSize(20);
    box.SetFontBold(true);
    box.SetFontItalic(true);
    EXPECT_EQ(parent.log, (std::vector<std::string>{"list name", "parent name", "list size",
                                                    "parent size", "list bold", "parent bold",
                                                    "list italic", "parent italic"}));
    EXPECT_EQ(box.MaxWidth(), 1700); // 200 + 5 x 100 x 2 x 1.5
    // The maximum is measured anew at once, but the list keeps its old extent until Refresh, where
    // 1700 / 15 gives 113.
    EXPECT_EQ(list.extents.size(), applied);
    box.Refresh();
    EXPECT_EQ(list.extent(), 113);
}

TEST_F(ListBoxTest, FontChangeOnAnEmptiedListGivesNoExtent) {
    box.SetClient(&list);
    box.SetHScroll(true);
    box.AddItem(u"aaaaa");
    box.ClearListBox();
    // With no widest item there is nothing to measure, and the margin must not be added on its
    // own: a maximum of 200 would give an empty list an extent.
    box.SetFontSize(30);
    box.Refresh();
    EXPECT_EQ(box.MaxWidth(), 0);
    EXPECT_EQ(list.extent(), 0);
}

TEST_F(ListBoxTest, ScaleModeWaitsForTheNextApply) {
    box.SetClient(&list);
    box.SetHScroll(true);
    box.AddItem(u"a"); // 300 pixels
    ASSERT_EQ(list.extent(), 300);
    // The setter stores the mode and leaves the list alone. Refresh then converts the same 300
    // units as twips: 300 / 15 = 20.
    box.SetScaleMode(scale::kTwip);
    EXPECT_EQ(box.ScaleMode(), scale::kTwip);
    EXPECT_EQ(list.extent(), 300);
    box.Refresh();
    EXPECT_EQ(list.extent(), 20);
}

TEST_F(ListBoxTest, WidthsBeyondSixteenBitsStopAtTheBound) {
    box.SetClient(&list);
    box.SetHScroll(true);
    EXPECT_EQ(ErrorNumber([&] { box.AddItem(Text(325, u'a')); }), 0); // 32500 + 200
    EXPECT_EQ(list.extent(), 32700);
    // The item beats the stored 32700, but 40200 does not fit in 16 bits, so the maximum stops at
    // 32767 and no overflow is raised.
    EXPECT_EQ(ErrorNumber([&] { box.AddItem(Text(400, u'a')); }), 0); // 40000 + 200
    EXPECT_EQ(list.extent(), 32767);
    EXPECT_EQ(list.ListCount(), 2);
    box.ClearListBox();
    // Here the stored width of 400 fits, and it is the conversion to 38400 pixels that passes the
    // limit. The bound therefore has to hold after the unit factor too.
    box.SetScaleMode(scale::kInch);                         // 96 pixels a unit
    EXPECT_EQ(ErrorNumber([&] { box.AddItem(u"aa"); }), 0); // 400 x 96 pixels
    EXPECT_EQ(list.extent(), 32767);
    EXPECT_EQ(WidthToInt16(-1e9), -32768);
}

TEST_F(ListBoxTest, NoClientRaisesNinetyOne) {
    EXPECT_EQ(ErrorNumber([&] { box.Refresh(); }), com::err::kObjectNotSet);
    EXPECT_EQ(ErrorNumber([&] { box.AddItem(u"a"); }), com::err::kObjectNotSet);
    EXPECT_EQ(ErrorNumber([&] { box.SetWidth(300); }), com::err::kObjectNotSet);
    // The failed call still leaves its value behind, so a caller that catches the error finds the
    // new Width in place.
    EXPECT_EQ(box.Width(), 300); // stored before the failing step
    EXPECT_EQ(ErrorNumber([&] { box.SetFontBold(true); }), com::err::kObjectNotSet);
    EXPECT_EQ(ErrorNumber([&] { box.ClearListBox(); }), com::err::kObjectNotSet);
    // Storing the mode touches no client, so this setter works where the others raise.
    EXPECT_EQ(ErrorNumber([&] { box.SetScaleMode(scale::kTwip); }), 0);
    EXPECT_EQ(box.Client(), nullptr);
}

TEST_F(ListBoxTest, ANonListClientIsRefused) {
    box.SetClient(&list);
    StubList picture{&parent, false, u"picFrame"};
    box.SetClient(&picture);
    // A refused client leaves the earlier one in place, and the caller learns of it through the
    // message, not through an error.
    EXPECT_EQ(box.Client(), &list);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].first,
              u"picFrame is not a ListBox. Cannot make it a new client. Ignored.");
    EXPECT_EQ(messages.shown[0].second, u"ListBox Class Error");
}

// The sorted additions come first, because the stub's search needs sorted lines. From a, b, c, the
// indexed ones then build z a b c, z y a b c and, with 2.5 rounded to 2, z y x a b c.
TEST_F(ListBoxTest, AddIndexKinds) {
    box.SetClient(&list);
    box.AddItem(u"b");
    box.AddItem(u"a");                          // sorted place
    box.AddItem(u"c", com::Variant::Missing()); // an omitted argument: sorted place too
    box.AddItem(u"z", com::Variant(int16_t{0}));
    box.AddItem(u"y", com::Variant(u"1")); // numeric text
    box.AddItem(u"x", com::Variant(2.5));  // halves to even
    std::vector<Text> texts;
    for (auto &[t, d] : list.items)
        texts.push_back(t);
    EXPECT_EQ(texts, (std::vector<Text>{u"z", u"y", u"x", u"a", u"b", u"c"}));
    EXPECT_TRUE(messages.shown.empty());

    box.AddItem(u"w", com::Variant(u"&H0")); // hexadecimal text
    EXPECT_EQ(list.List(0), u"w");

    const com::Variant bad[] = {com::Variant(u"abc"), com::Variant::Null(), com::Variant(u"&H 1"),
                                com::Variant(u"&H-1"), com::Variant(u"&H0x1")};
    for (const com::Variant &v : bad) {
        // The width step runs before the index is checked. The refused text becomes the widest
        // item although the list stays at seven lines.
        box.AddItem(u"aaaaaaaaaa", v);
        EXPECT_EQ(list.ListCount(), 7);
        EXPECT_EQ(box.MaxItem(), u"aaaaaaaaaa"); // what the width step did stays
    }
    ASSERT_EQ(messages.shown.size(), std::size(bad));
    EXPECT_EQ(messages.shown[0].first, u"Error : AddIndex is not a type of Number.");
    EXPECT_EQ(messages.shown[0].second, u"Quill Map");
    // A numeric index outside the list is a different failure: it raises an error, where a value
    // that is no number shows a message.
    EXPECT_EQ(ErrorNumber([&] { box.AddItem(u"q", com::Variant(int16_t{9})); }),
              com::err::kInvalidCall);
}

TEST_F(ListBoxTest, AddItemWithDataLandsOnTheSortedLine) {
    box.SetClient(&list);
    // The result is the row at the time of adding. "c.bas" starts on row 0 and is pushed down by
    // the later lines, and its data moves with it.
    EXPECT_EQ(box.AddItemWithData(u"c.bas", 2), 0);
    EXPECT_EQ(box.AddItemWithData(u"a.bas", 1), 0);
    EXPECT_EQ(box.AddItemWithData(u"b.bas", 3), 1);
    EXPECT_EQ(list.items,
              (std::vector<std::pair<Text, int32_t>>{{u"a.bas", 1}, {u"b.bas", 3}, {u"c.bas", 2}}));
}

TEST_F(ListBoxTest, RemoveItemSelectsANeighbourAndShrinks) {
    box.SetClient(&list);
    box.SetHScroll(true);
    // The bare widths are 100, 400 and 300. "bbbb" sets the maximum to 600, and "ccc" with 300
    // does not pass it.
    for (Text t : {u"a", u"bbbb", u"ccc"})
        box.AddItem(t);
    ASSERT_EQ(list.extent(), 600);
    box.RemoveItem(0); // "a": the item that moved up is selected
    EXPECT_EQ(list.listIndex, 0);
    EXPECT_EQ(list.extent(), 600);
    // Removing the widest item calls for a new search through the remaining lines, which finds
    // "ccc": 300 + 200 = 500.
    box.RemoveItem(0); // "bbbb", the widest: "ccc" takes its place
    EXPECT_EQ(box.MaxItem(), u"ccc");
    EXPECT_EQ(list.extent(), 500);
    EXPECT_EQ(list.listIndex, 0);
    box.AddItem(u"d");
    box.RemoveItem(1); // the last: the new last is selected
    EXPECT_EQ(list.listIndex, 0);
    box.RemoveItem(0); // the only one: no selection, no extent
    EXPECT_EQ(list.listIndex, -1);
    EXPECT_EQ(list.extent(), 0);
    // The error has to come before the list is touched, as the stub's erase requires an existing
    // row.
    EXPECT_EQ(ErrorNumber([&] { box.RemoveItem(0); }), com::err::kInvalidCall);

    // A line within the margin of a widest line near the 16-bit limit goes without overflow.
    box.AddItem(Text(325, u'a') + Text(67, u'i')); // 32567 + 200 = 32767
    box.AddItem(u"b" + Text(326, u'a'));           // 32700: not the widest
    ASSERT_EQ(box.MaxWidth(), 32767);
    // The removed line measures 32700, and adding the margin gives 32900, more than 16 bits hold.
    // The check for the widest line has to manage that sum without raising.
    EXPECT_EQ(ErrorNumber([&] { box.RemoveItem(1); }), 0);
    EXPECT_EQ(box.MaxWidth(), 32767);
    EXPECT_EQ(list.ListCount(), 1);
}

// The range is checked after rounding. 32767.5 goes to the even 32768 and overflows, while
// -32768.5 goes to -32768 and fits. Unlike WidthToInt16, which stops at the bound, this one raises
// an error.
TEST(RoundToInt16, HalvesToEvenAndRange) {
    EXPECT_EQ(RoundToInt16(2.5, u""), 2);
    EXPECT_EQ(RoundToInt16(3.5, u""), 4);
    EXPECT_EQ(RoundToInt16(-2.5, u""), -2);
    EXPECT_EQ(RoundToInt16(32767.4, u""), 32767);
    EXPECT_EQ(RoundToInt16(-32768.5, u""), -32768);
    EXPECT_EQ(ErrorNumber([] { RoundToInt16(32767.5, u""); }), com::err::kOverflow);
    EXPECT_EQ(ErrorNumber([] { RoundToInt16(-32769, u""); }), com::err::kOverflow);
}

} // namespace
} // namespace qm::viewer
