// Resolution: for each rule a small project and every reference it holds, by hand.
#include <gtest/gtest.h>

#include "tests/xref/xref_test_support.h"

namespace {

using namespace xreftest;

// Each case is a small project together with the full list of references that resolving it must
// give. The test builds an index from the modules, has Refs write each reference as one line of
// text, and compares that list with the expected one, order included. A missing reference, an
// extra one or a wrong target therefore all fail. Much of a case's worth lies in what its list
// leaves out: names in strings and comments, private members of other modules, and members of
// objects whose type is not in the project.
struct ResolveCase {
    // Ends up as the last part of the test's name, so it must be unique and hold letters and
    // digits. It states the rule the case is for, which makes a failure readable without looking
    // up the project.
    const char *name;
    // Order and kind both matter. In FirstStandardModuleInProjectOrder, Dup is public in class K
    // and in the standard modules A and B, in that order; the bare call in M goes to A.Dup,
    // because the class is passed over and A comes before B. Swapping A and B, or making A a
    // class, would change the expected target.
    std::vector<ModuleSource> modules;
    // A line reads module:line:column, name, target, the target's kind, the procedure it stands in
    // or (General), then any of self, call, type, write and set. Lines and columns count from 1,
    // so a name behind four spaces is at column 5. Columns count characters, not bytes: in
    // JapaneseNames the two-character module name starts at 9, its dot is at 11 and the member at
    // 12. A bracketed name starts after its bracket, hence 6 for [Go], and a type suffix is left
    // out of the name. Entries follow project order, then line and column.
    std::vector<std::string> refs;
};

// The module made from this text has to be called Counter, as Child is typed by the class itself.
// That is what lets WithBlocksNested go from c to .Child and still find Add and Total. The type
// name in the first line is a reference too, so each case using this text starts its list with
// Counter:1:17; changing that line means changing those entries. Add and Total give one procedure
// called as a statement and one read as a value.
const char *const kCounter = "Public Child As Counter\n"
                             "Public Sub Add(n)\n"
                             "End Sub\n"
                             "Public Function Total() As Long\n"
                             "End Function";

// Some entries need a second look. Where a member cannot be reached, the object before the dot is
// still listed: obj.Reset on a private Reset gives obj alone, and A.Helper gives A alone. Me gets
// no entry, but the private member behind it does. A procedure naming itself is marked self and
// not call, even when it calls itself: in Fact, the use with (n - 1) is plain self, and the two
// assignments are self write. A property is one target for its Get and Let, so p.Name = p.Name &
// "x" gives P.Name twice, first as call write and then as call.
std::vector<ResolveCase> Cases() {
    return {
        {"NameInStringAndCommentIsNoReference",
         {Std("M", "Sub Foo()\n"
                   "End Sub\n"
                   "Sub Bar()\n"
                   "    x = \"Foo\" ' Foo\n"
                   "    Rem Foo\n"
                   "    Foo\n"
                   "End Sub")},
         {"M:6:5 Foo -> M.Foo procedure in Bar call"}},
        {"ContinuedCommentAndContinuedCall",
         {Std("M", "Sub Foo()\n"
                   "End Sub\n"
                   "Sub Bar()\n"
                   "    ' calls _\n"
                   "    Foo\n"
                   "    Call _\n"
                   "        Foo\n"
                   "End Sub")},
         {"M:7:9 Foo -> M.Foo procedure in Bar call"}},
        {"CallSplitOverLines",
         {Std("M", "Function Add(a, b)\n"
                   "    Add = a + b\n"
                   "End Function\n"
                   "Sub Bar()\n"
                   "    x = Add(1, _\n"
                   "            Add(2, 3))\n"
                   "End Sub")},
         {"M:2:5 Add -> M.Add procedure in Add self write", "M:2:11 a -> M.Add.a parameter in Add",
          "M:2:15 b -> M.Add.b parameter in Add", "M:5:9 Add -> M.Add procedure in Bar call",
          "M:6:13 Add -> M.Add procedure in Bar call"}},
        {"LocalHidesProcedure",
         {Std("M", "Sub Count()\n"
                   "End Sub\n"
                   "Sub Use()\n"
                   "    Dim Count As Long\n"
                   "    Count = Count + 1\n"
                   "End Sub\n"
                   "Sub Other()\n"
                   "    Count\n"
                   "End Sub")},
         {"M:5:5 Count -> M.Use.Count local in Use write",
          "M:5:13 Count -> M.Use.Count local in Use",
          "M:8:5 Count -> M.Count procedure in Other call"}},
        {"PrivateProcedureOfAnotherModuleNotReached",
         {Std("A", "Private Sub Helper()\n"
                   "End Sub\n"
                   "Public Sub Run()\n"
                   "    Helper\n"
                   "End Sub"),
          Std("B", "Sub Go()\n"
                   "    Helper\n"
                   "    A.Helper\n"
                   "    A.Run\n"
                   "    Run\n"
                   "End Sub")},
         {"A:4:5 Helper -> A.Helper procedure in Run call", "B:3:5 A -> A module in Go",
          "B:4:5 A -> A module in Go", "B:4:7 Run -> A.Run procedure in Go call",
          "B:5:5 Run -> A.Run procedure in Go call"}},
        {"MeReachesPrivateMembersFriendIsReachedFromOutside",
         {Cls("C", "Private mValue As Long\n"
                   "Private Sub Reset()\n"
                   "End Sub\n"
                   "Friend Sub Touch()\n"
                   "    Me.Reset\n"
                   "    Me.mValue = 1\n"
                   "    Me.Caption = \"x\"\n"
                   "End Sub"),
          Std("M", "Sub Go(obj As C)\n"
                   "    obj.Touch\n"
                   "    obj.Reset\n"
                   "    obj.mValue = 2\n"
                   "End Sub")},
         {"C:5:8 Reset -> C.Reset procedure in Touch call",
          "C:6:8 mValue -> C.mValue variable in Touch write", "M:1:15 C -> C module in Go type",
          "M:2:5 obj -> M.Go.obj parameter in Go", "M:2:9 Touch -> C.Touch procedure in Go call",
          "M:3:5 obj -> M.Go.obj parameter in Go", "M:4:5 obj -> M.Go.obj parameter in Go"}},
        {"TypedVariables",
         {Cls("Counter", kCounter), Frm("frmMain", "Public Sub Refresh()\nEnd Sub"),
          Std("M", "Private mForm As frmMain\n"
                   "Sub Go()\n"
                   "    Dim c As New Counter\n"
                   "    c.Add 1\n"
                   "    x = c.Total\n"
                   "    mForm.Refresh\n"
                   "    Dim o As Object\n"
                   "    o.Add 2\n"
                   "End Sub")},
         {"Counter:1:17 Counter -> Counter module in (General) type",
          "M:1:18 frmMain -> frmMain module in (General) type",
          "M:3:18 Counter -> Counter module in Go type", "M:4:5 c -> M.Go.c local in Go",
          "M:4:7 Add -> Counter.Add procedure in Go call", "M:5:9 c -> M.Go.c local in Go",
          "M:5:11 Total -> Counter.Total procedure in Go call",
          "M:6:5 mForm -> M.mForm variable in Go",
          "M:6:11 Refresh -> frmMain.Refresh procedure in Go call",
          "M:8:5 o -> M.Go.o local in Go"}},
        {"WithBlocksNested",
         {Cls("Counter", kCounter), Std("M", "Sub Go()\n"
                                             "    Dim c As New Counter\n"
                                             "    With c\n"
                                             "        .Add 1\n"
                                             "        With .Child\n"
                                             "            .Add 2\n"
                                             "            x = .Total + c.Total\n"
                                             "        End With\n"
                                             "        .Add 3\n"
                                             "    End With\n"
                                             "    .Add 4\n"
                                             "End Sub")},
         {"Counter:1:17 Counter -> Counter module in (General) type",
          "M:2:18 Counter -> Counter module in Go type", "M:3:10 c -> M.Go.c local in Go",
          "M:4:10 Add -> Counter.Add procedure in Go call",
          "M:5:15 Child -> Counter.Child variable in Go",
          "M:6:14 Add -> Counter.Add procedure in Go call",
          "M:7:18 Total -> Counter.Total procedure in Go call", "M:7:26 c -> M.Go.c local in Go",
          "M:7:28 Total -> Counter.Total procedure in Go call",
          "M:9:10 Add -> Counter.Add procedure in Go call"}},
        {"ModuleBeforeDotWhereAProcedureIsNamedLikeIt",
         {Std("Util", "Public Sub Log(s)\n"
                      "End Sub\n"
                      "Public Sub Util()\n"
                      "    Util.Log 1\n"
                      "End Sub"),
          Std("M", "Sub Go()\n"
                   "    Util.Log \"x\"\n"
                   "    Util\n"
                   "End Sub")},
         {"Util:4:5 Util -> Util module in Util",
          "Util:4:10 Log -> Util.Log procedure in Util call", "M:2:5 Util -> Util module in Go",
          "M:2:10 Log -> Util.Log procedure in Go call",
          "M:3:5 Util -> Util.Util procedure in Go call"}},
        {"JapaneseNames",
         {Std("在庫", "Public Function 合計(数量, 単価)\n"
                      "    合計 = 数量 * 単価\n"
                      "End Function"),
          Std("M", "Sub 計算()\n"
                   "    x = 在庫.合計(1, 2) + 合計(3, 4)\n"
                   "End Sub")},
         {"在庫:2:5 合計 -> 在庫.合計 procedure in 合計 self write",
          "在庫:2:10 数量 -> 在庫.合計.数量 parameter in 合計",
          "在庫:2:15 単価 -> 在庫.合計.単価 parameter in 合計", "M:2:9 在庫 -> 在庫 module in 計算",
          "M:2:12 合計 -> 在庫.合計 procedure in 計算 call",
          "M:2:23 合計 -> 在庫.合計 procedure in 計算 call"}},
        {"TypeSuffixesAreOneName",
         {Std("M", "Function Fmt$(v)\n"
                   "    Fmt$ = CStr(v)\n"
                   "End Function\n"
                   "Sub Go()\n"
                   "    Debug.Print Fmt(1) & Fmt$(2)\n"
                   "End Sub")},
         {"M:2:5 Fmt -> M.Fmt procedure in Fmt self write", "M:2:17 v -> M.Fmt.v parameter in Fmt",
          "M:5:17 Fmt -> M.Fmt procedure in Go call", "M:5:26 Fmt -> M.Fmt procedure in Go call"}},
        {"BracketedNames",
         {Std("M", "Sub Go()\n"
                   "End Sub\n"
                   "Sub Other()\n"
                   "    [Go]\n"
                   "    Dim [Type] As Long\n"
                   "    [Type] = 1\n"
                   "End Sub")},
         {"M:4:6 Go -> M.Go procedure in Other call",
          "M:6:6 Type -> M.Other.Type local in Other write"}},
        {"HeadsSplitOverLinesDeclareOnly",
         {Std("M", "Public Sub Foo _\n"
                   "    (ByVal x As Long)\n"
                   "    x = x + 1\n"
                   "End Sub\n"
                   "Public Property _\n"
                   "    Get Bar() As Long\n"
                   "    Bar = 1\n"
                   "End Property\n"
                   "Sub Go()\n"
                   "    Foo Bar\n"
                   "End Sub")},
         {"M:3:5 x -> M.Foo.x parameter in Foo write", "M:3:9 x -> M.Foo.x parameter in Foo",
          "M:7:5 Bar -> M.Bar procedure in Bar self write",
          "M:10:5 Foo -> M.Foo procedure in Go call", "M:10:9 Bar -> M.Bar procedure in Go call"}},
        {"FirstStandardModuleInProjectOrder",
         {Cls("K", "Public Sub Dup()\nEnd Sub"), Std("A", "Public Sub Dup()\nEnd Sub"),
          Std("B", "Public Sub Dup()\nEnd Sub"), Std("M", "Sub Go()\n    Dup\nEnd Sub")},
         {"M:2:5 Dup -> A.Dup procedure in Go call"}},
        {"PropertyIsAllItsProcedures",
         {Cls("P", "Private mName As String\n"
                   "Public Property Get Name() As String\n"
                   "    Name = mName\n"
                   "End Property\n"
                   "Public Property Let Name(v As String)\n"
                   "    mName = v\n"
                   "    Debug.Print Name\n"
                   "End Property"),
          Std("M", "Sub Go(p As P)\n"
                   "    p.Name = p.Name & \"x\"\n"
                   "End Sub")},
         {"P:3:5 Name -> P.Name procedure in Name self write",
          "P:3:12 mName -> P.mName variable in Name",
          "P:6:5 mName -> P.mName variable in Name write", "P:6:13 v -> P.Name.v parameter in Name",
          "P:7:17 Name -> P.Name procedure in Name self", "M:1:13 P -> P module in Go type",
          "M:2:5 p -> M.Go.p parameter in Go", "M:2:7 Name -> P.Name procedure in Go call write",
          "M:2:14 p -> M.Go.p parameter in Go", "M:2:16 Name -> P.Name procedure in Go call"}},
        {"ProcedureNamingItselfIsNoCall",
         {Std("M", "Function Fact(n)\n"
                   "    If n > 1 Then Fact = n * Fact(n - 1) Else Fact = 1\n"
                   "End Function")},
         {"M:2:8 n -> M.Fact.n parameter in Fact",
          "M:2:19 Fact -> M.Fact procedure in Fact self write",
          "M:2:26 n -> M.Fact.n parameter in Fact", "M:2:30 Fact -> M.Fact procedure in Fact self",
          "M:2:35 n -> M.Fact.n parameter in Fact",
          "M:2:47 Fact -> M.Fact procedure in Fact self write"}},
        {"ConstantsEnumsTypesDeclaresEvents",
         {Std("M", "Public Const MAX_N = 10\n"
                   "Public Enum Colour\n"
                   "    Red = 1\n"
                   "    Green = Red + 1\n"
                   "End Enum\n"
                   "Public Type Point\n"
                   "    X As Long\n"
                   "    Tags(1 To MAX_N) As String\n"
                   "End Type\n"
                   "Private Declare Function GetTickCount Lib \"kernel32\" () As Long\n"
                   "Public Event Changed()\n"
                   "Sub Go()\n"
                   "    Dim p As Point, c As Colour\n"
                   "    Dim a(MAX_N) As Long\n"
                   "    p.X = GetTickCount()\n"
                   "    c = Colour.Green\n"
                   "    RaiseEvent Changed\n"
                   "End Sub")},
         {"M:4:13 Red -> M.Colour.Red enum member in (General)",
          "M:8:15 MAX_N -> M.MAX_N constant in (General)",
          "M:13:14 Point -> M.Point type in Go type", "M:13:26 Colour -> M.Colour enum in Go type",
          "M:14:11 MAX_N -> M.MAX_N constant in Go", "M:15:5 p -> M.Go.p local in Go",
          "M:15:7 X -> M.Point.X field in Go write",
          "M:15:11 GetTickCount -> M.GetTickCount declare in Go call",
          "M:16:5 c -> M.Go.c local in Go write", "M:16:9 Colour -> M.Colour enum in Go",
          "M:16:16 Green -> M.Colour.Green enum member in Go",
          "M:17:16 Changed -> M.Changed event in Go"}},
        {"LibraryMembersLabelsKeysAndNamedArgumentsAreNoReferences",
         {Std("M", "Sub Go()\n"
                   "    Dim rs As ADODB.Recordset\n"
                   "    x = rs!Name + rs.Fields(\"Go\").Value\n"
                   "    MsgBox \"Go\"\n"
                   "    On Error GoTo Go\n"
                   "    Foo a:=1\n"
                   "Go:\n"
                   "    Resume Go\n"
                   "End Sub\n"
                   "Sub Foo(a)\n"
                   "End Sub")},
         {"M:3:9 rs -> M.Go.rs local in Go", "M:3:19 rs -> M.Go.rs local in Go",
          "M:6:5 Foo -> M.Foo procedure in Go call"}},
        {"FormControlsFromAnotherModule",
         {Frm("frmMain", "VERSION 5.00\n"
                         "Begin VB.Form frmMain\n"
                         "   Begin VB.TextBox txtName\n"
                         "   End\n"
                         "End\n"
                         "Attribute VB_Name = \"frmMain\""),
          Std("M", "Sub Go()\n"
                   "    frmMain.txtName.Text = \"x\"\n"
                   "    frmMain.Show\n"
                   "End Sub")},
         {"M:2:5 frmMain -> frmMain module in Go",
          "M:2:13 txtName -> frmMain.txtName control in Go",
          "M:3:5 frmMain -> frmMain module in Go"}},
        {"ModuleLevelDimIsPrivate",
         {Std("A", "Dim mCount As Long\nPublic gTotal As Long"), Std("B", "Sub Go()\n"
                                                                          "    mCount = 1\n"
                                                                          "    gTotal = 2\n"
                                                                          "    A.mCount = 3\n"
                                                                          "End Sub")},
         {"B:3:5 gTotal -> A.gTotal variable in Go write", "B:4:5 A -> A module in Go"}},
        {"SetAssignmentsAndForLoops",
         {Cls("Counter", kCounter), Std("M", "Private mC As Counter\n"
                                             "Sub Go()\n"
                                             "    Dim i As Long\n"
                                             "    Set mC = New Counter\n"
                                             "    For i = 1 To 3: mC.Add i: Next\n"
                                             "    If i = 3 Then i = 0\n"
                                             "End Sub")},
         {"Counter:1:17 Counter -> Counter module in (General) type",
          "M:1:15 Counter -> Counter module in (General) type",
          "M:4:9 mC -> M.mC variable in Go write set",
          "M:4:18 Counter -> Counter module in Go type", "M:5:9 i -> M.Go.i local in Go write",
          "M:5:21 mC -> M.mC variable in Go", "M:5:24 Add -> Counter.Add procedure in Go call",
          "M:5:28 i -> M.Go.i local in Go", "M:6:8 i -> M.Go.i local in Go",
          "M:6:19 i -> M.Go.i local in Go write"}},
    };
}

// Holds no state of its own; the parameter is the whole input. Each case thus runs as its own test
// with a fresh index, and one broken rule does not hide the results of the others.
class Resolution : public ::testing::TestWithParam<ResolveCase> {};

// The name is meant literally: the list is complete for all the modules in the case, not just for
// the one the rule is about. TypedVariables, for example, also lists the type inside Counter
// itself. A new case must therefore include references that merely come along with its helper
// modules, or it fails with extra entries.
TEST_P(Resolution, EveryReference) {
    // A reference, so the module and string vectors are not copied; the parameter outlives the
    // test body.
    const ResolveCase &c = GetParam();
    EXPECT_EQ(Refs(Build(c.modules)), c.refs);
}

// ValuesIn copies the cases into the generator, so the vector that Cases returns may go away
// afterwards. The lambda turns each case's name into the test's ending, as in
// Table/Resolution.EveryReference/LocalHidesProcedure, which can be given as a filter to run that
// rule alone. Without it the tests would be numbered, and adding a case in the middle would shift
// the numbers of those after it.
INSTANTIATE_TEST_SUITE_P(Table, Resolution, ::testing::ValuesIn(Cases()),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
