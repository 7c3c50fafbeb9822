// Output texts byte for byte, the text pane's selection rule, and the temporary print file.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/com/error.h"
#include "platform/system/full_path.h"
#include "tests/00_support/temp_folder.h"
#include "viewer/main_window/output_text.h"

namespace qm::viewer {
namespace {

namespace fs = std::filesystem;
using com::Text;
using test::TempFolder;

Text U(const std::string &s) {
    return com::FromUtf8(s);
}

std::string ReadAll(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void Touch(const fs::path &p) {
    std::ofstream(p) << "x";
}

// Sets TMP for one test and puts back what was there.
class ScopedTmp {
public:
    explicit ScopedTmp(const char *value) {
        if (const char *old = std::getenv("TMP")) old_ = old;
        value ? setenv("TMP", value, 1) : unsetenv("TMP");
    }
    ~ScopedTmp() { old_ ? setenv("TMP", old_->c_str(), 1) : unsetenv("TMP"); }

private:
    std::optional<std::string> old_;
};

TEST(OutputText, ListTexts) {
    const std::vector<Text> files{u"a.bas", u"b.bas"};
    EXPECT_EQ(FileListText(files), u"a.bas\r\nb.bas\r\n");
    EXPECT_EQ(FileListText({}), u"");
    EXPECT_EQ(OutputFileBytes(FileListText(files)), "a.bas\r\nb.bas\r\n\r\n");
    const std::vector<Text> procs{u"(General)", u"Add"};
    EXPECT_EQ(ProcListText(u"calc.bas", procs), u"calc.bas\r\n    (General)\r\n    Add\r\n");
    EXPECT_EQ(ProcListText(u"", {}), u"\r\n");
}

TEST(OutputText, FileBytesAreAnsi) {
    // 関数 in Shift-JIS, then the extra line end.
    EXPECT_EQ(OutputFileBytes(U("関数")), "\x8A\xD6\x90\x94\r\n");
    EXPECT_EQ(OutputFileBytes(u""), "\r\n");
}

TEST(OutputText, Utf8FilesKeepEveryCharacter) {
    EXPECT_EQ(OutputFileBytes(U("関数 señal 😀"), OutputEncoding::Utf8),
              "\xE9\x96\xA2\xE6\x95\xB0 se\xC3\xB1"
              "al \xF0\x9F\x98\x80\r\n");
    EXPECT_EQ(OutputFileBytes(U("señal"), OutputEncoding::Ansi), "se?al\r\n"); // 932 lacks ñ
    // The dialog's second filter is UTF-8; the others (and none) write ANSI.
    const std::pair<int, OutputEncoding> filters[] = {{0, OutputEncoding::Ansi},
                                                      {1, OutputEncoding::Utf8},
                                                      {2, OutputEncoding::Ansi},
                                                      {-1, OutputEncoding::Ansi}};
    for (const auto &[index, encoding] : filters)
        EXPECT_EQ(ExportEncodingOfFilter(index), encoding) << index;
}

TEST(OutputText, ClipboardGetsLineFeeds) {
    const std::pair<Text, Text> cases[] = {
        {u"a\r\nb\r\n", u"a\nb\n"}, {u"a\rb\nc", u"a\nb\nc"}, {u"\r\n\r\n", u"\n\n"}, {u"", u""},
        {u"日本\r\n", u"日本\n"},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(ClipboardText(text), expected);
}

TEST(OutputText, CurrentPaneAndPaneCommands) {
    const std::vector<Text> files{u"a.bas", u"b.bas"};
    const std::vector<Text> procs{u"Add"};
    const Text whole = u"Sub Add()\r\nEnd Sub\r\n";
    PaneContents panes{files, u"a.bas", procs, whole, u"Add"};
    struct Case {
        const char *what;
        Pane pane;
        OutputUse use;
        std::optional<Text> out;
    };
    const Case cases[] = {
        {"file list", Pane::FileList, OutputUse::Print, u"a.bas\r\nb.bas\r\n"},
        {"procedure list", Pane::ProcList, OutputUse::Copy, u"a.bas\r\n    Add\r\n"},
        {"export takes the selection", Pane::Text, OutputUse::Export, u"Add"},
        {"copy takes the selection", Pane::Text, OutputUse::Copy, u"Add"},
        {"print takes the whole text", Pane::Text, OutputUse::Print, whole},
        {"no current pane", Pane::None, OutputUse::Export, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CurrentPaneOutput(c.pane, c.use, panes), c.out);
    }
    panes.selection = u"";
    EXPECT_EQ(CurrentPaneOutput(Pane::Text, OutputUse::Copy, panes), whole);

    // Empty current pane: nothing, even though another pane has content.
    PaneContents emptyProcs{files, u"a.bas", {}, whole, u""};
    EXPECT_EQ(CurrentPaneOutput(Pane::ProcList, OutputUse::Export, emptyProcs), std::nullopt);
    PaneContents emptyText{files, u"a.bas", procs, u"", u""};
    EXPECT_EQ(CurrentPaneOutput(Pane::Text, OutputUse::Print, emptyText), std::nullopt);
    EXPECT_EQ(CurrentPaneOutput(Pane::FileList, OutputUse::Export, PaneContents{}), std::nullopt);
    // The pop-up commands act on their own pane.
    EXPECT_EQ(PaneOutput(Pane::ProcList, OutputUse::Export, emptyProcs), u"a.bas\r\n");
}

TEST(OutputText, SuggestedExportNames) {
    struct Case {
        Pane pane;
        const char16_t *project, *fileLine, *procLine, *name;
    } cases[] = {
        {Pane::FileList, u"/p/Stock.vbp", u"a.bas", u"Add", u"Stock.txt"},
        {Pane::FileList, u"", u"a.bas", u"", u"*.txt"}, // no project
        {Pane::ProcList, u"/p/Stock.vbp", u"modStock.bas", u"", u"modStock.txt"},
        {Pane::ProcList, u"", u"C:\\VB\\frmMain.frm", u"", u"frmMain.txt"},
        {Pane::ProcList, u"", u"Module1", u"", u"Module1.txt"}, // a module sheet
        {Pane::ProcList, u"", u"", u"", u"*.txt"},              // no file selected
        {Pane::Text, u"", u"modStock.bas", u"LoadStock", u"modStock_LoadStock.txt"},
        {Pane::Text, u"", u"modStock.bas", u"(General)", u"modStock_(General).txt"},
        {Pane::Text, u"", u"", u"Add", u"Add.txt"},
        {Pane::Text, u"", u" .. ", u"", u"*.txt"},
        {Pane::Text, u"", u"a%b.bas", u"x/y", u"a%25b_x%2Fy.txt"}, // stays in its folder
        {Pane::None, u"/p/Stock.vbp", u"a.bas", u"Add", u"*.txt"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExportFileName(c.pane, c.project, c.fileLine, c.procLine), c.name)
            << com::ToUtf8(c.name);
    // A long procedure name still makes a name a file system takes.
    const Text longName = ExportFileName(Pane::Text, u"", u"m.bas", Text(300, u'\u3042'));
    EXPECT_LE(com::ToUtf8(longName).size(), 255u);
    EXPECT_TRUE(longName.ends_with(u".txt"));
}

TEST(OutputText, WriteTextFileReplacesAndReportsFailure) {
    TempFolder dir;
    const Text path = dir.text() + u"/out.txt";
    std::ofstream(dir.path() / "out.txt") << "an older and longer content";
    WriteTextFile(path, u"a.bas\r\n");
    EXPECT_EQ(ReadAll(dir.path() / "out.txt"), "a.bas\r\n\r\n");
    try {
        WriteTextFile(dir.text() + u"/missing/out.txt", u"x");
        FAIL() << "no error for a missing folder";
    } catch (const com::Error &e) {
        EXPECT_NE(e.number(), 0);
        EXPECT_NE(e.description().find(u"missing"), Text::npos); // the file is named
    }
}

TEST(PrintFile, FolderAndNames) {
    EXPECT_EQ(PrintFolder(u"/var/tmp", u"/home/u"), u"/var/tmp/");
    EXPECT_EQ(PrintFolder(u"/var/tmp/", u"/home/u"), u"/var/tmp/");
    EXPECT_EQ(PrintFolder(u"", u"/home/u"), u"/home/u/");
    EXPECT_EQ(PrintFolder(std::nullopt, u"/home/u"), u"/home/u/");
    EXPECT_EQ(PrintFolder(std::nullopt, u"/"), u"/");
    EXPECT_EQ(PrintFileName(u"/t/", 0), u"/t/~QMF0000.TMP");
    EXPECT_EQ(PrintFileName(u"/t/", 10), u"/t/~QMF0010.TMP");
    EXPECT_EQ(PrintFileName(u"/t/", 32767), u"/t/~QMF32767.TMP");
}

TEST(PrintFile, NameInUse) {
    TempFolder dir;
    Touch(dir.path() / "taken");
    fs::create_directory(dir.path() / "folder");
    EXPECT_FALSE(bolNameInUse(dir.text() + u"/free"));
    EXPECT_TRUE(bolNameInUse(dir.text() + u"/taken"));
    EXPECT_TRUE(bolNameInUse(dir.text() + u"/folder"));
    EXPECT_TRUE(bolNameInUse(dir.text() + u"/no-such-folder/free"));
    EXPECT_TRUE(bolNameInUse(dir.text() + u"/taken/free")); // a file where a folder should be
}

TEST(PrintFile, FindsTheFirstFreeCounter) {
    TempFolder dir;
    const Text folder = dir.text() + u"/";
    EXPECT_EQ(FindPrintFileName(folder), folder + u"~QMF0000.TMP");
    Touch(dir.path() / "~QMF0000.TMP");
    EXPECT_EQ(FindPrintFileName(folder), folder + u"~QMF0001.TMP");
    for (int i = 1; i <= 9; ++i)
        Touch(dir.path() / ("~QMF000" + std::to_string(i) + ".TMP"));
    EXPECT_EQ(FindPrintFileName(folder), folder + u"~QMF0010.TMP");

    // Every name taken: the search stops after the largest 16-bit counter.
    std::vector<Text> asked;
    auto allTaken = [&](com::TextView p) {
        asked.emplace_back(p);
        return true;
    };
    EXPECT_EQ(FindPrintFileName(u"/t/", allTaken), std::nullopt);
    ASSERT_EQ(asked.size(), 32768u);
    EXPECT_EQ(asked.back(), u"/t/~QMF32767.TMP");
}

struct LpRecorder {
    std::vector<std::vector<std::string>> calls;
    std::string contents; // the file as lp found it
    bool started = true;
    sys::RunResult operator()(const std::vector<std::string> &argv) {
        calls.push_back(argv);
        if (argv.size() == 2) contents = ReadAll(argv[1]);
        return {started, started ? 0 : -1, started ? 0 : ENOENT};
    }
};

TEST(PrintFile, PrintsThroughATemporaryFile) {
    TempFolder dir;
    for (const std::string &tmp : {dir.path().string(), dir.path().string() + "/"}) {
        SCOPED_TRACE(tmp);
        ScopedTmp env(tmp.c_str());
        LpRecorder lp;
        const PrintResult r = PrintText(U("Sub 関数()\r\n"), std::ref(lp));
        EXPECT_EQ(r.outcome, PrintOutcome::Printed);
        const std::string expected = (dir.path() / "~QMF0000.TMP").string(); // no doubled "/"
        ASSERT_EQ(lp.calls.size(), 1u);
        EXPECT_EQ(lp.calls[0], (std::vector<std::string>{"lp", expected}));
        EXPECT_EQ(lp.contents, "Sub \x8A\xD6\x90\x94()\r\n\r\n");
        EXPECT_EQ(r.tempFile, U(expected));
        EXPECT_FALSE(fs::exists(expected)); // deleted once lp is done
    }
}

TEST(PrintFile, LeavesTakenNamesAlone) {
    TempFolder dir;
    ScopedTmp env(dir.path().c_str());
    std::ofstream(dir.path() / "~QMF0000.TMP") << "someone else's";
    LpRecorder lp;
    EXPECT_EQ(PrintText(u"x", std::ref(lp)).outcome, PrintOutcome::Printed);
    ASSERT_EQ(lp.calls.size(), 1u);
    EXPECT_EQ(lp.calls[0][1], (dir.path() / "~QMF0001.TMP").string());
    EXPECT_EQ(ReadAll(dir.path() / "~QMF0000.TMP"), "someone else's");
}

TEST(PrintFile, DanglingLinkIsNotFollowed) {
    TempFolder dir;
    ScopedTmp env(dir.path().c_str());
    fs::create_symlink(dir.path() / "target", dir.path() / "~QMF0000.TMP");
    LpRecorder lp;
    EXPECT_EQ(PrintText(u"x", std::ref(lp)).outcome, PrintOutcome::Printed);
    EXPECT_FALSE(fs::exists(dir.path() / "target"));
    ASSERT_EQ(lp.calls.size(), 1u);
    EXPECT_EQ(lp.calls[0][1], (dir.path() / "~QMF0001.TMP").string());
}

TEST(PrintFile, FailuresPrintNothing) {
    TempFolder dir;
    {
        ScopedTmp env((dir.path() / "no-such-folder").c_str());
        LpRecorder lp;
        EXPECT_EQ(PrintText(u"x", std::ref(lp)).outcome, PrintOutcome::NoTempFile);
        EXPECT_TRUE(lp.calls.empty());
    }
    {
        ScopedTmp env(dir.path().c_str());
        LpRecorder lp;
        lp.started = false; // no lp on this system
        const PrintResult r = PrintText(u"x", std::ref(lp));
        EXPECT_EQ(r.outcome, PrintOutcome::PrinterMissing);
        EXPECT_FALSE(fs::exists(dir.path() / "~QMF0000.TMP"));
    }
}

TEST(PrintFile, WithoutTmpUsesTheCurrentFolder) {
    TempFolder dir;
    const Text before = sys::CurrentFolder();
    ASSERT_TRUE(sys::SetCurrentFolder(dir.text()));
    ScopedTmp env(nullptr);
    LpRecorder lp;
    EXPECT_EQ(PrintText(u"x", std::ref(lp)).outcome, PrintOutcome::Printed);
    sys::SetCurrentFolder(before);
    ASSERT_EQ(lp.calls.size(), 1u);
    EXPECT_EQ(fs::path(lp.calls[0][1]).parent_path(), dir.path());
}

} // namespace
} // namespace qm::viewer
