#pragma once
// Which procedures something starts that the code does not show (event
// handlers, Sub Main, macros, a class's interface), so that "unused" means
// that nothing can reach a procedure. Each answer names the rule that decided it.

#include <string_view>
#include <vector>

#include "engine_common/xref/index.h"

namespace qm::xref {

enum class UsageRule : uint8_t {
    Referenced,              // another procedure or a declaration names it
    ControlEvent,            // cmdGo_Click for a control of the form's design block (a
                             // workbook's UserForm, which has none: any X_Click, X_Change...)
    WithEventsEvent,         // mApp_NewWorkbook for a WithEvents variable of the module
    ModuleEvent,             // Form_Load, Class_Initialize, Workbook_Open...
    InterfaceImplementation, // IReport_Print in a module that Implements IReport
    SubMain,                 // Sub Main of a VB project's standard module
    AutoMacro,               // Auto_Open, AutoExec... of an Office document
    UserMacro,               // a public Sub without parameters the user can run
    WorksheetFunction,       // a public Function of a workbook's standard module
    RibbonCallback,          // a public Sub taking an IRibbonControl
    ClassInterface,          // a public member of a class module or user control
    NamedInString,           // a string names it (Application.Run, OnAction, OnTime)
    SelfOnly,                // unused: only it names itself
    Unreferenced,            // unused: nothing names it
};

bool IsUnused(UsageRule rule);
bool IsEntryPoint(UsageRule rule);
// A short English sentence: why the procedure is (or is not) counted as used.
std::string_view UsageRuleText(UsageRule rule);

struct ProcedureUsage {
    SymbolId procedure;
    UsageRule rule = UsageRule::Unreferenced;
};

// Every procedure of the project, in project order.
std::vector<ProcedureUsage> ClassifyProcedures(const Index &index);
// Those nothing reaches.
std::vector<ProcedureUsage> UnusedProcedures(const Index &index);

} // namespace qm::xref
