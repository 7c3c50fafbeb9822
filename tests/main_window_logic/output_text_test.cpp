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

// Binary mode keeps the line ends as they were written. A file that can't be opened reads as an
// empty string, so a missing file shows up in the comparison.
std::string ReadAll(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OutputText, ListTexts) {
    const std::vector<Text> files{u"a.bas", u"b.bas"};
    EXPECT_EQ(FileListText(files), u"a.bas\r\nb.bas\r\n");
    EXPECT_EQ(FileListText({}), u"");
    // Writing adds one more line end after the text, even when the text already ends with one.
    EXPECT_EQ(OutputFileBytes(FileListText(files)), "a.bas\r\nb.bas\r\n\r\n");
    const std::vector<Text> procs{u"(General)", u"Add"};
    // The file name is the heading and each procedure is indented by four spaces. With no name and
    // no procedures, the heading's line end still remains.
    EXPECT_EQ(ProcListText(u"calc.bas", procs), u"calc.bas\r\n    (General)\r\n    Add\r\n");
    EXPECT_EQ(ProcListText(u"", {}), u"\r\n");
}

TEST(OutputText, FileBytesAreAnsi) {
    // 関数 in Shift-JIS, then the extra line end.
    EXPECT_EQ(OutputFileBytes(U("関数")), "\x8A\xD6\x90\x94\r\n");
    EXPECT_EQ(OutputFileBytes(u""), "\r\n");
}

TEST(OutputText, Utf8FilesKeepEveryCharacter) {
    // The expected literal is split before "al" because a hex escape takes in each hex digit that
    // follows, and the "a" would become part of \xB1. The emoji is a surrogate pair in UTF-16 and
    // must come out as one four-byte sequence. No byte order mark is written.
    EXPECT_EQ(OutputFileBytes(U("関数 señal 😀"), OutputEncoding::Utf8),
              "\xE9\x96\xA2\xE6\x95\xB0 se\xC3\xB1"
              "al \xF0\x9F\x98\x80\r\n");
    EXPECT_EQ(OutputFileBytes(U("señal"), OutputEncoding::Ansi), "se?al\r\n"); // 932 lacks ñ
    // The dialog's second filter is UTF-8; the others (and none) write ANSI.
    const std::pair<int, OutputEncoding> filters[] = {{0, OutputEncoding::Ansi},
                                                      {1, OutputEncoding::Utf8},
                                                      {2, OutputEncoding::Ansi},
                                                      {-1, OutputEncoding::Ansi}};
    // The index counts from 0, so 1 is the second filter.
    for (const auto &[index, encoding] : filters)
        EXPECT_EQ(ExportEncodingOfFilter(index), encoding) << index;
}

TEST(OutputText, ClipboardGetsLineFeeds) {
    const std::pair<Text, Text> cases[] = {
        {u"a\r\nb\r\n", u"a\nb\n"}, {u"a\rb\nc", u"a\nb\nc"}, {u"\r\n\r\n", u"\n\n"}, {u"", u""},
        {u"日本\r\n", u"日本\n"},
    };
    // CR LF, a lone CR and a lone LF each become one line feed. CR LF has to be taken as a pair,
    // or "\r\n\r\n" would give four line feeds instead of two.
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
    // Changed after the table has run, since its rows need the selection "Add". With nothing
    // selected, copying falls back to the whole text.
    panes.selection = u"";
    EXPECT_EQ(CurrentPaneOutput(Pane::Text, OutputUse::Copy, panes), whole);

    // Empty current pane: nothing, even though another pane has content.
    PaneContents emptyProcs{files, u"a.bas", {}, whole, u""};
    // The file name alone does not count as content for the current pane. PaneOutput makes no such
    // check, so the last line of this test gets the heading from the same contents.
    EXPECT_EQ(CurrentPaneOutput(Pane::ProcList, OutputUse::Export, emptyProcs), std::nullopt);
    PaneContents emptyText{files, u"a.bas", procs, u"", u""};
    EXPECT_EQ(CurrentPaneOutput(Pane::Text, OutputUse::Print, emptyText), std::nullopt);
    EXPECT_EQ(CurrentPaneOutput(Pane::FileList, OutputUse::Export, PaneContents{}), std::nullopt);
    // The pop-up commands act on their own pane.
    EXPECT_EQ(PaneOutput(Pane::ProcList, OutputUse::Export, emptyProcs), u"a.bas\r\n");
}

// Folder and extension are dropped, with either kind of separator, and the text pane joins file
// and procedure with an underscore. "a%b.bas" with "x/y" becomes "a%25b_x%2Fy.txt", so a slash in
// a name can't lead into another folder. When no usable part is left, as with " .. ", the result
// is "*.txt".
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
    // The limit counts UTF-8 bytes, not characters: this letter takes three, so 300 of them need
    // 900. The name has to be cut before the extension is added, or ".txt" would be lost.
    EXPECT_LE(com::ToUtf8(longName).size(), 255u);
    EXPECT_TRUE(longName.ends_with(u".txt"));
}

TEST(OutputText, WriteTextFileReplacesAndReportsFailure) {
    TempFolder dir;
    const Text path = dir.text() + u"/out.txt";
    // The temporary stream closes at the end of this statement, so the old content is on disk
    // before the write. Being longer than the new text, it would leave a tail behind if the file
    // were not emptied first.
    std::ofstream(dir.path() / "out.txt") << "an older and longer content";
    WriteTextFile(path, u"a.bas\r\n");
    EXPECT_EQ(ReadAll(dir.path() / "out.txt"), "a.bas\r\n\r\n");
    try {
        // Writing does not create the folder. The failure must arrive as a com::Error with a
        // number other than 0 and a description that contains the path.
        WriteTextFile(dir.text() + u"/missing/out.txt", u"x");
        FAIL() << "no error for a missing folder";
    } catch (const com::Error &e) {
        EXPECT_NE(e.number(), 0);
        EXPECT_NE(e.description().find(u"missing"), Text::npos); // the file is named
    }
}

} // namespace
} // namespace qm::viewer
