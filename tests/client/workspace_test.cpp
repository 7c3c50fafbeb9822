// The workspace an editor's language server reads: columns in the editor's units, the
// documents' text under edits, the folder's projects and loose files, and the answers
// on them (outline, definitions, what the reading finds, renames).
#include "client/workspace/workspace.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "client/workspace/code_navigation.h"
#include "client/workspace/document_text.h"
#include "client/workspace/text_units.h"
#include "platform/com/registry.h"
#include "tests/00_support/test_support.h"
#include "tests/00_support/xls_writer.h"

namespace qm::client {
namespace {

using testing::TempFolder;

TEST(TextUnitsTest, ColumnsInEachEncoding) {
    // a, e-acute (2 UTF-8 bytes), a clef outside the BMP (a surrogate pair, 4 bytes), b.
    const com::Text line = u"a\u00e9\U0001D11Eb";
    struct Row {
        PositionEncoding enc;
        uint32_t columns[5]; // of the UTF-16 offsets 0, 1, 2, 4, 5
    };
    const Row rows[] = {{PositionEncoding::Utf16, {0, 1, 2, 4, 5}},
                        {PositionEncoding::Utf8, {0, 1, 3, 7, 8}},
                        {PositionEncoding::Utf32, {0, 1, 2, 3, 4}}};
    const size_t offsets[] = {0, 1, 2, 4, 5};
    for (const Row &r : rows)
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(ColumnOf(line, offsets[i], r.enc), r.columns[i]) << i;
            EXPECT_EQ(OffsetOf(line, r.columns[i], r.enc), offsets[i]) << i;
        }
    // Inside a character: its start; past the end: the end.
    EXPECT_EQ(OffsetOf(line, 2, PositionEncoding::Utf8), 1u);
    EXPECT_EQ(OffsetOf(line, 5, PositionEncoding::Utf8), 2u);
    EXPECT_EQ(OffsetOf(line, 3, PositionEncoding::Utf16), 2u);
    EXPECT_EQ(OffsetOf(line, 99, PositionEncoding::Utf32), 5u);
    EXPECT_EQ(UnitsOf(line, 2, 2, PositionEncoding::Utf8), 4u);
}

TEST(DocumentTextTest, EditsAndLinesAsTheEnginesReadThem) {
    struct Row {
        const char16_t *text;
        TextRange range;
        const char16_t *insert;
        const char16_t *after;
        std::vector<com::Text> lines;
    };
    const Row rows[] = {
        {u"a\r\nb", {{0, 1}, {0, 1}}, u"x", u"ax\r\nb", {u"ax", u"b"}},
        // A lone CR and a lone LF end lines too; an edit across them joins lines.
        {u"a\rb\nc", {{0, 1}, {2, 0}}, u"", u"ac", {u"ac"}},
        // An LF put after a CR makes one line end, not two.
        {u"a\rb", {{1, 0}, {1, 0}}, u"\n", u"a\r\nb", {u"a", u"b"}},
        // Past the last line and past a line's end: the text's end.
        {u"ab\r\n", {{7, 3}, {9, 0}}, u"c", u"ab\r\nc", {u"ab", u"c"}},
        {u"ab", {{0, 9}, {0, 9}}, u"!", u"ab!", {u"ab!"}},
        // A last line end gives the engines no empty line after it; an empty text none.
        {u"x", {{0, 0}, {0, 1}}, u"", u"", {}},
        {u"x", {{0, 1}, {0, 1}}, u"\r\n\r\n", u"x\r\n\r\n", {u"x", u""}},
    };
    for (const Row &r : rows) {
        DocumentText doc{com::Text(r.text)};
        doc.Replace(r.range, r.insert);
        EXPECT_EQ(doc.Text(), r.after) << com::ToUtf8(r.text);
        EXPECT_EQ(doc.ModuleLines(), r.lines) << com::ToUtf8(r.text);
    }
}

class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(com::ProgramFolder() + "/libZel_VB.so"))
            GTEST_SKIP() << "libZel_VB.so not built";
    }
    FileId File(const std::string &rel) const {
        const std::optional<FileId> f = ws_.FindFile((dir_ / rel).string());
        EXPECT_TRUE(f) << rel;
        return f.value_or(0);
    }
    std::string NameAt(const FileRange &r) const {
        const std::span<const com::Text> lines = ws_.Lines(r.file);
        return com::ToUtf8(com::TextView(lines[r.range.start.line])
                               .substr(r.range.start.col, r.range.end.col - r.range.start.col));
    }
    std::string FileName(FileId f) const {
        return std::filesystem::path(ws_.File(f).path).filename().string();
    }

    TempFolder dir_;
    testing::RecordingMessages messages_;
    Workspace ws_{messages_};
};

