// The module text scanner, called directly: the state machine, the head
// keywords and the agreement of the byte path with the decoded-lines path.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_common/module_analyzer.h"
#include "engine_common/module_scanner.h"
#include "platform/com/error.h"
#include "platform/system/codepage.h"
#include "platform/system/file_read.h"
#include "platform/system/lines.h"
#include "tests/engine_vb/vb_test_support.h"

namespace {

using namespace qm::engine;
using vbtest::Args;
using vbtest::U;
using vbtest::Utf8;
using vbtest::Variant;

// One record flattened to plain values: the kind as its number, name and text as UTF-8. The
// defaulted comparison takes in all four members, so a single missing or extra line end in the
// text fails a test.
struct Cut {
    std::string name;
    int32_t type;
    bool isStatic;
    std::string text;
    friend bool operator==(const Cut &, const Cut &) = default;
};

// Lets a failed expectation print the record itself. The text goes out raw, so its line ends break
// the message where they broke the module.
std::ostream &operator<<(std::ostream &os, const Cut &c) {
    return os << "{" << c.name << ", " << c.type << ", " << c.isStatic << ", \"" << c.text << "\"}";
}

// Builds the sink that appends each record to the vector, converting name and text to UTF-8 copies
// on the way. The sink keeps a reference to the vector, which must outlive it. Because records are
// appended as they arrive, comparing whole vectors also checks their order.
RecordSink Collect(std::vector<Cut> &out) {
    return [&out](Text name, qm::com::ProcKind kind, Text text) {
        out.push_back({Utf8(name), kind.code(), kind.IsStatic(), Utf8(text)});
    };
}

// The decoded-lines path: each string is one line without its line end, and the cut itself puts CR
// LF after every line it keeps. An empty string is therefore a blank line, while an empty vector
// would be a module of no lines at all.
std::vector<Cut> CutLines(const AnalyzerKind &kind, const std::vector<std::string> &lines) {
    std::vector<Text> t;
    for (const auto &l : lines)
        t.push_back(U(l));
    std::vector<Cut> out;
    CutModuleLines(t, kind, u"T!Analyze", Collect(out));
    return out;
}

// The byte path: the module goes in as raw bytes and the cut finds line ends and decodes by
// itself. Its result has the same form as that of CutLines, so the two can be compared directly.
std::vector<Cut> CutBytes(const AnalyzerKind &kind, std::string_view bytes) {
    std::vector<Cut> out;
    CutModuleBytes(bytes, kind, u"T!Analyze", Collect(out));
    return out;
}

// Heads as they stand in modules, each written out with the record it must give
// (kind code, name as written, static or not) and the line that closes it.
struct HeadCase {
    // Plain ASCII in every row, so an offset counted in UTF-16 units by the matcher can be used on
    // this byte string as well.
    const char *line;
    // Written in varying case in the table, to show that the closing line is matched without
    // regard to case.
    const char *end;
    const char *name;
    // Codes run in groups of four: Sub from 1, Function from 5, Property Get from 9, Let from 13,
    // Set from 17. Within a group the plain, Public and Friend forms add 0, Static adds 1, Private
    // adds 2 and Private Static adds 3. So Private Static Property Let is 13 + 3 = 16.
    int32_t code;
    // Agrees with the code in every row: even codes are the static forms, odd codes the others.
    bool isStatic;
};

// Between them the rows reach each code from 1 to 20. A new row has to keep the code, the static
// flag and the closing line in step with its head, as nothing derives one from another.
const HeadCase kHeadCases[] = {
    {"Sub Main()", "End Sub", "Main", 1, false},
    {"Public Sub Form_Load ()", "END SUB", "Form_Load", 1, false},
    {"friend sub Refresh(ByVal n As Long)", "end sub", "Refresh", 1, false},
    {"Static Sub Tick()", "End Sub", "Tick", 2, true},
    {"PUBLIC STATIC SUB Count_Up \t(x)", "End Sub", "Count_Up", 2, true},
    {"Friend Static Sub Keep()", "End Sub", "Keep", 2, true},
    {"Private Sub cmdOK_Click()", "End Sub", "cmdOK_Click", 3, false},
    {"pRiVaTe StAtIc SuB Hold()", "End Sub", "Hold", 4, true},
    {"Function Sum(a, b)", "End Function", "Sum", 5, false},
    {"Public Function GetName() As String", "End Function", "GetName", 5, false},
    {"Friend Function Make() As Object", "End Function", "Make", 5, false},
    {"static function Seed()", "END FUNCTION", "Seed", 6, true},
    {"Public Static Function Nxt()", "End Function", "Nxt", 6, true},
    {"Friend Static Function Memo()", "End Function", "Memo", 6, true},
    {"Private Function IsOpen() As Boolean", "End Function", "IsOpen", 7, false},
    {"Private Static Function Cache()", "End Function", "Cache", 8, true},
    {"Property Get Value() As Variant", "End Property", "Value", 9, false},
    {"Public Property Get Count() As Long", "End Property", "Count", 9, false},
    {"Friend Property Get Owner()", "End Property", "Owner", 9, false},
    {"Static Property Get Last()", "End Property", "Last", 10, true},
    {"Private Property Get mItem(i)", "End Property", "mItem", 11, false},
    {"PRIVATE STATIC PROPERTY GET Held()", "End Property", "Held", 12, true},
    {"Public Property Let Value(v)", "End Property", "Value", 13, false},
    {"Friend Static Property Let Total(v)", "End Property", "Total", 14, true},
    {"private property let Caption(s As String)", "end property", "Caption", 15, false},
    {"Private Static Property Let Step_(v)", "End Property", "Step_", 16, true},
    {"Property Set Font(f As Object)", "End Property", "Font", 17, false},
    {"Public Static Property Set Parent(p)", "End Property", "Parent", 18, true},
    {"Private Property Set Link(o)", "End Property", "Link", 19, false},
    {"Private Static Property Set Pool(o)", "End Property", "Pool", 20, true},
};

// Each head is tried twice: as a whole three-line module through every analyzer kind, then alone
// through MatchHead. The first shows that recognising a head does not depend on the kind, the
// second that the matcher agrees with the cut.
TEST(HeadKeywords, EachHeadGivesItsKindNameAndStatic) {
    for (const HeadCase &c : kHeadCases) {
        SCOPED_TRACE(c.line);
        // The expected text has CR LF after all three lines although the lines are passed without
        // line ends, since the cut adds them.
        const std::string text = std::string(c.line) + "\r\n  body\r\n" + c.end + "\r\n";
        for (const AnalyzerKind *kind : kinds::kAll) {
            const auto cuts = CutLines(*kind, {c.line, "  body", c.end});
            // An assertion rather than an expectation, because the next lines index both records
            // and must not run on a shorter vector.
            ASSERT_EQ(cuts.size(), 2u) << kind->className;
            EXPECT_EQ(cuts[0], (Cut{c.name, c.code, c.isStatic, text})) << kind->className;
            // The closing "(General)" record comes even when the procedure has taken every line;
            // its text is then empty.
            EXPECT_EQ(cuts[1], (Cut{"(General)", 0, false, ""}));
        }

        HeadMatch m;
        // The flags say which families of head may match. Both are passed here because the table
        // mixes Sub and Function heads with property heads.
        ASSERT_TRUE(MatchHead(U(c.line), kRecSubFunction | kRecProperties, m));
        EXPECT_EQ(m.kind.code(), c.code);
        // The keyword length is also the offset at which the name starts: for "Sub Main()" it is
        // 4, leaving "Main()". Searching backwards from position 0 can only match at the very
        // start, so the result 0 means that the rest begins with the name.
        EXPECT_EQ(std::string(c.line).substr(m.keywordLength).rfind(c.name, 0), 0u);
    }
}

// Keywords must stand in their fixed order with exactly one blank between them, and a procedure
// word must follow. A doubled blank, a missing one, a swapped modifier, a comment or a Declare
// statement each make the line an ordinary one. The full-width space U+3000 does not count as
// indentation.
TEST(HeadKeywords, NearMissesAreNoHeads) {
    for (const char *line :
         {"Private  Sub A()", "SubA()", "Sub", "Friend  Sub A()", "FriendSub A()",
          "Private Friend Sub A()", "Static Private Sub A()", "Property A()", "Public Property A()",
          "'Sub A()", "Rem Sub A()", "Private Static Get A()", "\u3000Sub A()",
          "Private Declare Function A Lib \"k\" ()"}) {
        HeadMatch m;
        // The mask has its low sixteen bits set, so that a refusal comes from the text of the line
        // and not from a family left out of the flags.
        EXPECT_FALSE(MatchHead(U(line), 0xFFFF, m)) << line;
    }
}

// Indentation may be any mix of blanks and tabs, unlike the gaps between keywords, which allow a
// single blank.
TEST(HeadKeywords, LeadingBlanksAndTabsArePassedOver) {
    for (const char *indent : {" ", "    ", "\t", "\t \t"}) {
        HeadMatch m;
        const std::string line = std::string(indent) + "Friend Static Function F()";
        ASSERT_TRUE(MatchHead(U(line), kRecSubFunction, m)) << line;
        EXPECT_EQ(m.kind.code(), 6);
        // The length includes the indentation, so it is an offset into the whole line. With four
        // blanks in front it is 4 + 23 = 27, and what follows is "F()".
        EXPECT_EQ(line.substr(m.keywordLength), "F()");
    }
}

// Lines 0..12 of the worked example, as text.
const std::vector<std::string> kWorked = {
    "Attribute VB_Name = \"Sample\"",
    "Option Explicit",
    "Dim mlngCount As Long",
    "",
    "' start",
    "Sub Main()",
    "    mlngCount = 0",
    "End Sub",
    "",
    "Private Static Function Twice(ByVal lngValue As Long) As Long",
    "    Twice = lngValue * 2",
    "End Function",
    "' end",
};

// Rebuilds the text of lines a to b, both included, with CR LF after each, as a record holds it.
// The upper bound must be a valid index; Join(kWorked, 4, 7) gives four lines, from the comment to
// "End Sub".
std::string Join(const std::vector<std::string> &lines, size_t a, size_t b) {
    std::string s;
    for (size_t i = a; i <= b; ++i)
        s += lines[i] + "\r\n";
    return s;
}

TEST(StateMachine, WorkedExample) {
    const auto cuts = CutLines(kinds::kVBModule, kWorked);
    const std::vector<Cut> want = {
        {"Main", 1, false, Join(kWorked, 4, 7)},
        {"Twice", 8, true, Join(kWorked, 9, 11)},
        {"(General)", 0, false, Join(kWorked, 1, 3)},
    };
    EXPECT_EQ(cuts, want);
}

struct Case {
    // Printed when the case fails, as the loop below reports no other sign of which row it was at.
    const char *what;
    // Points at one of the program's own kind objects. The kind matters here because header lines
    // are read differently by the analyzers.
    const AnalyzerKind *kind;
    std::vector<std::string> lines;
    std::vector<Cut> want;
};

// What "(General)" receives is the first unbroken run of lines that nothing else claims, not all
// such lines. In the row with a blank line between A and B, that one blank line is the run, so the
// later blank line and "x" are dropped. An Attribute line breaks the run in the same way: of "a",
// "Attribute X", "b" only "a" is kept.
TEST(StateMachine, Cases) {
    // A head takes with it the lines directly above that start in the first column with an
    // apostrophe or a conditional "#" directive. From there the record runs to the matching end
    // line, or to the end of the module if there is none. A line ending in " _" outside a string
    // joins the next one, so "Sub Old()" after "Dim x _" is no head, whereas "Sub B _" and "  ()"
    // together are one.
    const std::vector<Case> cases = {
        {"empty module: one empty line",
         &kinds::kVBModule,
         {""},
         {{"(General)", 0, false, "\r\n"}}},
        {"all consumed",
         &kinds::kVBModule,
         {"Attribute X", "Sub A()", "End Sub"},
         {{"A", 1, false, "Sub A()\r\nEnd Sub\r\n"}, {"(General)", 0, false, ""}}},
        {"no declarations: the blank line between procedures",
         &kinds::kVBModule,
         {"Sub A()", "End Sub", "", "Sub B()", "End Sub", "", "x"},
         {{"A", 1, false, "Sub A()\r\nEnd Sub\r\n"},
          {"B", 1, false, "Sub B()\r\nEnd Sub\r\n"},
          {"(General)", 0, false, "\r\n"}}},
        {"comments above a head belong to it; a blank line or Rem ends the run",
         &kinds::kVBModule,
         {"' far", "", "' near", "'Sub Old()", "Sub A()", "End Sub", "Rem x", "' c", "Sub B()",
          "End Sub"},
         {{"A", 1, false, "' near\r\n'Sub Old()\r\nSub A()\r\nEnd Sub\r\n"},
          {"B", 1, false, "' c\r\nSub B()\r\nEnd Sub\r\n"},
          {"(General)", 0, false, "' far\r\n\r\n"}}},
        {"indented comments do not count",
         &kinds::kVBModule,
         {"x", "  ' c", "Sub A()", "End Sub"},
         {{"A", 1, false, "Sub A()\r\nEnd Sub\r\n"}, {"(General)", 0, false, "x\r\n  ' c\r\n"}}},
        {"indented heads and end lines, the text kept as it stands",
         &kinds::kVBModule,
         {"Sub A()", "  End Sub", "\tSub B()", "\t\tx", "\tEnd Sub", "  Sub C()", "End Sub"},
         {{"A", 1, false, "Sub A()\r\n  End Sub\r\n"},
          {"B", 1, false, "\tSub B()\r\n\t\tx\r\n\tEnd Sub\r\n"},
          {"C", 1, false, "  Sub C()\r\nEnd Sub\r\n"},
          {"(General)", 0, false, ""}}},
        {"design block, VERSION and Attribute only in the first column",
         &kinds::kVBForm,
         {" VERSION 5.00", " Attribute VB_Name = \"F\"", " Begin VB.Form F", "Sub A()", "End Sub"},
         {{"A", 1, false, "Sub A()\r\nEnd Sub\r\n"},
          {"(General)", 0, false,
           " VERSION 5.00\r\n Attribute VB_Name = \"F\"\r\n Begin VB.Form F\r\n"}}},
        {"no end line: the rest of the file, no later head",
         &kinds::kVBModule,
         {"d", "Function F()", "x", "Sub G()", "End Sub"},
         {{"F", 5, false, "Function F()\r\nx\r\nSub G()\r\nEnd Sub\r\n"},
          {"(General)", 0, false, "d\r\n"}}},
        {"End Sub followed by a comment ends; End Function does not end a Sub",
         &kinds::kVBModule,
         {"Sub A()", "End Function", "end sub ' done", "z"},
         {{"A", 1, false, "Sub A()\r\nEnd Function\r\nend sub ' done\r\n"},
          {"(General)", 0, false, "z\r\n"}}},
        {"an Attribute line ends the declarations run",
         &kinds::kVBModule,
         {"a", "Attribute X", "b"},
         {{"(General)", 0, false, "a\r\n"}}},
        {"Excel modules take header words as declarations",
         &kinds::kExcelModule,
         {"Attribute VB_Name = \"M\"", "Begin", "End", "Sub A()", "End Sub"},
         {{"A", 1, false, "Sub A()\r\nEnd Sub\r\n"},
          {"(General)", 0, false, "Attribute VB_Name = \"M\"\r\nBegin\r\nEnd\r\n"}}},
        {"a class header",
         &kinds::kVBClass,
         {"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1", "END", "Attribute VB_Name = \"C\"",
          "Dim x", "Property Get P()", "End Sub", "End Property"},
         {{"P", 9, false, "Property Get P()\r\nEnd Sub\r\nEnd Property\r\n"},
          {"(General)", 0, false, "Dim x\r\n"}}},
        {"a form's design block ends at the first End in the first column",
         &kinds::kVBForm,
         {"VERSION 4.00", "Begin VB.Form F", "   Begin VB.Frame A", "      Begin VB.Label B",
          "      End", "   End", "End", "Private Sub F_Load()", "End Sub"},
         {{"F_Load", 3, false, "Private Sub F_Load()\r\nEnd Sub\r\n"},
          {"(General)", 0, false, ""}}},
        // The block without "End" is not taken as a block: its lines stay
        // visible in "(General)" and nothing after it is recognised.
        {"a design block without End",
         &kinds::kVBForm,
         {"VERSION 4.00", "Begin VB.Form F", "   End", "Sub A()", "  x"},
         {{"(General)", 0, false, "Begin VB.Form F\r\n   End\r\nSub A()\r\n  x\r\n"}}},
        {"a block opening on line 0 without End",
         &kinds::kVBForm,
         {"Begin", "x"},
         {{"(General)", 0, false, "Begin\r\nx\r\n"}}},
        {"conditional heads sharing one body give one record",
         &kinds::kVBModule,
         {"#If A Then", "Sub X(a As Long)", "#Else", "Sub X(a As Integer)", "#End If", "End Sub"},
         {{"X", 1, false,
           "#If A Then\r\nSub X(a As Long)\r\n#Else\r\nSub X(a As Integer)\r\n#End If\r\nEnd "
           "Sub\r\n"},
          {"(General)", 0, false, ""}}},
        {"a closing conditional line above the next head leaves the declarations",
         &kinds::kVBModule,
         {"#If A Then", "Dim x", "#End If", "Sub S()", "End Sub"},
         {{"S", 1, false, "#End If\r\nSub S()\r\nEnd Sub\r\n"},
          {"(General)", 0, false, "#If A Then\r\nDim x\r\n"}}},
        {"a head continued on the next line: the name from the first line",
         &kinds::kVBModule,
         {"Sub A(x, _", "   y)", "End Sub"},
         {{"A", 1, false, "Sub A(x, _\r\n   y)\r\nEnd Sub\r\n"}, {"(General)", 0, false, ""}}},
        {"a head split before its parenthesis is read across the continuation",
         &kinds::kVBModule,
         {"Public Sub Foo _", "(ByVal x As Long)", "End Sub", "Sub B _", "  ()", "End Sub"},
         {{"Foo", 1, false, "Public Sub Foo _\r\n(ByVal x As Long)\r\nEnd Sub\r\n"},
          {"B", 1, false, "Sub B _\r\n  ()\r\nEnd Sub\r\n"},
          {"(General)", 0, false, ""}}},
        {"a head's words on lines of their own",
         &kinds::kVBClass,
         {"Public Property _", "Get Bar() As Long", "End Property", "Private _", "  Static _",
          "  Function F() _", "  As Long", "End Function"},
         {{"Bar", 9, false, "Public Property _\r\nGet Bar() As Long\r\nEnd Property\r\n"},
          {"F", 8, true,
           "Private _\r\n  Static _\r\n  Function F() _\r\n  As Long\r\nEnd Function\r\n"},
          {"(General)", 0, false, ""}}},
        {"a head whose logical line ends the procedure",
         &kinds::kVBModule,
         {"Sub A(x, _", "  y): End Sub", "Sub B()", "End Sub"},
         {{"A", 1, false, "Sub A(x, _\r\n  y): End Sub\r\n"},
          {"B", 1, false, "Sub B()\r\nEnd Sub\r\n"},
          {"(General)", 0, false, ""}}},
        {"a continued comment above a head is one comment; a continued statement is no head",
         &kinds::kVBModule,
         {"Dim x _", "Sub Old()", "' about _", "  more", "Sub A()", "End Sub"},
         {{"A", 1, false, "' about _\r\n  more\r\nSub A()\r\nEnd Sub\r\n"},
          {"(General)", 0, false, "Dim x _\r\nSub Old()\r\n"}}},
        {"\" _\" inside a string goes on in no next line",
         &kinds::kVBModule,
         {"Const S = \"a _", "Sub A()", "End Sub"},
         {{"A", 1, false, "Sub A()\r\nEnd Sub\r\n"},
          {"(General)", 0, false, "Const S = \"a _\r\n"}}},
        {"two procedures of one name",
         &kinds::kVBModule,
         {"Sub A()", "End Sub", "Sub A()", "End Sub"},
         {{"A", 1, false, "Sub A()\r\nEnd Sub\r\n"},
          {"A", 1, false, "Sub A()\r\nEnd Sub\r\n"},
          {"(General)", 0, false, ""}}},
    };
    // An expectation rather than an assertion, so that one failing row does not hide those after
    // it.
    for (const Case &c : cases)
        EXPECT_EQ(CutLines(*c.kind, c.lines), c.want) << c.what;
}

// Records reach the sink as they are found, not after the module has been read through. A caller
// whose module fails later therefore already holds the earlier ones and gets no closing
// "(General)".
TEST(StateMachine, HeadWithoutParenthesisFailsAfterTheRecordsBeforeIt) {
    std::vector<Cut> got;
    // The second head runs over two lines. Even when they are joined there is no parenthesis to
    // end the name, and that is what makes the cut fail.
    const std::vector<Text> lines = {u"Sub A()", u"End Sub", u"Sub B _", u"  As Long", u"End Sub"};
    // The name handed to the cut is expected back in the error, so each caller can have failures
    // reported under its own name.
    vbtest::ExpectRaises(
        [&] { CutModuleLines(lines, kinds::kVBModule, u"CVBMdl!Analyze", Collect(got)); },
        {qm::com::err::kInvalidCall, u"CVBMdl!Analyze", {}});
    ASSERT_EQ(got.size(), 1u); // A, and no "(General)"
    EXPECT_EQ(got[0].name, "A");
}

// The byte path must cut exactly as the decoded lines do, with every kind of line end.
TEST(BytePath, AgreesWithDecodedLines) {
    // Real modules from the test data, covering a form and a class as well as code modules, so
    // that header blocks are read too.
    const char *fixtures[] = {"worked_example.bas", "address.frm", "person.cls", "compat.bas"};
    for (const char *f : fixtures) {
        const std::string crlf = qm::sys::ReadFileBytes(vbtest::P(vbtest::DataDir() / f));
        std::string lf, cr;
        // Dropping every CR turns each CR LF into a lone LF. The CR variant is then made from this
        // one, so all variants hold the same lines.
        for (size_t i = 0; i < crlf.size(); ++i) {
            if (crlf[i] == '\r') continue;
            lf += crlf[i];
        }
        for (char c : lf)
            cr += c == '\n' ? '\r' : c;
        // Takes off the last byte, which is the final line end when the fixture closes with one.
        // The last line then has to be recognised by the end of the data alone.
        const std::string noEnd = lf.substr(0, lf.size() - 1);
        // The casts give the braced list a single element type: crlf is const and the other
        // strings are not, so their addresses differ in type and the list could not be deduced.
        for (const std::string *bytes :
             {&crlf, static_cast<const std::string *>(&lf), static_cast<const std::string *>(&cr),
              static_cast<const std::string *>(&noEnd)}) {
            // The reference is split and decoded first and cut afterwards, while the byte path is
            // given the undecoded module. Any difference in the records therefore comes from that
            // path's own reading of the bytes.
            std::vector<Text> lines;
            for (std::string_view l : qm::sys::SplitLines(*bytes))
                lines.push_back(qm::sys::DecodeAnsi(l));
            for (const AnalyzerKind *kind : kinds::kAll) {
                std::vector<Cut> viaLines;
                CutModuleLines(lines, *kind, u"T", Collect(viaLines));
                EXPECT_EQ(CutBytes(*kind, *bytes), viaLines) << f << " " << kind->className;
            }
        }
    }
}

// A large module is cut in parts at once; whatever the parts meet (end lines
// inside other procedures, stray ends, blocks, one-line procedures, heads that
// never end or fail), the records, their places and the error are those of
// the cut from the start.
TEST(BytePath, CutInPartsAgreesWithTheCutFromTheStart) {
    // The pool from which modules are drawn at random. It mixes heads, end lines that may or may
    // not match the open procedure, header lines and continued lines, so that a part can begin in
    // the middle of any of them.
    const char *const lines[] = {
        "Sub A()", "End Sub", "  End Sub", "End Function", "\tEnd Property", "Function F(x)",
        "Property Get P()", "Private Sub S()", "Sub T(): End Sub", "' comment", "", "x = 1",
        "End If", "Begin VB.Form F", "End", "Attribute VB_Name = \"M\"", "\x83\x65\x83\x58\x83\x67",
        "Sub NoParen", "Static Function G()", "    Dim e",
        // Lines that go on in the next one, heads split by them.
        "Public Sub Foo _", "(ByVal x As Long)", "Public Property _", "Get Bar()", "Sub C(a, _",
        "  b): End Sub", "x = 1 _", "' note _", "End Sub _"};
    // CR LF stands three times to be drawn three times in five. A lone CR followed by an empty
    // line with a lone LF reads as one CR LF; this does no harm, since both cuts see the same
    // bytes.
    const char *const marks[] = {"\r\n", "\r\n", "\r\n", "\n", "\r"};
    // The whole outcome of one cut. Records and error are compared together, so a cut that fails
    // must also have delivered the same records before failing.
    struct Got {
        std::vector<std::string> records;
        // Stays 0 when the cut ends normally.
        int32_t error = 0;
        bool operator==(const Got &) const = default;
    };
    // Runs one cut and returns its outcome. Fewer than two parts means the plain cut from the
    // start, which serves as the reference; otherwise the same bytes go through the cut in parts.
    auto cut = [](std::string_view bytes, const AnalyzerKind &kind, unsigned parts) {
        Got got;
        // This kind of sink also receives the place of the record. First line and line count go
        // into the string, because a part that counted lines from its own start could give the
        // right text at the wrong place.
        const PlacedRecordSink sink = [&got](Text name, qm::com::ProcKind procKind, Text text,
                                             RecordPlace place) {
            got.records.push_back(Utf8(name) + "|" + std::to_string(procKind.code()) + "|" +
                                  Utf8(text) + "|" + std::to_string(place.firstLine) + "|" +
                                  std::to_string(place.lineCount));
        };
        // A head without a parenthesis raises an error out of the cut. It is caught here so that
        // the records already collected are kept and compared with the number.
        try {
            if (parts < 2)
                CutModuleBytes(bytes, kind, u"T", sink);
            else
                CutModuleBytesInParts(bytes, kind, u"T", sink, parts);
        } catch (const qm::com::Error &e) {
            got.error = e.number();
        }
        return got;
    };
    // A fixed seed makes every run build the same modules, so a failure can be repeated.
    uint32_t seed = 5;
    // A linear congruential generator; the unsigned product wraps at 32 bits, which is well
    // defined. The first step from 5 gives 1222621274, whose upper half is 18655, and modulo the
    // 29 lines that picks index 8, "Sub T(): End Sub".
    auto next = [&seed](size_t n) {
        seed = seed * 1103515245u + 12345u;
        // The upper half is used because the low bits of such a generator repeat after short
        // periods. It gives values below 65536, so n must be above 0 and no greater than that for
        // every index to be reachable.
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 400; ++round) {
        std::string bytes;
        // Lengths run from 5 to 124 lines and start again at 5 with round 120, so each length is
        // met several times with different contents.
        const size_t count = 5 + round % 120;
        for (size_t i = 0; i < count; ++i) {
            const char *line = lines[next(std::size(lines))];
            // The lines that end a cut for good stay rare.
            if ((line == std::string_view("Sub NoParen") ||
                 line == std::string_view("Begin VB.Form F")) &&
                next(8) != 0)
                line = "x = 1";
            bytes += line;
            // Every line but the last gets a line end. For the last one a further draw decides, so
            // about half of the modules stop without one.
            if (i + 1 < count || next(2)) bytes += marks[next(std::size(marks))];
        }
        // Puts the whole generated module into the failure message, as there is no fixture file to
        // look it up in.
        SCOPED_TRACE(bytes);
        for (const AnalyzerKind *kind : kinds::kAll) {
            const Got whole = cut(bytes, *kind, 1);
            // The shortest modules have five lines, so eight parts also cover the case of more
            // parts than lines.
            for (unsigned parts : {2u, 3u, 5u, 8u})
                EXPECT_EQ(cut(bytes, *kind, parts), whole) << kind->className << " " << parts;
        }
    }
}

// The bytes mix all three line ends and split into "d", "Sub A()", "  x", "End Sub" and an empty
// line. The texts come out with CR LF throughout, whatever ended the line before. The empty line
// is dropped because "d" had already formed the run for "(General)".
TEST(BytePath, LoneLfAndLoneCrEndLines) {
    const auto cuts = CutBytes(kinds::kVBModule, "d\nSub A()\r  x\nEnd Sub\r\n\n");
    const std::vector<Cut> want = {{"A", 1, false, "Sub A()\r\n  x\r\nEnd Sub\r\n"},
                                   {"(General)", 0, false, "d\r\n"}};
    EXPECT_EQ(cuts, want);
}

// In this code page the second byte of a character can have the value of an ASCII letter or sign,
// so a scanner working on bytes must not mistake such a byte for program text.
TEST(BytePath, ShiftJisNamesAndTexts) {
    // "Sub 住所更新()" and a comment, in code page 932.
    const std::string sjis =
        qm::sys::Encode(u"' 住所を更新する\r\nSub 住所更新()\r\nEnd Sub\r\n", 932);
    // No code page is passed in, so the test holds only where the cut's own decoding reads these
    // bytes as 932.
    const auto cuts = CutBytes(kinds::kVBModule, sjis);
    ASSERT_EQ(cuts.size(), 2u);
    EXPECT_EQ(cuts[0].name, "住所更新");
    EXPECT_EQ(cuts[0].text, "' 住所を更新する\r\nSub 住所更新()\r\nEnd Sub\r\n");
}

// Bytes that are no module at all must neither raise an error nor make the two paths differ.
TEST(BytePath, BinaryBytesAreTextAllTheSame) {
    std::string bytes;
    // The factor 131 is odd, so every 256 steps run through all byte values once, zero and both
    // line end characters included. The sequence begins 7, 138, 13, which puts a CR at the third
    // byte; 4096 bytes make sixteen such passes.
    for (int i = 0; i < 4096; ++i)
        bytes += static_cast<char>((i * 131 + 7) & 0xFF);
    std::vector<Text> lines;
    for (std::string_view l : qm::sys::SplitLines(bytes))
        lines.push_back(qm::sys::DecodeAnsi(l));
    std::vector<Cut> viaLines;
    CutModuleLines(lines, kinds::kVBForm, u"T", Collect(viaLines));
    EXPECT_EQ(CutBytes(kinds::kVBForm, bytes), viaLines);
    // Reading the last element relies on a completed cut always closing with "(General)", so the
    // vector is not empty here.
    EXPECT_EQ(viaLines.back().name, "(General)");
}

// Modules as VB5 and VB6 write them, in code page 932: each cut through the
// byte path and through decoded lines, by every analyzer.
struct SjisCase {
    const char *what;
    std::vector<std::string> lines; // UTF-8 here, code page 932 in the module
    std::vector<Cut> want;
};

// Builds the module file in memory: CR LF after every line, the last included, then UTF-8 to
// UTF-16 to code page 932. The lines may hold only characters that this code page has, or the byte
// path would read something else than the decoded one.
std::string SjisModule(const std::vector<std::string> &lines) {
    std::string utf8;
    for (const auto &l : lines)
        utf8 += l + "\r\n";
    return qm::sys::Encode(U(utf8), 932);
}

// Checks one expected result against both paths and every analyzer. A case used here must
// therefore avoid lines the kinds read differently, such as Attribute or Begin, which an Excel
// module keeps as declarations.
void ExpectCutsEverywhere(const SjisCase &c) {
    const std::string bytes = SjisModule(c.lines);
    for (const AnalyzerKind *kind : kinds::kAll) {
        EXPECT_EQ(CutBytes(*kind, bytes), c.want) << c.what << " / " << kind->className;
        EXPECT_EQ(CutLines(*kind, c.lines), c.want) << c.what << " / " << kind->className;
    }
}

// A procedure may close on its own head line, but only by a statement after a colon that stands
// outside strings and comments and names the right kind. In the row with "a:b: End Property" in
// quotes, the quoted words are passed over and the second ": End Property" closes it. "Sub 別種():
// End Function" stays open until the "End Sub" on the next line.
TEST(ReadingRules, ShiftJisModules) {
    // Property heads are expected from all kinds, code modules included. An indented comment above
    // a head stays with the declarations, while the indentation of the head and of its end line is
    // kept in the record.
    const std::vector<SjisCase> cases = {
        {"Friend heads take the codes of the Public forms",
         {"Private m名前 As String", "Friend Property Get 名前() As String", "    名前 = m名前",
          "End Property", "Friend Static Sub 記録(ByVal 内容 As String)", "End Sub",
          "friend function 検索(ByVal キー As String) As Long", "End Function",
          "Friend Property Let 名前(ByVal 値 As String)", "End Property",
          "Friend Static Property Set 接続(ByVal 値 As Object)", "End Property"},
         {{"名前", 9, false,
           "Friend Property Get 名前() As String\r\n    名前 = m名前\r\nEnd Property\r\n"},
          {"記録", 2, true, "Friend Static Sub 記録(ByVal 内容 As String)\r\nEnd Sub\r\n"},
          {"検索", 5, false,
           "friend function 検索(ByVal キー As String) As Long\r\nEnd Function\r\n"},
          {"名前", 13, false, "Friend Property Let 名前(ByVal 値 As String)\r\nEnd Property\r\n"},
          {"接続", 18, true,
           "Friend Static Property Set 接続(ByVal 値 As Object)\r\nEnd Property\r\n"},
          {"(General)", 0, false, "Private m名前 As String\r\n"}}},
        {"property procedures after the first procedure of a code module or form",
         {"Dim m値 As Long", "Private Sub 初期化()", "End Sub", "' 設定値を返す",
          "Public Property Get 設定値() As Long", "    設定値 = m値", "End Property",
          "Public Property Let 設定値(ByVal 新値 As Long)", "    m値 = 新値", "End Property",
          "Private Static Property Set 接続(ByVal 新接続 As Object)", "End Property"},
         {{"初期化", 3, false, "Private Sub 初期化()\r\nEnd Sub\r\n"},
          {"設定値", 9, false,
           "' 設定値を返す\r\nPublic Property Get 設定値() As Long\r\n    設定値 = m値\r\nEnd "
           "Property\r\n"},
          {"設定値", 13, false,
           "Public Property Let 設定値(ByVal 新値 As Long)\r\n    m値 = 新値\r\nEnd Property\r\n"},
          {"接続", 20, true,
           "Private Static Property Set 接続(ByVal 新接続 As Object)\r\nEnd Property\r\n"},
          {"(General)", 0, false, "Dim m値 As Long\r\n"}}},
        {"indented heads and end lines; an indented comment stays where it was",
         {"Option Explicit", "    ' 合計を求める", "    Public Function 合計(a, b) As Long",
          "        合計 = a + b", "    End Function", "\tPrivate Sub 初期化()", "\t\t' 何もしない",
          "\tEnd Sub"},
         {{"合計", 5, false,
           "    Public Function 合計(a, b) As Long\r\n        合計 = a + b\r\n    End "
           "Function\r\n"},
          {"初期化", 3, false, "\tPrivate Sub 初期化()\r\n\t\t' 何もしない\r\n\tEnd Sub\r\n"},
          {"(General)", 0, false, "Option Explicit\r\n    ' 合計を求める\r\n"}}},
        {"one-line procedures end on their head line",
         {"Public Function 件数() As Long: End Function",
          "Public Sub 開始(ByVal 名前 As String) :end sub ' 空",
          "Property Get 状態() As String: 状態 = \"a:b: End Property\": End Property", "Sub 後続()",
          "End Sub"},
         {{"件数", 5, false, "Public Function 件数() As Long: End Function\r\n"},
          {"開始", 1, false, "Public Sub 開始(ByVal 名前 As String) :end sub ' 空\r\n"},
          {"状態", 9, false,
           "Property Get 状態() As String: 状態 = \"a:b: End Property\": End Property\r\n"},
          {"後続", 1, false, "Sub 後続()\r\nEnd Sub\r\n"},
          {"(General)", 0, false, ""}}},
        {"an end keyword in a string, a comment or after Rem does not end the head line",
         {"Sub 待機(): ' End Sub", "End Sub", "Function 文字(): 文字 = \"x: End Function\"",
          "End Function", "Sub 注記(): Rem : End Sub", "End Sub", "Sub 別種(): End Function",
          "End Sub", "Sub A() ' note: End Sub", "  x = 1", "End Sub"},
         {{"待機", 1, false, "Sub 待機(): ' End Sub\r\nEnd Sub\r\n"},
          {"文字", 5, false, "Function 文字(): 文字 = \"x: End Function\"\r\nEnd Function\r\n"},
          {"注記", 1, false, "Sub 注記(): Rem : End Sub\r\nEnd Sub\r\n"},
          {"別種", 1, false, "Sub 別種(): End Function\r\nEnd Sub\r\n"},
          {"A", 1, false, "Sub A() ' note: End Sub\r\n  x = 1\r\nEnd Sub\r\n"},
          {"(General)", 0, false, ""}}},
        {"a name loses the blanks and tabs before its parenthesis",
         {"Sub メイン ()", "End Sub", "Function 値\t \t(x)", "End Function"},
         {{"メイン", 1, false, "Sub メイン ()\r\nEnd Sub\r\n"},
          {"値", 5, false, "Function 値\t \t(x)\r\nEnd Function\r\n"},
          {"(General)", 0, false, ""}}},
    };
    for (const SjisCase &c : cases)
        ExpectCutsEverywhere(c);
}

// One procedure with an indented end line used to swallow every procedure
// after it up to the next end line in the first column.
TEST(ReadingRules, IndentedEndNoLongerMergesTheModule) {
    // The indices matter, since the expected texts below are cut out of this list by position.
    // "Exit Sub" and "End If" inside the first procedure must not close it; the indented "End Sub"
    // at index 5 must.
    const std::vector<std::string> lines = {
        "Option Explicit",
        "Private Sub 印刷開始()",
        "    If Not 準備() Then",
        "        Exit Sub",
        "    End If",
        "  End Sub",
        "Friend Function 準備() As Boolean",
        "    準備 = True",
        "End Function",
        "Public Property Get ページ数() As Long: End Property",
        "Public Sub 印刷終了()",
        "End Sub",
    };
    // The five ranges together cover each of the twelve lines exactly once, so no line is lost and
    // none is given to two records. The property at index 9 opens and closes on one line and is a
    // range of its own.
    const SjisCase c = {"merged module",
                        lines,
                        {{"印刷開始", 3, false, Join(lines, 1, 5)},
                         {"準備", 5, false, Join(lines, 6, 8)},
                         {"ページ数", 9, false, Join(lines, 9, 9)},
                         {"印刷終了", 1, false, Join(lines, 10, 11)},
                         {"(General)", 0, false, Join(lines, 0, 0)}}};
    ExpectCutsEverywhere(c);
}

TEST(Analyzer, LngGetPathAndTitleIsAMemberOfTheVbAnalyzersOnly) {
    // As the classes' type libraries had it: public in the VB module, class and form
    // (and so in the kinds cut as forms), private in the Excel module.
    const std::pair<const AnalyzerKind *, bool> expected[] = {
        {&kinds::kVBModule, true},       {&kinds::kVBClass, true},
        {&kinds::kVBForm, true},         {&kinds::kVBUserControl, true},
        {&kinds::kVBPropertyPage, true}, {&kinds::kVBUserDocument, true},
        {&kinds::kVBDesigner, true},     {&kinds::kExcelModule, false},
    };
    // A kind added to the program's list without a row here fails at this point instead of going
    // untested.
    ASSERT_EQ(std::size(expected), std::size(kinds::kAll));
    for (const auto &[kind, isPublic] : expected) {
        SCOPED_TRACE(kind->className);
        // A new analyzer for every row, so that the name set at the end of one row cannot show up
        // in the next and the count starts at zero.
        auto a = qm::com::MakeRef<ModuleAnalyzer>(*kind);
        // The first argument is the path to split; the two empty ones are places for the results.
        Args args{Variant(Text(u"/a/b.bas")), Variant(), Variant()};
        if (isPublic) {
            // The return value 0 goes with success, and the results are written back into the same
            // argument list. The path is split at its last slash: "/a/b.bas" gives "/a" without
            // the slash and "b.bas".
            EXPECT_EQ(
                qm::com::Invoke(a, "lngGetPathAndTitle", qm::com::CallKind::Method, args).lng(), 0);
            EXPECT_EQ(Utf8(args.positional()[1].text()), "/a");
            EXPECT_EQ(Utf8(args.positional()[2].text()), "b.bas");
        } else {
            // For the Excel kind the call has to fail as if the member did not exist, not with an
            // error from inside it.
            vbtest::ExpectRaises(
                [&] { qm::com::Invoke(a, "lngGetPathAndTitle", qm::com::CallKind::Method, args); },
                {qm::com::err::kNoSuchMember, {}, {}});
        }
        // Every other member answers by name in every row.
        EXPECT_EQ(qm::com::Call(a, "ProceduresCount").lng(), 0);
        // Written and read back by name, which shows that assignment and reading both reach the
        // same property whatever the kind.
        qm::com::Let(a, "Name", Variant(Text(u"N")));
        EXPECT_EQ(Utf8(qm::com::Get(a, "Name").text()), "N");
    }
}

} // namespace
