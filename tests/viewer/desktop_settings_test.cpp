// The remembered code page choice and the list of recent projects, through the per-user store.
#include <gtest/gtest.h>

#include "platform/system/codepage.h"
#include "tests/00_support/test_support.h"
#include "viewer/code_page_setting.h"
#include "viewer/recent_files.h"
#include "viewer/services/session_store.h"

namespace qm::viewer {
namespace {

using testing::EnvGuard;
using testing::ReadAll;
using testing::TempFolder;

class StoreTest : public ::testing::Test {
protected:
    void TearDown() override { sys::SetAnsiCodePage(932); }
    TempFolder config_;
    EnvGuard xdg_{"XDG_CONFIG_HOME", config_.path().string()};
};

TEST_F(StoreTest, StartupCodePageFromEnvironmentThenStoreThenLocaleThenDefault) {
    struct Case {
        std::optional<std::string> environment;
        const char *stored; // nullptr: nothing stored
        int expected;
        const char *locale = "C";
    } cases[] = {
        {std::nullopt, nullptr, 932},
        {std::nullopt, "1252", 1252},
        {std::nullopt, "65001", 65001},
        // The environment holds over the store; an unknown page there is no choice.
        {"1251", "1252", 1251},
        {"", "1250", 1250},
        {"12345", "949", 949},
        // Nor is an EBCDIC page, which would read every project as empty.
        {"500", "949", 949},
        {"1047", nullptr, 932},
        // A page the menu does not offer is not taken from the store.
        {std::nullopt, "437", 932},
        {std::nullopt, "x1252", 932},
        // Nothing chosen: the desktop locale's ANSI page.
        {std::nullopt, nullptr, 1251, "ru_RU.UTF-8"},
        {std::nullopt, nullptr, 1252, "en_US.UTF-8"},
        {std::nullopt, nullptr, 932, "ja_JP.UTF-8"},
        {std::nullopt, "950", 950, "ru_RU.UTF-8"},
        {"1250", nullptr, 1250, "ru_RU.UTF-8"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "-") + " env " +
                     c.environment.value_or("-") + " locale " + c.locale);
        std::filesystem::remove_all(config_ / "quillmap");
        if (c.stored)
            config_.Write("quillmap/registry.ini",
                          std::string("SOFTWARE\\ZRN\\Quill Map\\CodePage=") + c.stored + "\n");
        sys::SetAnsiCodePage(932);
        EnvGuard acp("QUILLMAP_ACP", c.environment);
        EnvGuard locale("LC_ALL", std::string(c.locale));
        EXPECT_EQ(ApplyStartupCodePage(), c.expected);
        EXPECT_EQ(sys::AnsiCodePage(), c.expected);
    }
}

TEST_F(StoreTest, ChosenCodePageIsRemembered) {
    EXPECT_FALSE(StoredCodePage());
    ASSERT_TRUE(StoreCodePage(950));
    EXPECT_EQ(StoredCodePage(), 950);
    ASSERT_TRUE(StoreCodePage(932));
    EXPECT_EQ(StoredCodePage(), 932);
    // Every page the menu offers is one the system can read.
    for (const CodePageItem &item : OfferedCodePages())
        EXPECT_TRUE(sys::CodePageUsable(item.codePage)) << item.codePage;
    EXPECT_EQ(OfferedCodePages().front().codePage, 932);
}

TEST(RecentFiles, NewestFirstOnceAndAtMostEight) {
    using List = std::vector<com::Text>;
    struct Case {
        List before;
        com::Text opened;
        List after;
    } cases[] = {
        {{}, u"/a.vbp", {u"/a.vbp"}},
        {{u"/a.vbp", u"/b.vbp"}, u"/b.vbp", {u"/b.vbp", u"/a.vbp"}},
        {{u"/a.vbp"}, u"/A.vbp", {u"/A.vbp", u"/a.vbp"}}, // Linux names differ in case
        {{u"/1", u"/2", u"/3", u"/4", u"/5", u"/6", u"/7", u"/8"},
         u"/9",
         {u"/9", u"/1", u"/2", u"/3", u"/4", u"/5", u"/6", u"/7"}},
        {{u"/1", u"/2", u"/3", u"/4", u"/5", u"/6", u"/7", u"/8"},
         u"/8",
         {u"/8", u"/1", u"/2", u"/3", u"/4", u"/5", u"/6", u"/7"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WithOpened(c.before, c.opened), c.after) << com::ToUtf8(c.opened);
    EXPECT_EQ(Without({u"/a", u"/b", u"/c"}, u"/b"), (List{u"/a", u"/c"}));
    EXPECT_EQ(Without({u"/a"}, u"/z"), (List{u"/a"}));
}

TEST_F(StoreTest, RecentFilesSurviveAndShrink) {
    EXPECT_TRUE(LoadRecentFiles().empty());
    const std::vector<com::Text> three = {u"/p/日本.vbp", u"/p/b c.mak", u"/p/x.xls"};
    ASSERT_TRUE(SaveRecentFiles(three));
    EXPECT_EQ(LoadRecentFiles(), three);
    // A shorter list leaves no old entry behind; a name with a line break is left out.
    ASSERT_TRUE(SaveRecentFiles({u"/p/x.xls", u"/p/bad\nname.vbp"}));
    EXPECT_EQ(LoadRecentFiles(), (std::vector<com::Text>{u"/p/x.xls"}));
    EXPECT_EQ(ReadAll(config_ / "quillmap/registry.ini").find("bad"), std::string::npos);
}

TEST_F(StoreTest, SessionIsSavedAndReadBackAndJunkReadsAsNothing) {
    // Nothing stored: nothing remembered, the memory itself on.
    EXPECT_TRUE(LoadSessionMemory());
    Session none = LoadSession();
    EXPECT_TRUE(none.project.empty());
    EXPECT_FALSE(none.split1 || none.split2 || none.search || none.fonts[0]);
    EXPECT_EQ(none.exportFilter, -1);

    Session s;
    s.project = u"/home/u/プロジェクト/App.vbp";
    s.code = 3;
    s.procedure = 12;
    s.fonts[0] = PaneFontMemo{u"IPAPGothic", 10.5f, true, false, true, false};
    s.fonts[2] = PaneFontMemo{u"DejaVu Sans Mono", 14.0f, false, true, false, true};
    s.split1 = 40;
    s.split2 = 0;
    s.exportFolder = u"/home/u/out";
    s.exportFilter = 1;
    s.search = SearchMemo{true, false, true, 2};
    ASSERT_TRUE(SaveSession(s));
    const Session back = LoadSession();
    EXPECT_EQ(back.project, s.project);
    EXPECT_EQ(back.code, 3);
    EXPECT_EQ(back.procedure, 12);
    ASSERT_TRUE(back.fonts[0] && back.fonts[2]);
    EXPECT_FALSE(back.fonts[1]);
    EXPECT_EQ(back.fonts[0]->family, u"IPAPGothic");
    EXPECT_FLOAT_EQ(back.fonts[0]->size, 10.5f);
    EXPECT_TRUE(back.fonts[0]->bold && back.fonts[0]->underline && !back.fonts[0]->italic);
    EXPECT_TRUE(back.fonts[2]->italic && back.fonts[2]->strikeout);
    EXPECT_EQ(back.split1, std::optional<int16_t>(40));
    EXPECT_EQ(back.split2, std::optional<int16_t>(0));
    EXPECT_EQ(back.exportFolder, u"/home/u/out");
    EXPECT_EQ(back.exportFilter, 1);
    ASSERT_TRUE(back.search);
    EXPECT_TRUE(back.search->regex && !back.search->matchCase && back.search->wholeWord);
    EXPECT_EQ(back.search->scope, 2);

    // Junk in every value: each reads as not remembered.
    config_.Write("quillmap/registry.ini",
                  "SOFTWARE\\ZRN\\Quill Map\\Session\\Code=x3\n"
                  "SOFTWARE\\ZRN\\Quill Map\\Session\\TextFont=Mono|abc|0000\n"
                  "SOFTWARE\\ZRN\\Quill Map\\Session\\FileListFont=Mono|120|01\n"
                  "SOFTWARE\\ZRN\\Quill Map\\Session\\Split1=250\n"
                  "SOFTWARE\\ZRN\\Quill Map\\Session\\Split2=-4\n"
                  "SOFTWARE\\ZRN\\Quill Map\\Session\\ExportFilter=99\n"
                  "SOFTWARE\\ZRN\\Quill Map\\Session\\Search=1x13\n"
                  "SOFTWARE\\ZRN\\Quill Map\\View\\Session=maybe\n");
    const Session junk = LoadSession();
    EXPECT_TRUE(junk.project.empty());
    EXPECT_EQ(junk.code, 0);
    EXPECT_FALSE(junk.fonts[0] || junk.fonts[2] || junk.split1 || junk.split2 || junk.search);
    EXPECT_EQ(junk.exportFilter, -1);
    EXPECT_TRUE(LoadSessionMemory());
    ASSERT_TRUE(SaveSessionMemory(false));
    EXPECT_FALSE(LoadSessionMemory());
}

} // namespace
} // namespace qm::viewer