constexpr char kUtil[] = "Attribute VB_Name = \"Util\"\r\n"
                         "' Writes a line.\r\n"
                         "Public Sub Log(ByVal s As String)\r\n"
                         "    Debug.Print s\r\n"
                         "End Sub\r\n";
constexpr char kMain[] = "Attribute VB_Name = \"Start\"\r\n"
                         "Sub Main()\r\n"
                         "    Util.Log \"go\"\r\n"
                         "    Log \"again\"\r\n"
                         "End Sub\r\n";

TEST_F(WorkspaceTest, ProjectsGroupsWorkbooksAndLooseFiles) {
    dir_.Write("app/App.vbp", "Module=Util; Util.bas\r\nModule=Start; main.bas\r\n");
    dir_.Write("app/Util.bas", kUtil);
    dir_.Write("app/main.bas", kMain);
    dir_.Write("G.vbg", "VBGROUP 5.0\r\nStartupProject=app/App.vbp\r\n");
    dir_.Write("loose/Extra.bas", "Attribute VB_Name = \"Extra\"\r\nSub Go()\r\nEnd Sub\r\n");
    dir_.Write("loose/paper.cls", "\\NeedsTeXFormat{LaTeX2e}\n\\ProvidesClass{paper}\n");
    dir_.Write(".git/Hidden.bas", "Sub Hidden()\r\nEnd Sub\r\n");
    test::Workbook wb;
    wb.modules.push_back(test::StandardModule(
        u"Module1", u"Sub Macro1()\r\n    Helper\r\nEnd Sub\r\nSub Helper()\r\nEnd Sub\r\n"));
    test::WriteXls((dir_ / "Book.xls").string(), wb);

    ws_.Load(dir_.path().string());
    // The group's member is read once, through the group; the workbook; the loose files.
    ASSERT_EQ(ws_.ProjectCount(), 3u);
    EXPECT_EQ(ws_.Project(0).kind, ProjectKind::VbProject);
    EXPECT_EQ(ws_.Project(0).index.ModuleCount(), 2u);
    EXPECT_EQ(ws_.Project(1).kind, ProjectKind::Workbook);
    EXPECT_EQ(ws_.Project(2).kind, ProjectKind::LooseFiles);
    EXPECT_EQ(ws_.Project(2).index.ModuleCount(), 1u); // no TeX class, nothing hidden
    const std::optional<FileId> module1 =
        ws_.FindWorkbookModule((dir_ / "Book.xls").string(), u"module1");
    ASSERT_TRUE(module1);
    EXPECT_TRUE(ws_.File(*module1).ReadOnly());

    // Definitions reach across the project's modules and inside the workbook.
    const std::vector<FileRange> d = Definitions(ws_, File("app/main.bas"), {2, 10});
    ASSERT_EQ(d.size(), 1u);
    EXPECT_EQ(FileName(d[0].file), "Util.bas");
    EXPECT_EQ(NameAt(d[0]), "Log");
    const std::vector<FileRange> h = Definitions(ws_, *module1, {1, 5});
    ASSERT_EQ(h.size(), 1u);
    EXPECT_EQ(h[0].file, *module1);
    EXPECT_EQ(h[0].range.start.line, 3u);

    // The go-to box's matching over every project, its procedures and public names.
    const std::vector<FoundSymbol> found = FindWorkspaceSymbols(ws_, u"hlp", 10);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(found[0].name, u"Helper");
    EXPECT_EQ(found[0].container, u"Module1");
}

