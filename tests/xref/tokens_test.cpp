// The tokenizer on small texts: what is code, what is not, and where each token stands.
#include <gtest/gtest.h>

#include <string>

#include "engine_common/xref/names.h"
#include "engine_common/xref/tokens.h"
#include "tests/xref/xref_test_support.h"

namespace {

using namespace qm::xref;
using qm::com::FromUtf8;
using qm::com::Text;
using qm::com::ToUtf8;
using xreftest::Lines;

// Tokens written back: names as spelt (suffix and brackets kept), "s" a string,
// n a number, d a date, op an operator, ";" the end of a logical line.
std::string Render(const std::vector<Text> &lines, const TokenizedModule &m,
                   const NameTable &names) {
    std::string out;
    // Goes by index because LineOf and ColOf take a token's position in the module, not the token
    // itself.
    for (size_t i = 0; i < m.tokens.size(); ++i) {
        const Token &t = m.tokens[i];
        if (!out.empty()) out += ' ';
        switch (t.kind) {
        case TokenKind::Word: {
            // Lines and columns count from 1, hence the two subtractions. The name table holds the
            // folded text, so only its length is used and the spelling is cut from the source
            // line; this relies on folding keeping the length.
            const Text &line = lines[m.LineOf(i) - 1];
            const size_t col = m.ColOf(i) - 1, len = names.Text(t.name).size();
            std::string w = ToUtf8(line.substr(col, len));
            // The column of a bracketed name is that of its first letter, not of the bracket, and
            // its text has no brackets, so both are put back here: Foo Bar becomes [Foo Bar].
            if (t.flags & kTokenBracketed) w = "[" + w + "]";
            // The suffix is not part of the name either. It is the one character right after it,
            // so Fmt$ has length 3 and its $ is read at col + 3.
            if (t.flags & kTokenSuffix) w += ToUtf8(line.substr(col + len, 1));
            out += w;
            break;
        }
        case TokenKind::Number:
            out += 'n';
            break;
        case TokenKind::String:
            // The contents are dropped on purpose: a word from inside a string that shows up in
            // the output was wrongly taken as a token.
            out += "\"s\"";
            break;
        case TokenKind::Date:
            out += 'd';
            break;
        case TokenKind::Dot:
            out += '.';
            break;
        case TokenKind::Bang:
            out += '!';
            break;
        case TokenKind::LParen:
            out += '(';
            break;
        case TokenKind::RParen:
            out += ')';
            break;
        case TokenKind::Comma:
            out += ',';
            break;
        case TokenKind::Equals:
            out += '=';
            break;
        case TokenKind::NamedArg:
            out += ":=";
            break;
        case TokenKind::Colon:
            out += ':';
            break;
        case TokenKind::Hash:
            // A lone # before a file number, as in "Print #1", which gives "# n". A # that opens a
            // date is part of the Date token and one that ends a name is its suffix.
            out += '#';
            break;
        case TokenKind::Operator:
            // Operators are not told apart, so &, + and * all read "op", and so does an opening
            // bracket that is not closed.
            out += "op";
            break;
        case TokenKind::EndOfLine:
            // Closes a logical line: a statement continued over two lines has one, and a line
            // holding nothing but a comment has none. A colon between statements is its own token
            // and does not end the line.
            out += ';';
            break;
        }
    }
    return out;
}

// One letter a line: C code, M comment, B both, H header, D directive, . blank.
std::string Flags(const TokenizedModule &m) {
    std::string out;
    for (uint8_t f : m.lineFlags) {
        // Tested first, so a header line with a trailing comment, such as "MultiUse = -1  'True",
        // still reads H.
        if (f & kLineHeader) {
            out += 'H';
        } else if (f & kLineDirective) {
            out += 'D';
        } else if ((f & kLineCode) && (f & kLineComment)) {
            out += 'B';
        } else if (f & kLineCode) {
            out += 'C';
        } else if (f & kLineComment) {
            out += 'M';
        } else {
            out += '.';
        }
    }
    return out;
}

// The tokens field is what Render must give and flags what Flags must give. Their units differ:
// flags has a letter for each physical line, tokens a ";" for each logical one, so "Call Foo(1, _"
// with its second line gives "CC" but one ";".
struct TokenCase {
    const char *name;
    const char *text;
    const char *tokens;
    const char *flags;
};

// Several rows come in pairs that mark a border. Rem starts a comment as a statement, but is a
// name after a dot and as the start of Remark. An underscore continues a line after a blank, not
// when it ends a name or stands inside a string; a comment ending in one takes the next line with
// it. Begin opens a header after VERSION and is code without it. Attribute lines inside a
// procedure still count as header and give no tokens. Directive lines give none either, while the
// code of both branches is kept.
const TokenCase kCases[] = {
    {"NameInStringAndComment", "x = \"Foo ' Bar\" ' Foo", "x = \"s\" ;", "B"},
    {"DoubledQuotes", "s = \"a \"\"Foo\"\" b\" & Foo", "s = \"s\" op Foo ;", "C"},
    {"UnclosedString", "s = \"Foo", "s = \"s\" ;", "C"},
    {"RemStatement", "Rem Foo Bar\nx = 1: Rem Foo\nRemark = 2\n  REM indented",
     "x = n : ; Remark = n ;", "MBCM"},
    {"RemAfterName", "x.Rem = 1", "x . Rem = n ;", "C"},
    {"ContinuedComment", "' first _\nFoo\nBar", "Bar ;", "MMC"},
    {"ContinuedCommentAfterCode", "x = 1 ' note _\nFoo\nBar", "x = n ; Bar ;", "BMC"},
    {"ContinuedRem", "Rem a _\n Foo\nBar", "Bar ;", "MMC"},
    {"ContinuedStatement", "Call Foo(1, _\n    Bar)", "Call Foo ( n , Bar ) ;", "CC"},
    {"ContinuationNeedsBlank", "x = Foo_\nBar", "x = Foo_ ; Bar ;", "CC"},
    {"UnderscoreInString", "s = \"a _\"\nFoo", "s = \"s\" ; Foo ;", "CC"},
    {"ContinuationIntoBlankLine", "x = Foo _\n\nBar", "x = Foo ; Bar ;", "C.C"},
    {"Directives", "#If Win32 Then\nFoo\n#Else\nBar\n  #End If\n#Const DBG = 1", "Foo ; Bar ;",
     "DCDCDD"},
    {"TypeSuffixes", "Fmt$ = Left$(s, 1) & n% & x#", "Fmt$ = Left$ ( s , n ) op n% op x# ;", "C"},
    {"BangKey", "x = rs!Field + a! * 2", "x = rs ! Field op a! op n ;", "C"},
    {"Brackets", "[Foo Bar] = [Type] + [", "[Foo Bar] = [Type] op op ;", "C"},
    {"JapaneseNames", "合計 = 数量 * 単価 ' コメント", "合計 = 数量 op 単価 ;", "B"},
    {"NumbersDatesFileNumbers", "x = &HFF& + 1.5E3 + #1/2/2000#: Print #1, x: Close #f",
     "x = n op n op d : Print # n , x : Close # f ;", "C"},
    {"NamedArgument", "Foo a:=1, b := 2", "Foo a := n , b := n ;", "C"},
    {"LabelAndLineNumber", "Retry: x = 1\n10 Print x", "Retry : x = n ; n Print x ;", "CC"},
    {"BlankLines", "\n  \n\tx", "x ;", "..C"},
    {"BeginWithoutVersionIsCode", "Begin x\nEnd", "Begin x ; End ;", "CC"},
    {"AttributeAssignmentIsCode", "Attribute = 1", "Attribute = n ;", "C"},
    {"FormHeader",
     "VERSION 5.00\n"
     "Object = \"{F9043C88-F6F2-101A-A3C9-08002B2F49FB}#1.2#0\"; \"comdlg32.ocx\"\n"
     "Begin VB.Form frmMain\n"
     "   Caption         =   \"End\"\n"
     "   Begin VB.Frame fraList\n"
     "      BeginProperty Font\n"
     "         Name            =   \"MS\"\n"
     "      EndProperty\n"
     "      Begin VB.CommandButton cmdGo\n"
     "      End\n"
     "   End\n"
     "End\n"
     "Attribute VB_Name = \"frmMain\"\n"
     "Option Explicit\n"
     "Private Sub cmdGo_Click()\n"
     "Attribute cmdGo_Click.VB_Description = \"Go\"\n"
     "End Sub",
     "Option Explicit ; Private Sub cmdGo_Click ( ) ; End Sub ;", "HHHHHHHHHHHHHCCHC"},
    {"ClassHeader",
     "VERSION 1.0 CLASS\nBEGIN\n  MultiUse = -1  'True\nEND\nAttribute VB_Name = \"C\"\n\nPublic x",
     "Public x ;", "HHHHH.C"},
};

// Holds no state: the name table and the module are made anew in the test body, so no case sees
// names interned by another.
class Tokens : public ::testing::TestWithParam<TokenCase> {};

// Tokenize fills both the table and the module. Render then needs the same lines again, since
// tokens refer to the source by position and do not carry its spelling.
TEST_P(Tokens, AsWritten) {
    const TokenCase &c = GetParam();
    const std::vector<Text> lines = Lines(c.text);
    NameTable names;
    TokenizedModule m;
    Tokenize(lines, names, m);
    EXPECT_EQ(Render(lines, m, names), c.tokens);
    EXPECT_EQ(Flags(m), c.flags);
}

INSTANTIATE_TEST_SUITE_P(Table, Tokens, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// On the second line "a" with its quotes takes columns 5 to 7, the comma is at 8, the Japanese
// name at 10 and the parenthesis at 12. The name's two characters thus count as two columns, not
// as bytes or display width.
TEST(Tokens, EachTokenKeepsItsOwnLineAndColumn) {
    const std::vector<Text> lines = Lines("x = Foo( _\n    \"a\", 合計)");
    NameTable names;
    TokenizedModule m;
    Tokenize(lines, names, m);
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {{1, 1}, {1, 3}, {1, 5},  {1, 8},
                                                                 {2, 5}, {2, 8}, {2, 10}, {2, 12}};
    // The extra token is the end of the logical line, checked apart below: it belongs to the last
    // physical line of the statement.
    ASSERT_EQ(m.tokens.size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(m.LineOf(i), expected[i].first) << i;
        EXPECT_EQ(m.ColOf(i), expected[i].second) << i;
    }
    EXPECT_EQ(m.tokens.back().kind, TokenKind::EndOfLine);
    EXPECT_EQ(m.LineOf(m.tokens.size() - 1), 2u);
}

// 70000 blanks put Foo at column 70001, past the 65535 that sixteen bits can hold. The lines
// before and after are short, so a far column must not disturb its neighbours either.
TEST(Tokens, ColumnsBeyondSixteenBitsStayExact) {
    const std::vector<Text> lines = {u"x = 1", Text(70000, u' ') + u"Foo = 2", u"y"};
    NameTable names;
    TokenizedModule m;
    Tokenize(lines, names, m);
    ASSERT_EQ(m.tokens[4].kind, TokenKind::Word);
    EXPECT_EQ(m.LineOf(4), 2u);
    EXPECT_EQ(m.ColOf(4), 70001u);
    EXPECT_EQ(m.ColOf(5), 70005u);
    EXPECT_EQ(m.ColOf(8), 1u); // y
    EXPECT_EQ(m.LineOf(8), 3u);
}

// The outermost block is the designer and is not among the controls, so four Begin lines give
// three. Nested blocks are listed flat, in source order.
TEST(Tokens, DesignBlockControlsNestedAndTheirClasses) {
    const std::vector<Text> lines = Lines("VERSION 5.00\n"
                                          "Begin VB.Form frmMain\n"
                                          "   Begin VB.Frame fraList\n"
                                          "      Begin VB.CommandButton cmdGo\n"
                                          "      End\n"
                                          "   End\n"
                                          "   Begin MeterLib.ctlMeter  meter1\n"
                                          "   End\n"
                                          "End");
    NameTable names;
    TokenizedModule m;
    Tokenize(lines, names, m);
    // The whole text is a design block, so nothing of it may reach the token list.
    EXPECT_TRUE(m.tokens.empty());
    EXPECT_EQ(m.designer, names.Find(u"form"));
    ASSERT_EQ(m.controls.size(), 3u);
    EXPECT_EQ(m.controls[0].name, names.Find(u"fralist"));
    EXPECT_EQ(m.controls[0].typeName, names.Find(u"frame"));
    EXPECT_EQ(m.controls[1].name, names.Find(u"cmdgo"));
    EXPECT_EQ(m.controls[1].line, 4u);
    // The column is that of the control's name, not of Begin: 6 blanks, "Begin ", the 16 letters
    // of VB.CommandButton and a blank make 29, so cmdGo starts at 30.
    EXPECT_EQ(m.controls[1].col, 30u);
    EXPECT_EQ(m.controls[2].name, names.Find(u"meter1"));
    // The library before the dot is dropped, here as well as for VB.
    EXPECT_EQ(m.controls[2].typeName, names.Find(u"ctlmeter"));
    EXPECT_EQ(m.controls[2].col, 29u);
}

// Names are equal when their ids are. Folding has to cover accented, Greek and full-width letters
// besides ASCII, and FMT$, fmt and Fmt% share one id because the suffix is left out.
TEST(Names, CompareWithoutCaseAndWithoutSuffix) {
    const std::vector<Text> lines =
        Lines("FMT$ = fmt + Fmt% + Ärger + ärger + ΣΟΦΊΑ + σοφία + Ａ + ａ + カナ");
    NameTable names;
    TokenizedModule m;
    Tokenize(lines, names, m);
    std::vector<NameId> ids;
    for (const Token &t : m.tokens)
        if (t.kind == TokenKind::Word) ids.push_back(t.name);
    ASSERT_EQ(ids.size(), 10u);
    EXPECT_EQ(ids[0], ids[1]);
    EXPECT_EQ(ids[0], ids[2]);
    EXPECT_EQ(ids[3], ids[4]);
    EXPECT_EQ(ids[5], ids[6]);
    EXPECT_EQ(ids[7], ids[8]);
    // Guards against a folding so broad that unrelated names fall together.
    EXPECT_NE(ids[0], ids[3]);
    EXPECT_EQ(names.Text(ids[9]), u"カナ");
    EXPECT_EQ(names.Text(ids[0]), u"fmt");
    // The final sigma is checked directly, since neither Greek word above contains one.
    EXPECT_EQ(FoldChar(u'ς'), FoldChar(u'Σ'));
}

// A new table already knows the keywords, before any text is read. Lib shows that having a fixed
// id does not make a word reserved, and a bare table starts without the keywords.
TEST(Names, KeywordsHaveTheirFixedIds) {
    NameTable names;
    EXPECT_EQ(names.Find(u"sub"), WordId(Kw::Sub));
    EXPECT_EQ(names.Find(u"withevents"), WordId(Kw::WithEvents));
    EXPECT_TRUE(IsReservedWord(WordId(Kw::Dim)));
    EXPECT_FALSE(IsReservedWord(WordId(Kw::Lib)));
    EXPECT_FALSE(IsReservedWord(names.Intern(u"foo")));
    NameTable bare = NameTable::Bare();
    EXPECT_EQ(bare.size(), 0u);
}

// Keyword case and spacing around the equals sign do not matter, and another Attribute does not
// count as a name. Without a VB_Name the path decides: the folder is cut at either kind of slash
// and then just the last extension goes, so a.b.cls gives a.b and the dot in forms.v2 does no
// harm.
TEST(ModuleNames, FromVbNameElseTheFileTitle) {
    EXPECT_EQ(
        FindVbName(Lines("VERSION 1.0 CLASS\nAttribute VB_Name = \"CItem\"\nOption Explicit")),
        Text(u"CItem"));
    EXPECT_EQ(FindVbName(Lines("attribute   vb_name=\"lower\"")), Text(u"lower"));
    EXPECT_EQ(FindVbName(Lines("Attribute VB_Exposed = False\nOption Explicit")), std::nullopt);
    EXPECT_EQ(ModuleNameOf(Lines("Attribute VB_Name = \"在庫\""), u"x/y.bas"), Text(u"在庫"));
    EXPECT_EQ(ModuleNameOf(Lines("Sub Old()"), u"forms.v2/Old.frm"), Text(u"Old"));
    EXPECT_EQ(ModuleNameOf(Lines(""), u"C:\\vb\\Util.bas"), Text(u"Util"));
    EXPECT_EQ(ModuleNameOf(Lines(""), u"a.b.cls"), Text(u"a.b"));
    EXPECT_EQ(ModuleNameOf(Lines(""), u"noext"), Text(u"noext"));
}

} // namespace
