#include "viewer/startup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/system/full_path.h"
#include "tests/00_support/test_support.h"
#include "viewer/app_state.h"

namespace qm::viewer {
namespace {

using testing::CwdGuard;
using testing::EnvGuard;
using testing::TempFolder;
using testing::U16;

// Records what the start-up asks of the main window, and the current folder
// at the moment AutoFile is called.
class StandInWindow : public IMainWindow {
public:
    void Load() override { calls.push_back("Load"); }
    void Show() override { calls.push_back("Show"); }
    void Hide() override { calls.push_back("Hide"); }
    void PutInTray() override { calls.push_back("PutInTray"); }
    void AutoFile(const com::Text &file) override {
        calls.push_back("AutoFile " + com::ToUtf8(file));
        folderAtAutoFile = sys::CurrentFolder();
    }
    std::vector<std::string> calls;
    com::Text folderAtAutoFile;
};

class StartupTest : public ::testing::Test {
protected:
    // Runs the start-up on the program's arguments, as main() hands them over.
    std::vector<std::string> Run(std::vector<com::Text> arguments) {
        window_ = {};
        app_.runMode = -1;
        RunStartup(window_, app_, CommandLineText(arguments), U16(program_.path()));
        return window_.calls;
    }

    TempFolder program_; // stands for the program's folder
    TempFolder cache_;
    EnvGuard cacheHome_{"XDG_CACHE_HOME", cache_.path().string()};
    CwdGuard cwd_;
    StandInWindow window_;
    AppState app_;
};

TEST_F(StartupTest, NoCommandLineShowsTheEmptyWindow) {
    EXPECT_EQ(Run({}), (std::vector<std::string>{"Load", "Show"}));
    EXPECT_EQ(app_.runMode, 0);
    EXPECT_EQ(app_.helpFile, U16(program_ / "Quillmap.hlp"));
}

// The English interface opens its own help file where it is installed, else the Japanese.
TEST_F(StartupTest, HelpFileFollowsTheInterfaceLanguage) {
    struct Case {
        const char *language;
        bool englishInstalled;
        const char *helpFile;
    };
    const Case cases[] = {
        {"ja", true, "Quillmap.hlp"},
        {"en", true, "Quillmap.en.hlp"},
        {"en", false, "Quillmap.hlp"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.language) + (c.englishInstalled ? " installed" : ""));
        std::filesystem::remove(program_ / "Quillmap.en.hlp");
        if (c.englishInstalled) program_.Write("Quillmap.en.hlp", "@topic 1 Contents\n");
        EnvGuard language("QUILLMAP_LANG", std::string(c.language));
        Run({});
        EXPECT_EQ(app_.helpFile, U16(program_ / c.helpFile));
    }
}

TEST_F(StartupTest, SwitchesDecideTrayRunModeAndFile) {
    TempFolder projects;
    projects.Write("Work/App.vbp", "x");
    projects.Write("Other/b.vbp", "x");
    std::filesystem::current_path(projects.path());
    const std::string base = std::filesystem::current_path().string();
    const com::Text base16 = com::FromUtf8(base);

    struct Case {
        std::vector<com::Text> arguments;
        std::vector<std::string> calls;
        int32_t runMode;
    };
    const Case cases[] = {
        {{u"/i:"}, {"Load", "PutInTray"}, 0},
        {{u"/debugmode:"}, {"Load", "Show"}, 1},
        {{u"/DebugMode:yes"}, {"Load", "Show"}, 1},
        {{u"/x:1", u"plain", u"words"}, {"Load", "Show"}, 0},
        // A first argument that is a path opens it; later bare words stay parameters.
        {{u"Work/App.vbp"}, {"Load", "Show", "AutoFile " + base + "/Work/App.vbp"}, 0},
        {{u"Work/App.vbp", u"/i:"}, {"Load", "PutInTray", "AutoFile " + base + "/Work/App.vbp"}, 0},
        {{base16 + u"/Other/b.vbp"}, {"Load", "Show", "AutoFile " + base + "/Other/b.vbp"}, 0},
        {{u"/i:", u"/f:Work/App.vbp"},
         {"Load", "PutInTray", "AutoFile " + base + "/Work/App.vbp"},
         0},
        // The last "/f:" counts; a path may also follow a bare "/f:" as the next argument.
        {{u"/f:Other/b.vbp", u"/f:", u"Work/App.vbp"},
         {"Load", "Show", "AutoFile " + base + "/Work/App.vbp"},
         0},
        {{u"/f:", u"/i:"}, {"Load", "PutInTray", "AutoFile "}, 0},
        {{u"/f:Work/App.vbp", u"/debugmode:"},
         {"Load", "Show", "AutoFile " + base + "/Work/App.vbp"},
         1},
    };
    for (const Case &c : cases) {
        std::filesystem::current_path(projects.path());
        std::string what = com::ToUtf8(CommandLineText(c.arguments));
        EXPECT_EQ(Run(c.arguments), c.calls) << what;
        EXPECT_EQ(app_.runMode, c.runMode) << what;
    }
}

TEST_F(StartupTest, FileOnTheCommandLineIsFoundInAnyCaseFromItsOwnFolder) {
    TempFolder projects;
    projects.Write("Work/App.vbp", "x");
    const std::string work = std::filesystem::canonical(projects / "Work").string();
    // "/f:" folds the path to lower case; the full-path step finds the file's own
    // spelling again, and the project's folder becomes the current one.
    std::vector<std::string> calls = Run({u"/F:" + com::FromUtf8(work) + u"/APP.VBP"});
    EXPECT_EQ(calls.back(), "AutoFile " + work + "/App.vbp");
    EXPECT_EQ(window_.folderAtAutoFile, com::FromUtf8(work));
}

TEST_F(StartupTest, MissingFileIsStillHandedToTheWindow) {
    TempFolder elsewhere;
    std::filesystem::current_path(elsewhere.path());
    const com::Text before = sys::CurrentFolder();
    std::vector<std::string> calls = Run({u"/f:gone.vbp"});
    EXPECT_EQ(calls.back(), "AutoFile " + com::ToUtf8(before) + "/gone.vbp");
    EXPECT_EQ(window_.folderAtAutoFile, before);
}

TEST(CommandLineText, JoinsArgumentsAndKeepsFileSwitchPathsWhole) {
    struct Case {
        std::vector<com::Text> arguments;
        std::u16string_view text;
    };
    const Case cases[] = {
        {{}, u""},
        {{u"/i:", u"/f:x.vbp"}, u"/i: /f:x.vbp"},
        {{u"/F:/home/me/App.vbp"}, u"/F:\\home\\me\\App.vbp"},
        {{u"/f:", u"/home/x.vbp", u"/i:"}, u"/f: \\home\\x.vbp /i:"},
        {{u"/f:", u"/i:"}, u"/f: /i:"}, // a switch after a bare "/f:" is no path
        {{u"/f:", u"/F:/home/x.vbp"}, u"/f: /F:\\home\\x.vbp"},
        {{u"/f:", u"/x.vbp"}, u"/f: \\x.vbp"},
        {{u"/a:1/b:2"}, u"/a:1/b:2"}, // other switches are left as they are
        {{u"//f:x.vbp"}, u"//f:x.vbp"},
        // A first argument that is a path, as a file manager passes it.
        {{u"my docs/App.vbp"}, u"/f:my docs\\App.vbp"},
        {{u"App.vbp", u"/i:"}, u"/f:App.vbp /i:"},
        {{u"/i:", u"App.vbp"}, u"/i: App.vbp"},       // only the first
        {{u"/no/such/App.vbp"}, u"/no/such/App.vbp"}, // a missing absolute path stays as it is
        {{u"/"}, u"/"},                               // a folder is no file to open
    };
    for (const Case &c : cases)
        EXPECT_EQ(CommandLineText(c.arguments), c.text);
}

TEST_F(StartupTest, WorkFolderIsEmptiedOrCreated) {
    const auto tmp = program_ / "tmp";
    EXPECT_EQ(RunStartup(window_, app_, u"", U16(program_.path())), U16(tmp));
    EXPECT_TRUE(std::filesystem::is_directory(tmp));

    program_.Write("tmp/Module1.bas", "old export");
    program_.Write("tmp/Sheet.txt", "old export");
    EXPECT_EQ(RunStartup(window_, app_, u"", U16(program_.path())), U16(tmp));
    EXPECT_TRUE(std::filesystem::is_empty(tmp));
}

TEST_F(StartupTest, FileNamedTmpInTheWayUsesTheCacheFolder) {
    program_.Write("tmp", "not a folder");
    com::Text used;
    ASSERT_NO_THROW(used = RunStartup(window_, app_, u"/i:", U16(program_.path())));
    EXPECT_EQ(used, U16(cache_ / "quillmap" / "tmp"));
    EXPECT_TRUE(std::filesystem::is_directory(cache_ / "quillmap" / "tmp"));
    EXPECT_EQ(testing::ReadAll(program_ / "tmp"), "not a folder");
    EXPECT_EQ(window_.calls, (std::vector<std::string>{"Load", "PutInTray"}));
}

} // namespace
} // namespace qm::viewer