TEST_F(WorkspaceTest, DocumentsChangeOneModuleWithoutReadingTheProjectAgain) {
    dir_.Write("App.vbp", "Module=Util; Util.bas\r\nModule=Start; main.bas\r\n");
    dir_.Write("Util.bas", kUtil);
    dir_.Write("main.bas", kMain);
    ws_.Load(dir_.path().string());
    const FileId util = File("Util.bas"), main = File("main.bas");
    EXPECT_EQ(References(ws_, util, {2, 12}, false).size(), 2u);

    // The editor renames the procedure in its text only: the calls no longer reach it.
    ws_.OpenDocument(ws_.File(util).path, com::FromUtf8(kUtil), 1);
    ws_.ChangeDocument(util, {{TextRange{{2, 11}, {2, 14}}, u"Write"}}, 2);
    EXPECT_TRUE(References(ws_, util, {2, 12}, false).empty());
    EXPECT_EQ(ws_.Project(0).index.LastResolvedCount(), 2u); // the two modules, no reading
    // In UTF-8 units: a Japanese comment before the name moves its column.
    ws_.ChangeDocument(main, {{std::nullopt, u"x"}}, 3); // not open: nothing happens
    EXPECT_EQ(Definitions(ws_, main, {3, 5}).size(), 0u);

    // Closing without saving gives the file's text back.
    ws_.CloseDocument(util);
    EXPECT_EQ(References(ws_, util, {2, 12}, false).size(), 2u);

    // A module file no project names joins the loose files while it is open.
    const std::string added = (dir_ / "New.bas").string();
    const std::optional<FileId> f = ws_.OpenDocument(
        added, u"Attribute VB_Name = \"New\"\r\n' 日本語\r\nSub A()\r\n    A\r\nEnd Sub\r\n", 1);
    ASSERT_TRUE(f);
    ws_.ChangeDocument(*f, {{TextRange{{1, 0}, {1, 11}}, u"'x"}}, 2, PositionEncoding::Utf8);
    EXPECT_EQ(ws_.Lines(*f)[1], u"'x");
    EXPECT_EQ(References(ws_, *f, {2, 4}, true).size(), 2u);
}

TEST_F(WorkspaceTest, FilesChangedOutsideTheEditor) {
    dir_.Write("A.bas", "Attribute VB_Name = \"A\"\r\nSub One()\r\nEnd Sub\r\n");
    ws_.Load(dir_.path().string());
    ASSERT_EQ(ws_.ProjectCount(), 1u);
    dir_.Write("B.bas", "Attribute VB_Name = \"B\"\r\nSub Two()\r\n    One\r\nEnd Sub\r\n");
    ws_.FileChangedOnDisk((dir_ / "B.bas").string(), DiskChange::Created);
    EXPECT_EQ(References(ws_, File("A.bas"), {1, 4}, false).size(), 1u);
    std::filesystem::remove(dir_ / "B.bas");
    ws_.FileChangedOnDisk((dir_ / "B.bas").string(), DiskChange::Deleted);
    EXPECT_TRUE(References(ws_, File("A.bas"), {1, 4}, false).empty());
    EXPECT_EQ(ws_.Project(0).index.ModuleCount(), 1u);
    // A project file that appears reads the folder anew.
    dir_.Write("P.vbp", "Module=A; A.bas\r\n");
    const uint64_t before = ws_.Generation();
    ws_.FileChangedOnDisk((dir_ / "P.vbp").string(), DiskChange::Created);
    EXPECT_EQ(ws_.Generation(), before + 1);
    EXPECT_EQ(ws_.Project(0).kind, ProjectKind::VbProject);
}

