// Metrics on procedures whose figures are worked out by hand (the rules are in metrics.h).
#include <gtest/gtest.h>

#include "engine_common/xref/metrics.h"
#include "tests/xref/xref_test_support.h"

namespace {

using namespace qm::xref;
using namespace xreftest;

// Each table row is one procedure with its expected figures. The test puts the procedure into a
// standard module, builds an index from it, runs ComputeMetrics and compares both the procedure's
// figures and the module's line counts with the row. The second test builds a form, a standard
// module and a class that call each other, and checks fan-in, fan-out, and the sums and maxima per
// module and per project. ComputeMetrics reads nothing but the finished index, so Build has to
// come first.
struct MetricCase {
    const char *name;
    const char *text;
    // Each line falls into one class, so code, comment, blank and header add up to total. A line
    // with code and a trailing comment is code: CommentsAndBlanks has 6 lines, 3 code, 2 comment
    // (the ' line and the Rem line) and 1 blank.
    LineCounts lines; // total, code, comment, blank, header
    // Complexity starts at 1 and grows by one per decision; nesting is the deepest stack of
    // blocks, 0 for straight code. A one-line If adds a level too, so an If inside another's Then
    // part gives 2, while With adds none.
    uint32_t complexity, nesting;
};

// Rows whose sum is not spelt out: the Select is 1 plus two Case lines, where "Case 1, 2" counts
// once and Case Else not at all. OnErrorGoToLabelAndIIf is 1 plus On Error GoTo Fail plus two IIf
// calls, which makes 4; On Error GoTo 0 adds nothing. In HeadSplitOverLines the #If is a code line
// but no decision.
const MetricCase kCases[] = {
    {"StraightLine", "Sub A()\n    x = 1\nEnd Sub", {3, 3, 0, 0, 0}, 1, 0},
    {"CommentsAndBlanks",
     "Sub B()\n    ' note\n\n    x = 1 ' trailing\n    Rem old\nEnd Sub",
     {6, 3, 2, 1, 0},
     1,
     0},
    {"BlockIfElseIfAndOr",
     "Function C(a, b)\n"
     "    If a > 0 And b > 0 Then\n"
     "        C = 1\n"
     "    ElseIf a < 0 Or b < 0 Or a = b Then\n"
     "        C = 2\n"
     "    Else\n"
     "        C = 3\n"
     "    End If\n"
     "End Function",
     {9, 9, 0, 0, 0},
     6, // If, And, ElseIf, Or, Or
     1},
    {"OneLineIfCountsOnceItsElseNothing",
     "Sub D(a)\n"
     "    If a Then x = 1 Else x = 2\n"
     "    If a And x Then If x Then y = 1\n"
     "End Sub",
     {4, 4, 0, 0, 0},
     5, // If; If, And, the If inside
     2},
    {"SelectCaseWithoutCaseElse",
     "Sub E(v)\n"
     "    Select Case v\n"
     "    Case 1, 2\n"
     "        x = 1\n"
     "    Case Is > 10\n"
     "        x = 2\n"
     "    Case Else\n"
     "        x = 3\n"
     "    End Select\n"
     "End Sub",
     {10, 10, 0, 0, 0},
     3,
     1},
    {"LoopsCountAtTheirStart",
     "Sub F(n)\n"
     "    Dim i As Long\n"
     "    For i = 1 To n\n"
     "        Do While i < n And n > 0\n"
     "            i = i + 1\n"
     "        Loop\n"
     "        For Each x In c\n"
     "        Next x\n"
     "    Next i\n"
     "    Do\n"
     "        n = n - 1\n"
     "    Loop Until n = 0 Or n < 0\n"
     "    While n < 10\n"
     "        n = n + 1\n"
     "    Wend\n"
     "End Sub",
     {16, 16, 0, 0, 0},
     8, // For, Do, And, For Each, Do, Or, While
     2},
    {"NextClosingTwoLoops",
     "Sub G()\n"
     "    For i = 1 To 2\n"
     "        For j = 1 To 2\n"
     "            If i = j Then\n"
     "                k = 1\n"
     "            End If\n"
     "    Next j, i\n"
     "    x = 1\n"
     "End Sub",
     {9, 9, 0, 0, 0},
     4,
     3},
    {"OnErrorGoToLabelAndIIf",
     "Function H(a)\n"
     "    On Error GoTo Fail\n"
     "    H = IIf(a > 0, 1, IIf(a < 0, -1, 0))\n"
     "    On Error GoTo 0\n"
     "    Exit Function\n"
     "Fail:\n"
     "    H = 0\n"
     "End Function",
     {8, 8, 0, 0, 0},
     4,
     0},
    {"ExitAndWithCountNothing",
     "Sub I()\n"
     "    With obj\n"
     "        For Each x In .Items\n"
     "            If x Is Nothing Then Exit For\n"
     "        Next\n"
     "    End With\n"
     "End Sub",
     {7, 7, 0, 0, 0},
     3,
     2},
    {"ConditionOverContinuedLines",
     "Sub J(a, b)\n"
     "    If a _\n"
     "       And b Then\n"
     "        x = 1\n"
     "    End If\n"
     "End Sub",
     {6, 6, 0, 0, 0},
     3,
     1},
    {"HeadSplitOverLines",
     "Public Property _\n"
     "    Get K() As Long\n"
     "#If Win32 Then\n"
     "    K = 1\n"
     "#End If\n"
     "End Property",
     {6, 6, 0, 0, 0},
     1,
     0},
};

class ProcedureMetricsTable : public ::testing::TestWithParam<MetricCase> {};

TEST_P(ProcedureMetricsTable, AsWorkedOut) {
    const MetricCase &c = GetParam();
    const Index index = Build({Std("M", std::string("Option Explicit\n\n") + c.text + "\n")});
    const ProjectMetrics metrics = ComputeMetrics(index);
    // The size checks are ASSERTs because the lines below index element 0.
    ASSERT_EQ(metrics.modules.size(), 1u);
    ASSERT_EQ(metrics.modules[0].procedures.size(), 1u);
    const ProcedureMetrics &p = metrics.modules[0].procedures[0];
    EXPECT_EQ(p.lines, c.lines);
    EXPECT_EQ(p.shape.complexity, c.complexity);
    EXPECT_EQ(p.shape.nesting, c.nesting);
    const LineCounts &m = metrics.modules[0].lines;
    // The wrapper adds three lines: Option Explicit, the blank line after it, and the empty line
    // behind the final newline. StraightLine's 3 lines thus become 6 in the module, 4 of code and
    // 2 blank.
    EXPECT_EQ(m.total, c.lines.total + 3);
    EXPECT_EQ(m.code, c.lines.code + 1);
    EXPECT_EQ(m.blank, c.lines.blank + 2);
}

// The row's name becomes the end of the test's name, so it must be unique in the table and hold
// letters and digits.
INSTANTIATE_TEST_SUITE_P(Table, ProcedureMetricsTable, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Metrics, FanInFanOutAndTotals) {
    const Index index =
        Build({Frm("frmOrder", "Private mOrder As COrder\n"
                               "Private Sub Form_Load()\n"
                               "    Orders.Reset\n"
                               "End Sub\n"
                               "Private Sub cmdAdd_Click()\n"
                               "    mOrder.Quantity = 1\n"
                               "    If mOrder.Quantity > 1 Then ShowError: ShowError\n"
                               "    Orders.Add mOrder\n"
                               "End Sub\n"
                               "Private Sub ShowError()\n"
                               "End Sub"),
               Std("Orders", "Public Sub Reset()\n"
                             "End Sub\n"
                             "Public Sub Add(o As COrder)\n"
                             "    Log o.Quantity\n"
                             "End Sub\n"
                             "Private Sub Log(s)\n"
                             "End Sub"),
               Cls("COrder", "VERSION 1.0 CLASS\n"
                             "BEGIN\n"
                             "END\n"
                             "Attribute VB_Name = \"COrder\"\n"
                             "Public Property Get Quantity() As Long\n"
                             "End Property\n"
                             "Public Property Let Quantity(v As Long)\n"
                             "End Property")});
    const ProjectMetrics metrics = ComputeMetrics(index);
    // Modules are numbered in the order given to Build (frmOrder 0, Orders 1, COrder 2),
    // procedures in the order they stand in their module.
    auto fan = [&](uint32_t m, size_t p) {
        const ProcedureMetrics &pm = metrics.modules[m].procedures[p];
        return std::pair(pm.fanIn, pm.fanOut);
    };
    EXPECT_EQ(fan(0, 0), std::pair(0u, 1u)); // Form_Load: Reset
    // Fan-out counts different procedures, not calls, so the second ShowError adds nothing, while
    // Let and Get of one property count as two.
    EXPECT_EQ(fan(0, 1), std::pair(0u, 4u)); // cmdAdd_Click: Let, Get, ShowError (twice), Add
    EXPECT_EQ(fan(0, 2), std::pair(1u, 0u)); // ShowError
    EXPECT_EQ(fan(1, 0), std::pair(1u, 0u)); // Reset
    EXPECT_EQ(fan(1, 1), std::pair(1u, 2u)); // Add: Log, Get
    EXPECT_EQ(fan(1, 2), std::pair(1u, 0u)); // Log
    EXPECT_EQ(fan(2, 0), std::pair(2u, 0u)); // Get: cmdAdd_Click, Add
    EXPECT_EQ(fan(2, 1), std::pair(1u, 0u)); // Let: cmdAdd_Click

    // The four header lines run from VERSION to the Attribute line and are not counted as code.
    EXPECT_EQ(metrics.modules[2].lines, (LineCounts{8, 4, 0, 0, 4}));
    EXPECT_EQ(metrics.modules[0].complexity, 4u); // 1 + 2 + 1
    // The one-line If in cmdAdd_Click gives both maxima: complexity 1 + 1 and one level of
    // nesting.
    EXPECT_EQ(metrics.modules[0].maxComplexity, 2u);
    EXPECT_EQ(metrics.modules[0].maxNesting, 1u);
    EXPECT_EQ(metrics.procedures, 8u);
    // Per module the sums are 4, 3 and 2.
    EXPECT_EQ(metrics.complexity, 9u);
    // These texts have no final newline, so no empty last line is added to the counts.
    EXPECT_EQ(metrics.lines.total, 11u + 7u + 8u);
    EXPECT_EQ(metrics.lines.header, 4u);
}

} // namespace
