// Where each record stands in its file: the first line and the line count the
// cut hands on, and the record's by-name members over a real file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_common/module_scanner.h"
#include "platform/system/codepage.h"
#include "tests/engine_vb/vb_test_support.h"

namespace {

using namespace qm::engine;
using vbtest::Utf8;

struct Placed {
    std::string name;
    int32_t line, lines;
    // Lets whole vectors be compared at once, so the order of the records is checked along with
    // their places.
    friend bool operator==(const Placed &, const Placed &) = default;
};

std::ostream &operator<<(std::ostream &os, const Placed &p) {
    return os << "{" << p.name << ", " << p.line << ", " << p.lines << "}";
}

// The lines are kept without end marks so that one case can be joined with each kind of mark and
// still expect the same places.
struct ModuleCase {
    const char *what;
    const AnalyzerKind *kind;
    std::vector<std::string> lines; // Shift-JIS bytes, without end marks
    std::vector<Placed> records;    // "(General)" last
};

const std::vector<ModuleCase> &Cases() {
    static const std::vector<ModuleCase> cases = {
        {"form with a design block",
         &kinds::kVBForm,
         {"VERSION 4.00", "Begin VB.Form Form1", "   Caption = \"x\"", "End",
          "Attribute VB_Name = \"Form1\"", "Option Explicit", "Dim n As Long", "",
          "Private Sub Form_Load()", "    n = 1", "End Sub"},
         {{"Form_Load", 9, 3}, {"(General)", 6, 3}}},
        {"comments and directives above heads are the record's first lines",
         &kinds::kVBModule,
         {"Attribute VB_Name = \"M\"", "Option Explicit", "", "' adds", "' two numbers",
          "Function Add(a, b)", "    Add = a + b", "End Function", "", "#If Win32 Then",
          "Sub Main()", "End Sub"},
         {{"Add", 4, 5}, {"Main", 10, 3}, {"(General)", 2, 2}}},
        {"every line taken: an empty \"(General)\" has no place",
         &kinds::kVBModule,
         {"Sub A()", "End Sub", "#If Win32 Then", "Sub B()", "End Sub"},
         {{"A", 1, 2}, {"B", 3, 3}, {"(General)", 0, 0}}},
        {"Shift-JIS lines count as one line each",
         &kinds::kVBClass,
         {"' \x8D\x87\x8C\x76", "Public Property Get \x8D\x87\x8C\x76() As Long", "End Property",
          "", "Dim \x96\xBC\x91\x4F As String"},
         {{"\xE5\x90\x88\xE8\xA8\x88", 1, 3}, {"(General)", 4, 2}}},
        {"no declarations: the first free run after the first procedure",
         &kinds::kVBModule,
         {"Sub A()", "End Sub", "", "", "Sub B()", "End Sub", ""},
         {{"A", 1, 2}, {"B", 5, 2}, {"(General)", 3, 2}}},
        {"a procedure without its end runs to the last line",
         &kinds::kVBModule,
         {"Dim x", "Sub A()", "  x = 1", "", "Sub B()"},
         {{"A", 2, 4}, {"(General)", 1, 1}}},
        {"an empty file is one empty line", &kinds::kExcelModule, {""}, {{"(General)", 1, 1}}},
    };
    return cases;
}

// Puts the mark between lines and none after the last. A single empty line therefore gives empty
// bytes, and a case whose last line is empty ends in a mark.
std::string Joined(const std::vector<std::string> &lines, std::string_view mark) {
    std::string s;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i) s += mark;
        s += lines[i];
    }
    return s;
}

// Each record's text must be exactly the file's lines at its place.
void ExpectTextAtPlace(const std::vector<qm::com::Text> &fileLines, const Placed &p,
                       const qm::com::Text &text) {
    qm::com::Text want;
    for (int32_t k = 0; k < p.lines; ++k)
        want += fileLines.at(static_cast<size_t>(p.line - 1 + k)) + u"\r\n";
    EXPECT_EQ(Utf8(text), Utf8(want)) << p;
}

