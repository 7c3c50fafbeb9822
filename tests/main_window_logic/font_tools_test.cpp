// Font boxes, remembered positions per pane, and the rules tying the font tools
// to the current pane.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "viewer/main_window/font_tools.h"

namespace qm::viewer {
namespace {

using com::Text;

// Entries 2 and 3 differ only in the case of their full-width letters, so a search that ignores
// case meets both and has to return the earlier one.
TEST(FontTools, FontNameSearch) {
    const std::vector<Text> fonts{u"Arial", u"IPAPGothic", u"ｍｓ ｐゴシック", u"ＭＳ Ｐゴシック"};
    EXPECT_EQ(FindFontNamePos(fonts, kDesignFontName), 2); // first match, case ignored
    EXPECT_EQ(FindFontNamePos(fonts, u"ipapgothic"), 1);
    const std::vector<Text> without{u"Arial", u"Noto Sans CJK JP"};
    // Not finding the name gives 0, the same answer as a match on the first entry, and an empty
    // list gives 0 too. A caller can't tell these apart from the result alone.
    EXPECT_EQ(FindFontNamePos(without, kDesignFontName), 0);
    EXPECT_EQ(FindFontNamePos({}, kDesignFontName), 0);
}

TEST(FontTools, SizeEntries) {
    // Every entry of the size box is a size the panes can take, in rising order, and
    // the box starts at the panes' design size.
    float previous = 0;
    // Starting previous at 0 makes the first comparison useful as well: an entry that can't be
    // read as a number comes back as 0 and fails it. The strict comparison also rejects a size
    // listed twice.
    for (std::u16string_view entry : kFontSizeEntries) {
        const float size = FontSizeOfEntry(entry);
        EXPECT_GT(size, previous) << com::ToUtf8(entry);
        previous = size;
    }
    EXPECT_FLOAT_EQ(FontSizeOfEntry(kFontSizeEntries[kStartFontSizePos]), 10.0f);
    EXPECT_FLOAT_EQ(FontSizeOfEntry(u"14"), 14.0f);
    EXPECT_FLOAT_EQ(FontSizeOfEntry(u"10.5"), 10.5f);
    EXPECT_FLOAT_EQ(FontSizeOfEntry(u"x"), 0.0f);
}

// With a current pane, the first and third flags follow the content flag and the second is its
// opposite. Pane::None clears all three, even when content is passed as true.
TEST(FontTools, ToolsFollowTheCurrentPane) {
    struct Case {
        Pane pane;
        bool content;
        FontToolsUpdate update;
    };
    const Case cases[] = {
        {Pane::FileList, true, {true, false, true}}, {Pane::FileList, false, {false, true, false}},
        {Pane::ProcList, true, {true, false, true}}, {Pane::ProcList, false, {false, true, false}},
        {Pane::Text, true, {true, false, true}},     {Pane::Text, false, {false, true, false}},
        {Pane::None, true, {false, false, false}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FontToolsAfterPaneChange(c.pane, c.content), c.update);
    EXPECT_TRUE(EnableFontToolsChanges(false, true));
    EXPECT_FALSE(EnableFontToolsChanges(true, true)); // a second true changes nothing
}

// One memory runs through the whole test, so the steps depend on their order: each check also
// proves that earlier picks for other panes did not spill over.
TEST(FontTools, RememberedPositionsPerPane) {
    PaneFontMemory memory;
    memory.ResetAll(7);
    const FontStyle style{true, false, true, false};
    // "14" picked for the text pane.
    EXPECT_EQ(PickFontSize(Pane::Text, 5, u"14", memory), 14.0f);
    // The pick of position 5 belongs to the text pane, so the file list still shows the start
    // size, with name position 7 from ResetAll.
    auto shown = ShowCurrentFontState(Pane::FileList, true, true, 30, 15, memory, style);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->namePos, 7);
    EXPECT_EQ(shown->sizePos, kStartFontSizePos);
    EXPECT_EQ(shown->pressed, style);
    shown = ShowCurrentFontState(Pane::Text, true, true, 30, 15, memory, {});
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->sizePos, 5);

    // A pick does two things: it returns the value to apply and stores the position for that pane
    // alone.
    EXPECT_EQ(PickFontName(Pane::ProcList, 3, u"IPAPGothic", memory), u"IPAPGothic");
    EXPECT_EQ(memory.For(Pane::ProcList)->name, 3);
    EXPECT_EQ(memory.For(Pane::FileList)->name, 7);

