// Declarations: what each statement declares, with scopes, kinds, places and types.
#include <gtest/gtest.h>

#include <string>

#include "engine_common/xref/index.h"
#include "engine_common/xref/listing.h"
#include "tests/xref/xref_test_support.h"

namespace {

using namespace qm::xref;
using namespace xreftest;
using qm::com::ToUtf8;

// The last branch is a plain else, so a value that is neither Public nor Private prints as Friend.
// Describe puts this word in the line of every symbol it lists, so parameters and locals carry one
// too: the tables expect Private for them and Public for controls.
std::string_view ScopeName(Scope s) {
    return s == Scope::Public ? "Public" : s == Scope::Private ? "Private" : "Friend";
}

// "3:9 variable Private mC As Collection new" and the like, one per symbol after the module.
std::vector<std::string> Describe(const Index &index, uint32_t m = 0) {
    std::vector<std::string> out;
    std::span<const Symbol> syms = index.Symbols(m);
    const TokenizedModule &tokens = index.Tokens(m);
    // Symbol 0 is the module itself and is left out. Starting at 1, rather than dropping the entry
    // from the span, keeps i equal to the symbol's index in the module, which SymbolId and the
    // group check below both rely on.
    for (uint32_t i = 1; i < syms.size(); ++i) {
        const Symbol &s = syms[i];
        std::string d = std::to_string(s.line) + ':' + std::to_string(s.col) + ' ';
        d += SymbolKindName(s.kind);
        d += ' ';
        d += ScopeName(s.scope);
        // Spelling gives the name in the case of the source, while the type and class names added
        // below come from the name table in folded form. That is why one line can read "mApp As
        // excel.application".
        d += ' ' + ToUtf8(index.Spelling(SymbolId{m, i}));
        if (s.kind == SymbolKind::Procedure) {
            d += ' ' + ToUtf8(s.procKind.Keyword());
            d += " code " + std::to_string(s.procKind.code());
        }
        // The parent is an index into the same module's symbols, so it is paired with m here.
        // Module-level symbols have kNoIndex and get no "in"; fields, enum members, parameters and
        // locals name their owner.
        if (s.parent != kNoIndex) d += " in " + ToUtf8(index.Spelling(SymbolId{m, s.parent}));
        if (s.typeToken != kNoIndex) {
            d += " As ";
            // typeToken points at the first word after As. A qualified type alternates word and
            // dot, so stepping by two lands on the words: for Excel.Application, t is Excel, t + 1
            // the dot, t + 2 Application, and the token after that is no dot and ends the walk.
            // The bounds check keeps t + 1 inside the token list.
            for (uint32_t t = s.typeToken; t < tokens.tokens.size(); t += 2) {
                d += ToUtf8(index.NameText(tokens.tokens[t].name));
                if (t + 1 >= tokens.tokens.size() || tokens.tokens[t + 1].kind != TokenKind::Dot)
                    break;
                d += '.';
            }
        }
        if (s.kind == SymbolKind::Procedure) {
            if (s.headLine != s.line) d += " head " + std::to_string(s.headLine);
            d += " to " + std::to_string(s.endLine);
            // Accessors of one property share a group, held as a symbol index. In the first case
            // Get D is symbol 4 and Let D is symbol 5, so the Let prints "of 4"; a procedure that
            // is its own group prints nothing.
            if (s.group != i) d += " of " + std::to_string(s.group);
        }
        // Controls have their class as a name taken from the design block, not as a token after
        // As, so they print "class" where other symbols print "As".
        if (s.typeName != kNoName) d += " class " + ToUtf8(index.NameText(s.typeName));
        if (s.flags & kSymbolNew) d += " new";
        if (s.flags & kSymbolWithEvents) d += " withevents";
        if (s.flags & kSymbolStatic) d += " static";
        if (s.flags & kSymbolOptional) d += " optional";
        out.push_back(d);
    }
    return out;
}

// One module text and the lines Describe must give for it. The symbols are in index order, not
// plain source order: module-level members first, with fields and enum members right after their
// type, then the parameters and locals of one procedure after another.
struct DeclarationCase {
    const char *name;
    ComponentType type;
    const char *text;
    std::vector<std::string> symbols;
};

const DeclarationCase kCases[] = {
    {"ProceduresAndTheirScopes",
     ComponentType::Class,
     "Sub A()\n"
     "End Sub\n"
     "Private Function B(ByVal x As Long, Optional y As String = \"\") As Integer\n"
     "End Function\n"
     "Friend Static Sub C()\n"
     "End Sub\n"
     "Public Property Get D() As Variant\n"
     "End Property\n"
     "Property Let D(v)\n"
     "End Property\n"
     "Private Static Property Set E(o As Object)\n"
     "End Property",
     {"1:5 procedure Public A Sub code 1 to 2",
      "3:18 procedure Private B Function code 7 As integer to 4",
      "5:19 procedure Friend C Sub code 2 to 6",
      "7:21 procedure Public D Property Get code 9 As variant to 8",
      "9:14 procedure Public D Property Let code 13 to 10 of 4",
      "11:29 procedure Private E Property Set code 20 to 12",
      "3:26 parameter Private x in B As long", "3:46 parameter Private y in B As string optional",
      "9:16 parameter Private v in D", "11:31 parameter Private o in E As object"}},
    {"HeadsSplitOverLines",
     ComponentType::Standard,
     "Public Sub Foo _\n"
     "    (ByVal x As Long)\n"
     "End Sub\n"
     "Public Property _\n"
     "    Get Bar() As Long\n"
     "End Property",
     {"1:12 procedure Public Foo Sub code 1 to 3",
      "5:9 procedure Public Bar Property Get code 9 As long head 4 to 6",
      "2:12 parameter Private x in Foo As long"}},
    {"ModuleLevelDeclarations",
     ComponentType::Class,
     "Option Explicit\n"
     "Dim mA As Long, mB\n"
     "Private mC As New Collection\n"
     "Public WithEvents mApp As Excel.Application\n"
     "Global gD As String * 10\n"
     "Const K1 = 1, K2 As Long = 2\n"
     "Public Const K3 = K1 + 1\n"
     "Private Type Pair\n"
     "    Key As Long\n"
     "    Values(1 To 3) As String\n"
     "End Type\n"
     "Public Enum Colour\n"
     "    Red = 1\n"
     "    [Green]\n"
     "End Enum\n"
     "Private Declare PtrSafe Function GetTickCount Lib \"kernel32\" () As Long\n"
     "Declare Sub Sleep Lib \"kernel32\" Alias \"Sleep\" (ByVal ms As Long)\n"
     "Public Event Changed(ByVal v As Long, s)\n"
     "Implements IFoo",
     {"2:5 variable Private mA As long", "2:17 variable Private mB",
      "3:9 variable Private mC As collection new",
      "4:19 variable Public mApp As excel.application withevents",
      "5:8 variable Public gD As string", "6:7 constant Private K1",
      "6:15 constant Private K2 As long", "7:14 constant Public K3", "8:14 type Private Pair",
      "9:5 field Private Key in Pair As long", "10:5 field Private Values in Pair As string",
      "12:13 enum Public Colour", "13:5 enum member Public Red in Colour",
      "14:6 enum member Public Green in Colour", "16:34 declare Private GetTickCount As long",
      "17:13 declare Public Sleep", "18:14 event Public Changed"}},
    {"ParametersAndLocals",
     ComponentType::Standard,
     "Private mTotal As Long\n"
     "Sub P(a, ByRef b() As Variant, ParamArray rest())\n"
     "    Dim i As Integer, j\n"
     "    Static n As Long\n"
     "    Const LIMIT = 10\n"
     "    ReDim arr(5)\n"
     "End Sub\n"
     "Function Q%(x$)\n"
     "    Dim c As New Counter: c.Add 1\n"
     "End Function",
     {"1:9 variable Private mTotal As long", "2:5 procedure Public P Sub code 1 to 7",
      "8:10 procedure Public Q Function code 5 to 10", "2:7 parameter Private a in P",
      "2:16 parameter Private b in P As variant", "2:43 parameter Private rest in P",
      "3:9 local Private i in P As integer", "3:23 local Private j in P",
      "4:12 local Private n in P As long static", "5:11 local constant Private LIMIT in P",
      "8:13 parameter Private x in Q", "9:9 local Private c in Q As counter new"}},
    {"ControlsOnceEach",
     ComponentType::Form,
     "VERSION 5.00\n"
     "Begin VB.Form frmMain\n"
     "   Begin VB.CommandButton cmd\n"
     "      Index           =   0\n"
     "   End\n"
     "   Begin VB.CommandButton cmd\n"
     "      Index           =   1\n"
     "   End\n"
     "   Begin VB.Menu mnuFile\n"
     "      Begin VB.Menu mnuOpen\n"
     "      End\n"
     "   End\n"
     "End\n"
     "Private Sub cmd_Click(Index As Integer)\n"
     "End Sub",
     {"3:27 control Public cmd class commandbutton", "9:18 control Public mnuFile class menu",
      "10:21 control Public mnuOpen class menu",
      "14:13 procedure Private cmd_Click Sub code 3 to 15",
      "14:23 parameter Private Index in cmd_Click As integer"}},
    {"OneProcedureUnderTwoConditionalHeads",
     ComponentType::Standard,
     "#If Win32 Then\n"
     "Public Function Elapsed(ByVal lngStart As Long) As Long\n"
     "#Else\n"
     "Public Function Elapsed(ByVal lngStart As Integer, lngOld) As Long\n"
     "#End If\n"
     "    Elapsed = 0\n"
     "End Function",
     {"2:17 procedure Public Elapsed Function code 5 As long to 7",
      "2:31 parameter Private lngStart in Elapsed As long",
      "4:52 parameter Private lngOld in Elapsed"}},
    {"MissingEndsCloseAtTheNextDeclaration",
     ComponentType::Standard,
     "Sub A()\n"
     "    x = 1\n"
     "Sub B()\n"
     "End Sub\n"
     "Private Type T\n"
     "    f As Long\n"
     "Public Sub C()\n"
     "End Function\n"
     "End Sub",
     {"1:5 procedure Public A Sub code 1 to 2", "3:5 procedure Public B Sub code 1 to 4",
      "5:14 type Private T", "6:5 field Private f in T As long",
      "7:12 procedure Public C Sub code 1 to 9"}},
    {"OneLineProcedures",
     ComponentType::Standard,
     "Public Function A() As String: A = \"\": End Function\n"
     "Friend Sub B(): C: End Sub",
     {"1:17 procedure Public A Function code 5 As string to 1",
      "2:12 procedure Friend B Sub code 1 to 2"}},
};

// Parameterized tests are registered under "Table/Declarations", so the plain TEST cases below can
// reuse the suite name without having to share this fixture.
class Declarations : public ::testing::TestWithParam<DeclarationCase> {};

// The text becomes the sole module of the index, hence module 0, which is Describe's default.
// Comparing whole vectors makes a missing, extra or reordered symbol fail, not just a wrong line.
TEST_P(Declarations, AsDeclared) {
    const DeclarationCase &c = GetParam();
    const Index index = Build({ModuleSource{u"M", c.type, Lines(c.text)}});
    EXPECT_EQ(Describe(index), c.symbols);
}

// The case name becomes part of the test name, so it must be unique in the table and made of ASCII
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, Declarations, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// TypeName returns the type as the source spells it, library prefix included, unlike the folded
// names that Describe prints.
TEST(Declarations, TypesAsWritten) {
    const Index index = Build({Frm("F", "VERSION 5.00\n"
                                        "Begin VB.Form F\n"
                                        "   Begin VB.CommandButton cmdGo\n"
                                        "   End\n"
                                        "End\n"
                                        "Private mRs As ADODB.Recordset\n"
                                        "Dim mCount\n"
                                        "Property Let Value(v As Long)\n"
                                        "End Property\n"
                                        "Property Get Value() As Counter\n"
                                        "End Property")});
    // Takes the first symbol of that name. An unknown name makes at(0) throw, which gtest reports
    // as a failure of this test.
    auto type = [&](std::string_view name) {
        return qm::com::ToUtf8(index.TypeName(index.FindSymbols(qm::com::FromUtf8(name)).at(0)));
    };
    EXPECT_EQ(type("mRs"), "ADODB.Recordset");
    // A variable without an As clause gives an empty text; no default type is filled in.
    EXPECT_EQ(type("mCount"), "");
    EXPECT_EQ(type("Value"), "Counter"); // the Let's too: the property's value
    EXPECT_EQ(type("v"), "Long");
    // This type comes from the design block, where the class is kept as a folded name without its
    // VB prefix, so neither the case nor the prefix of the source comes back.
    EXPECT_EQ(type("cmdGo"), "commandbutton");
}

// Pins the layout that member ranges depend on: 0 Util, 1 a, 2 P, 3 b, 4 x, 5 y. Although b is
// declared after P's body, it comes before P's parameter and local, so the module's own members
// stay in one unbroken run.
TEST(Declarations, ModuleIsSymbolZeroAndLocalsComeLast) {
    const Index index = Build({Std("Util", "Dim a\nSub P(x)\n    Dim y\nEnd Sub\nDim b")});
    std::span<const Symbol> s = index.Symbols(0);
    // An ASSERT, because the checks below index the span up to 2 and must not run on a shorter
    // one.
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].kind, SymbolKind::Module);
    EXPECT_EQ(index.Spelling(SymbolId{0, 0}), u"Util");
    // Ranges are half open: 1 to 4 covers symbols 1, 2 and 3.
    EXPECT_EQ(s[0].membersBegin, 1u);
    EXPECT_EQ(s[0].membersEnd, 4u); // a, P, b
    // Symbol 2 is P; its range starts where the module's ends and runs to the end of the span.
    EXPECT_EQ(s[2].membersBegin, 4u);
    EXPECT_EQ(s[2].membersEnd, 6u); // x, y
}

} // namespace
