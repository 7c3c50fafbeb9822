// Which procedures are started from outside the code, and which are unused, with the rule.
#include <gtest/gtest.h>

#include "engine_common/xref/usage.h"
#include "tests/xref/xref_test_support.h"

namespace {

using namespace qm::xref;
using namespace xreftest;

// Classified joins these labels into the strings the tests compare, so changing one means changing
// the expected lists as well. The labels of both unused rules begin with "UNUSED", which lets
// those entries stand out when an expected list is read.
std::string RuleName(UsageRule r) {
    switch (r) {
    case UsageRule::Referenced:
        return "referenced";
    case UsageRule::ControlEvent:
        return "control event";
    case UsageRule::WithEventsEvent:
        return "WithEvents event";
    case UsageRule::ModuleEvent:
        return "module event";
    case UsageRule::InterfaceImplementation:
        return "implementation";
    case UsageRule::SubMain:
        return "Sub Main";
    case UsageRule::AutoMacro:
        return "auto macro";
    case UsageRule::UserMacro:
        return "macro";
    case UsageRule::WorksheetFunction:
        return "worksheet function";
    case UsageRule::RibbonCallback:
        return "ribbon callback";
    case UsageRule::ClassInterface:
        return "class interface";
    case UsageRule::NamedInString:
        return "named in a string";
    case UsageRule::SelfOnly:
        return "UNUSED self only";
    case UsageRule::Unreferenced:
        return "UNUSED";
    }
    // Reached only for a value that no case names. The entry would then end at "name: " and match
    // nothing in an expected list, so a rule added without a label here makes the comparison fail.
    return {};
}

// Gives one "Module.Procedure: label" string per usage, in the order ClassifyProcedures returns
// them. The order is kept on purpose: the tests compare whole vectors, so a missing, extra or
// moved procedure fails as surely as a wrong rule.
std::vector<std::string> Classified(const Index &index) {
    std::vector<std::string> out;
    for (const ProcedureUsage &u : ClassifyProcedures(index)) {
        out.push_back(QualifiedName(index, u.procedure) + ": " + RuleName(u.rule));
        // Checked here so that each rule a test project produces is also known to have a text to
        // show. EXPECT records a failure and goes on, so the list is still completed; the ASSERT
        // form could not be used in a function that returns a value.
        EXPECT_FALSE(UsageRuleText(u.rule).empty());
    }
    return out;
}

// Several procedures come in near pairs that differ in one condition, so that a rule applied too
// widely shows up. Form_Load stands in a standard module and in a form; Click handlers exist for
// declared controls and for "Unrelated", which nothing declares; public procedures stand in a form
// and in a class.
TEST(Usage, VbProjectEntryPointsAndUnused) {
    // No host is passed, so Build takes Host::VbProject. The form text carries its designer block
    // because the handlers are matched against it: optChoice is nested in a frame, mnuFile is a
    // menu, and cmd_Go has an underscore of its own, so cutting cmd_Go_Click at the first
    // underscore would look for a control "cmd". mTimer is no control but a WithEvents variable,
    // whose class CTimer declares the event Tick.
    const Index index = Build({
        Std("modMain", "Sub Main()\n"
                       "    Used\n"
                       "    frmMain.Show\n"
                       "End Sub\n"
                       "Public Sub Helper()\n"
                       "End Sub\n"
                       "Private Sub Used()\n"
                       "End Sub\n"
                       "Private Function Recurse(n)\n"
                       "    Recurse = Recurse(n - 1)\n"
                       "End Function\n"
                       "Public Sub Auto_Open()\n"
                       "End Sub\n"
                       "Public Sub Form_Load()\n"
                       "End Sub"),
        Frm("frmMain", "VERSION 5.00\n"
                       "Begin VB.Form frmMain\n"
                       "   Begin VB.CommandButton cmdGo\n"
                       "   End\n"
                       "   Begin VB.Frame fraBox\n"
                       "      Begin VB.OptionButton optChoice\n"
                       "      End\n"
                       "   End\n"
                       "   Begin VB.CommandButton cmd_Go\n"
                       "      Index           =   0\n"
                       "   End\n"
                       "   Begin VB.Menu mnuFile\n"
                       "   End\n"
                       "End\n"
                       "Attribute VB_Name = \"frmMain\"\n"
                       "Private WithEvents mTimer As CTimer\n"
                       "Private Sub Form_Load()\n"
                       "End Sub\n"
                       "Private Sub cmdGo_Click()\n"
                       "End Sub\n"
                       "Private Sub optChoice_Click()\n"
                       "End Sub\n"
                       "Private Sub cmd_Go_Click(Index As Integer)\n"
                       "End Sub\n"
                       "Private Sub mnuFile_Click()\n"
                       "End Sub\n"
                       "Private Sub mTimer_Tick()\n"
                       "End Sub\n"
                       "Private Sub Unrelated_Click()\n"
                       "End Sub\n"
                       "Public Sub Refresh()\n"
                       "End Sub"),
        Cls("CTimer", "Public Event Tick()\n"
                      "Private Sub Class_Initialize()\n"
                      "End Sub\n"
                      "Public Sub Start()\n"
                      "End Sub\n"
                      "Friend Sub Internal()\n"
                      "End Sub\n"
                      "Private Sub Hidden()\n"
                      "End Sub"),
        Cls("IShape", "Public Sub Draw()\nEnd Sub"),
        Cls("CSquare", "Implements IShape\n"
                       "Private Sub IShape_Draw()\n"
                       "End Sub"),
        Frm("ctlGauge", "VERSION 5.00\n"
                        "Begin VB.UserControl ctlGauge\n"
                        "End\n"
                        "Public Property Get Value() As Long\n"
                        "End Property\n"
                        "Private Sub UserControl_Resize()\n"
                        "End Sub"),
    });
    // Modules come in the order they were given to Build and procedures in source order. Only
    // procedures have entries: the event Tick and the variable mTimer have none. Recurse is named
    // by nothing but its own body, hence the separate rule. In CTimer the public Start counts as
    // interface while the Friend Internal does not.
    const std::vector<std::string> expected = {
        "modMain.Main: Sub Main",
        "modMain.Helper: UNUSED",
        "modMain.Used: referenced",
        "modMain.Recurse: UNUSED self only",
        "modMain.Auto_Open: UNUSED", // no document opens a VB program
        "modMain.Form_Load: UNUSED", // a standard module has no object of its own
        "frmMain.Form_Load: module event",
        "frmMain.cmdGo_Click: control event",
        "frmMain.optChoice_Click: control event",
        "frmMain.cmd_Go_Click: control event",
        "frmMain.mnuFile_Click: control event",
        "frmMain.mTimer_Tick: WithEvents event",
        "frmMain.Unrelated_Click: UNUSED",
        "frmMain.Refresh: UNUSED",
        "CTimer.Class_Initialize: module event",
        "CTimer.Start: class interface",
        "CTimer.Internal: UNUSED",
        "CTimer.Hidden: UNUSED",
        "IShape.Draw: class interface",
        "CSquare.IShape_Draw: implementation",
        "ctlGauge.Value: class interface",
        "ctlGauge.UserControl_Resize: module event",
    };
    EXPECT_EQ(Classified(index), expected);

    // The second query must agree with the first: the eight entries above whose label begins with
    // "UNUSED", self only included, in the same order.
    std::vector<std::string> unused;
    for (const ProcedureUsage &u : UnusedProcedures(index))
        unused.push_back(QualifiedName(index, u.procedure));
    // The parentheses around the vector are needed: the preprocessor does not treat braces as
    // grouping, so the commas in the list would otherwise split it into further macro arguments.
    EXPECT_EQ(unused,
              (std::vector<std::string>{"modMain.Helper", "modMain.Recurse", "modMain.Auto_Open",
                                        "modMain.Form_Load", "frmMain.Unrelated_Click",
                                        "frmMain.Refresh", "CTimer.Internal", "CTimer.Hidden"}));
}

// Here the signature and the visibility decide. Macro1 is public without parameters and counts as
// a macro; Macro2 fails by its parameter and Macro3 by being Private. OnButton has a parameter
// too, but its type IRibbonControl makes it a callback.
TEST(Usage, WorkbookMacrosFunctionsAndStrings) {
    // Later takes a parameter and Runner is also Private, so neither can pass as a macro and only
    // the strings in Macro1 keep them from being unused. The two strings cover two spellings: a
    // module before the name, and a quoted workbook with "!" before it.
    const Index index = Build(
        {
            Std("Module1", "Public Sub Macro1()\n"
                           "    Application.OnTime Now, \"Module1.Later\"\n"
                           "    Application.Run \"'Book1.xls'!Runner\"\n"
                           "End Sub\n"
                           "Sub Macro2(x)\n"
                           "End Sub\n"
                           "Private Sub Macro3()\n"
                           "End Sub\n"
                           "Sub Auto_Open()\n"
                           "End Sub\n"
                           "Public Function Twice(x)\n"
                           "    Twice = 2 * x\n"
                           "End Function\n"
                           "Public Sub OnButton(control As IRibbonControl)\n"
                           "End Sub\n"
                           "Sub Later(x)\n"
                           "End Sub\n"
                           "Private Sub Runner(y)\n"
                           "End Sub\n"
                           "Private Sub Quoted()\n"
                           "    MsgBox \"Quoted later\"\n"
                           "End Sub"),
            Std("Module2", "Option Private Module\n"
                           "Public Sub Hidden()\n"
                           "End Sub\n"
                           "Public Function Calc()\n"
                           "End Function"),
            Doc("ThisWorkbook", "Private Sub Workbook_Open()\n"
                                "End Sub\n"
                                "Public Sub FromSheet()\n"
                                "End Sub"),
            Doc("Sheet1", "Private Sub Worksheet_Change(ByVal Target As Range)\n"
                          "End Sub"),
            // A UserForm's code alone: its controls are known by their events' names.
            Frm("frmLogin", "Private Sub cmdOK_Click()\n"
                            "End Sub\n"
                            "Private Sub txtName_AfterUpdate()\n"
                            "End Sub\n"
                            "Private Sub UserForm_Initialize()\n"
                            "End Sub\n"
                            "Private Sub Check_Values()\n"
                            "End Sub"),
        },
        Host::Workbook);
    // Module2 repeats the shapes of Macro1 and Twice, a public Sub without parameters and a public
    // Function, yet both are unused: Option Private Module takes them out of reach. FromSheet
    // shows that a public Sub in a document module counts as a macro as well.
    const std::vector<std::string> expected = {
        "Module1.Macro1: macro",
        "Module1.Macro2: UNUSED",
        "Module1.Macro3: UNUSED",
        "Module1.Auto_Open: auto macro",
        "Module1.Twice: worksheet function",
        "Module1.OnButton: ribbon callback",
        "Module1.Later: named in a string",
        "Module1.Runner: named in a string",
        "Module1.Quoted: UNUSED", // a string naming it among other words is no name
        "Module2.Hidden: UNUSED",
        "Module2.Calc: UNUSED",
        "ThisWorkbook.Workbook_Open: module event",
        "ThisWorkbook.FromSheet: macro",
        "Sheet1.Worksheet_Change: module event",
        "frmLogin.cmdOK_Click: control event",
        "frmLogin.txtName_AfterUpdate: control event",
        "frmLogin.UserForm_Initialize: module event",
        "frmLogin.Check_Values: UNUSED", // no event of that name
    };
    EXPECT_EQ(Classified(index), expected);
}

// Pins the two predicates at their edges, where a rule could be put on the wrong side.
TEST(Usage, RuleTexts) {
    // The wording is compared in full, so rewording this text breaks the test.
    EXPECT_EQ(UsageRuleText(UsageRule::Unreferenced), "unused: nothing in the project names it");
    // A procedure that calls only itself has a reference and must still count as unused.
    EXPECT_TRUE(IsUnused(UsageRule::SelfOnly));
    // A name found in a string is enough to keep a procedure from being reported.
    EXPECT_FALSE(IsUnused(UsageRule::NamedInString));
    EXPECT_TRUE(IsEntryPoint(UsageRule::ControlEvent));
    // Being called from code is not being started from outside, so a used procedure need not be an
    // entry point.
    EXPECT_FALSE(IsEntryPoint(UsageRule::Referenced));
}

} // namespace