    // Nothing to give: no current pane, or a box showing no entry; nothing remembered.
    EXPECT_EQ(PickFontName(Pane::None, 1, u"Arial", memory), std::nullopt);
    // Position -1 must not overwrite the remembered pair, otherwise the pane would later be shown
    // with no valid entry.
    EXPECT_EQ(PickFontName(Pane::FileList, -1, u"", memory), std::nullopt);
    EXPECT_EQ(PickFontSize(Pane::FileList, -1, u"", memory), std::nullopt);
    EXPECT_EQ(*memory.For(Pane::FileList), (FontPositions{7, kStartFontSizePos}));
    // Pane::None has no slot, so a pane that may be None needs a null check before the result is
    // dereferenced.
    EXPECT_EQ(memory.For(Pane::None), nullptr);
}

// The first three calls each break one condition at a time, so none can hide behind another.
TEST(FontTools, ShowCurrentFontNeedsAPaneAndEnabledBoxes) {
    PaneFontMemory memory;
    EXPECT_FALSE(ShowCurrentFontState(Pane::None, true, true, 3, 15, memory, {}));
    EXPECT_FALSE(ShowCurrentFontState(Pane::Text, false, true, 3, 15, memory, {}));
    EXPECT_FALSE(ShowCurrentFontState(Pane::Text, true, false, 3, 15, memory, {}));
    // A name count of 0 suppresses the name position alone. The size still comes from the memory,
    // which already holds the start size without ResetAll.
    const auto shown = ShowCurrentFontState(Pane::Text, true, true, 0, 15, memory, {});
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->namePos, std::nullopt); // an empty name box is left alone
    EXPECT_EQ(shown->sizePos, kStartFontSizePos);
}

// Keys match in lower or upper case, and an unknown or empty key gives None instead of an error.
TEST(FontTools, ToolbarKeys) {
    EXPECT_EQ(ToolCommandForKey(u"open"), ToolCommand::Open);
    EXPECT_EQ(ToolCommandForKey(u"SAVE"), ToolCommand::Save);
    EXPECT_EQ(ToolCommandForKey(u"StrikeThrou"), ToolCommand::Strikeout);
    EXPECT_EQ(ToolCommandForKey(u"cbofontname"), ToolCommand::None);
    EXPECT_EQ(ToolCommandForKey(u""), ToolCommand::None);
}

// Every image the toolbar and the windows name is compiled in, with its HiDPI twin.
TEST(FontTools, ImagesAreInTheResourceFile) {
    const std::string root = QM_SOURCE_DIR "/viewer/resources/";
    std::ifstream in(root + "quillmap.qrc");
    ASSERT_TRUE(in) << "quillmap.qrc missing";
    const std::string qrc{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::string> paths;
    for (const ToolImage &img : kToolImages)
        paths.emplace_back(img.path);
    // An id that loses its path yields an empty string here and fails the prefix check below.
    for (int id : {101, 114, 115, 116, 117, 118, 119})
        paths.emplace_back(IconResourcePath(id));
    for (const ToolButtonRow &b : kToolbarButtons) {
        if (b.image.empty()) continue;
        bool found = false;
        for (const ToolImage &img : kToolImages)
            found = found || img.key == b.image;
        EXPECT_TRUE(found) << "no image for a toolbar button";
    }
    for (const std::string &p : paths) {
        SCOPED_TRACE(p);
        // rfind with position 0 looks at the very start only, so 0 means the prefix is there. It
        // is an ASSERT because substr(6) throws on a shorter path.
        ASSERT_EQ(p.rfind(":/res/", 0), 0u);
        const std::string file = p.substr(6);
        const std::string twin = file.substr(0, file.size() - 4) + "@2x.png";
        for (const std::string &f : {file, twin}) {
            // The closing quote in the search text keeps a longer alias from counting as a match.
            EXPECT_NE(qrc.find("alias=\"" + f + "\""), std::string::npos) << f;
            EXPECT_TRUE(std::ifstream(root + "png/" + f).good()) << f;
        }
    }
    EXPECT_TRUE(IconResourcePath(100).empty());
}

} // namespace
} // namespace qm::viewer