TEST(LinePlace, EveryRecordKnowsItsLinesWhateverTheEndMarks) {
    for (const ModuleCase &c : Cases()) {
        // Decoded once per case from code page 932. The same lines are the input of the line-based
        // cut and the yardstick for the text of both cuts.
        std::vector<qm::com::Text> decoded;
        for (const std::string &l : c.lines)
            decoded.push_back(qm::sys::Decode(l, 932));
        for (const char *mark : {"\r\n", "\n", "\r"}) {
            // Names the case and mark in a failure. A mark starting with CR is CRLF if a second
            // character follows, and CR alone if the terminator does.
            SCOPED_TRACE(std::string(c.what) + (mark[0] == '\n' ? " LF"
                                                : mark[1]       ? " CRLF"
                                                                : " CR"));
            const std::string bytes = Joined(c.lines, mark);
            std::vector<Placed> viaBytes, viaLines;
            // Makes a sink that writes into the given vector. It holds references to that vector
            // and to decoded, so both must outlive the cut that calls it.
            auto collect = [&decoded](std::vector<Placed> &out) {
                return [&out, &decoded](qm::com::Text name, qm::com::ProcKind, qm::com::Text text,
                                        RecordPlace place) {
                    // Stored before the text check, so that back() is the place of the record
                    // being checked.
                    out.push_back({Utf8(name), place.firstLine, place.lineCount});
                    ExpectTextAtPlace(decoded, out.back(), text);
                };
            };
            // The same module goes in once as raw bytes, where the cut must find the line ends
            // itself, and once as lines already split and decoded. Both routes must hand on the
            // same records.
            CutModuleBytes(bytes, *c.kind, u"T", PlacedRecordSink(collect(viaBytes)));
            CutModuleLines(decoded, *c.kind, u"T", PlacedRecordSink(collect(viaLines)));
            EXPECT_EQ(viaBytes, c.records);
            EXPECT_EQ(viaLines, c.records);
        }
    }
}

TEST(LinePlace, RecordMembersByName) {
    vbtest::TempFolder dir;
    const ModuleCase &form = Cases()[0];
    // Unlike the joined bytes above, the file also ends in a mark. Form_Load still ends at its End
    // Sub, so the expected places hold unchanged.
    const auto path = dir.Write("Form1.frm", Joined(form.lines, "\r\n") + "\r\n");
    vbtest::Ref<vbtest::Object> analyzer = vbtest::AnalyzerFor("AddForm", path);
    qm::com::Call(analyzer, "Analyze");
    ASSERT_EQ(qm::com::Call(analyzer, "ProceduresCount").lng(), 2);
    for (int32_t i = 1; i <= 2; ++i) {
        // Procedures counts from 1, the expected records from 0; "(General)" comes last in both.
        const Placed &want = form.records[static_cast<size_t>(i - 1)];
        auto r = qm::com::Call(analyzer, "Procedures", {vbtest::Variant(i)}).object();
        EXPECT_EQ(qm::com::Get(r, "LineNumber").lng(), want.line);
        EXPECT_EQ(qm::com::Get(r, "LineCount").lng(), want.lines);
        // "(General)" answers the file line of each of its own lines.
        for (int32_t k = 1; k <= want.lines; ++k)
            EXPECT_EQ(qm::com::Call(r, "FileLine", {vbtest::Variant(k)}).lng(), want.line + k - 1);
        for (int32_t outside : {0, want.lines + 1})
            vbtest::ExpectRaises([&] { qm::com::Call(r, "FileLine", {vbtest::Variant(outside)}); },
                                 {qm::com::err::kSubscript, u"CProcedure!FileLine", {}});
    }
    // A record made by hand has no place.
    auto blank = qm::com::Call(analyzer, "Procedures", {vbtest::Variant(int32_t{0})}).object();
    EXPECT_EQ(qm::com::Get(blank, "LineNumber").lng(), 0);
    EXPECT_EQ(qm::com::Get(blank, "LineCount").lng(), 0);
}

} // namespace