TEST_F(WorkspaceTest, TheOutlineOfTheSampleClass) {
    ws_.Load(std::string(QM_SOURCE_DIR) + "/examples/sample");
    const std::optional<FileId> f =
        ws_.FindFile(std::string(QM_SOURCE_DIR) + "/examples/sample/CItem.cls");
    ASSERT_TRUE(f);
    const std::vector<OutlineItem> items = Outline(ws_, *f);
    std::vector<std::string> names;
    for (const OutlineItem &i : items)
        names.push_back(com::ToUtf8(i.name + u" " + i.detail));
    EXPECT_EQ(names,
              (std::vector<std::string>{"mstrName Private Dim", "mlngCount Private Dim",
                                        "Name Public Property Get", "Name Public Property Let",
                                        "Count Public Property Get", "Count Public Property Let",
                                        "strLabel Public Function", "bolParse Public Function"}));
    // From the comment above the head (line 14 of the file) to End Property; the name.
    EXPECT_EQ(items[2].range, (TextRange{{13, 0}, {16, 12}}));
    EXPECT_EQ(items[2].selection, (TextRange{{14, 20}, {14, 24}}));
    EXPECT_EQ(items[2].kind, CodeKind::PropertyGet);
    EXPECT_TRUE(items[2].classMember);

    // Tokens come in text order and never overlap.
    const std::vector<CodeToken> tokens = CodeTokens(ws_, *f);
    ASSERT_FALSE(tokens.empty());
    for (size_t i = 1; i < tokens.size(); ++i) {
        const CodeToken &a = tokens[i - 1], &b = tokens[i];
        EXPECT_TRUE(a.line < b.line || (a.line == b.line && a.col + a.length <= b.col)) << i;
    }
}

struct FindingRow {
    const char *name;
    const char *text;
    std::vector<std::pair<uint32_t, FindingSeverity>> found; // 0-based lines
};

TEST_F(WorkspaceTest, WhatTheReadingFinds) {
    const FindingRow rows[] = {
        {"Ended.bas", "Sub A()\r\nEnd Sub\r\n", {}},
        // The cut reads the rest of the module as Open's: B is no record of its own.
        {"Open.bas",
         "Sub Open()\r\n    x = 1\r\nSub B()\r\nEnd Sub\r\n",
         {{0, FindingSeverity::Error}}},
        {"Last.bas",
         "Sub A()\r\nEnd Sub\r\n' c\r\nFunction F()\r\n",
         {{3, FindingSeverity::Error}}},
        // A head without "(": the engine stops there with error 5.
        {"Stop.bas", "Sub A()\r\nEnd Sub\r\nSub B\r\nEnd Sub\r\n", {{2, FindingSeverity::Error}}},
        {"Prop.cls",
         "Property Let P(v)\r\nEnd Property\r\nProperty Get Q()\r\nEnd Property\r\n",
         {{0, FindingSeverity::Warning}}},
        {"Form.frm",
         "VERSION 5.00\r\nBegin VB.Form F\r\n   Begin VB.CommandButton C\r\n   End\r\n"
         "Sub A()\r\nEnd Sub\r\n",
         {{1, FindingSeverity::Error}}},
    };
    for (const FindingRow &r : rows)
        dir_.Write(r.name, r.text);
    ws_.Load(dir_.path().string());
    for (const FindingRow &r : rows) {
        std::vector<std::pair<uint32_t, FindingSeverity>> got;
        for (const Finding &f : Findings(ws_, File(r.name))) {
            got.emplace_back(f.range.start.line, f.severity);
            EXPECT_FALSE(f.message.empty());
        }
        EXPECT_EQ(got, r.found) << r.name;
    }
    const std::vector<Finding> stop = Findings(ws_, File("Stop.bas"));
    ASSERT_EQ(stop.size(), 1u);
    EXPECT_EQ(stop[0].number, 5); // the engine's own error and words
    EXPECT_EQ(stop[0].message, u"プロシージャの呼び出し、または引数が不正です。");
}

TEST_F(WorkspaceTest, RenamesOnlyWhatTheIndexResolved) {
    dir_.Write("App.vbp", "Module=M; M.bas\r\nClass=C; C.cls\r\nForm=F.frm\r\n");
    dir_.Write("M.bas", "Attribute VB_Name = \"M\"\r\n"
                        "Public Total As Long\r\n"
                        "Public Function Twice(ByVal n As Long) As Long\r\n"
                        "    Dim k As Long\r\n"
                        "    k = n * 2\r\n"
                        "    Total = Total + k\r\n"
                        "    Twice = k\r\n"
                        "End Function\r\n"
                        "Sub Uses(o As Object, c As C)\r\n"
                        "    o.Value = 1\r\n"
                        "    c.Count = Twice(2)\r\n"
                        "End Sub\r\n"
                        "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\r\n");
    dir_.Write("C.cls",
               "VERSION 1.0 CLASS\r\nAttribute VB_Name = \"C\"\r\n"
               "Private mValue As Long\r\n"
               "Public Property Get Count() As Long\r\n    Count = mValue\r\nEnd Property\r\n"
               "Public Property Let Count(ByVal v As Long)\r\n    mValue = v\r\nEnd Property\r\n"
               "Public Property Get Value() As Long\r\nEnd Property\r\n");
    dir_.Write("F.frm", "VERSION 5.00\r\nBegin VB.Form F\r\n   Begin VB.CommandButton cmdGo\r\n"
                        "   End\r\nEnd\r\nAttribute VB_Name = \"F\"\r\n"
                        "Private Sub cmdGo_Click()\r\n    M.Twice 1\r\nEnd Sub\r\n");
    ws_.Load(dir_.path().string());
    const FileId m = File("M.bas"), c = File("C.cls"), f = File("F.frm");

    // A property: both procedures' heads, the return value inside Get, the use in M.
    RenamePlan p = PlanRename(ws_, c, {3, 22}, u"Amount");
    EXPECT_TRUE(p.refusal.empty()) << com::ToUtf8(p.refusal);
    EXPECT_EQ(p.spelling, u"Count");
    std::vector<std::string> places;
    for (const RenameEdit &e : p.edits)
        places.push_back(FileName(e.file) + ":" + std::to_string(e.range.start.line));
    EXPECT_EQ(places, (std::vector<std::string>{"M.bas:10", "C.cls:3", "C.cls:4", "C.cls:6"}));

    // A function: across modules, the form's qualified call too.
    p = PlanRename(ws_, m, {2, 17}, u"Double2");
    EXPECT_TRUE(p.refusal.empty()) << com::ToUtf8(p.refusal);
    EXPECT_EQ(p.edits.size(), 4u);

    struct Refused {
        FileId file;
        TextPos pos;
        const char16_t *newName;
    };
    const Refused refused[] = {
        {c, {9, 22}, u"Worth"},  // o.Value: an Object's member, not resolved
        {f, {6, 14}, u"Go"},     // an event handler
        {m, {12, 26}, u"Ticks"}, // a Declare without Alias
        {m, {3, 8}, u"Total"},   // the local would hide the module's Total
        {m, {2, 17}, u"Sub"},    // a reserved word
        {m, {2, 17}, u"2x"},     // no VB name
        {m, {0, 0}, u"Other"},   // nothing there
    };
    for (const Refused &r : refused)
        EXPECT_FALSE(PlanRename(ws_, r.file, r.pos, r.newName).refusal.empty())
            << com::ToUtf8(r.newName);
    // A local: its module only.
    p = PlanRename(ws_, m, {3, 8}, u"twiceN");
    EXPECT_TRUE(p.refusal.empty()) << com::ToUtf8(p.refusal);
    EXPECT_EQ(p.edits.size(), 4u);
}

} // namespace
} // namespace qm::client
