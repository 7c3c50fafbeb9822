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

// How often each symbol is named by other code and by itself: what the rules
// read of the references. A one-shot index's references are added a part at a
// time, as they are resolved; Add may run on several threads at once.
class ReferenceCounts {
public:
    explicit ReferenceCounts(const Index &index);  // nothing counted yet
    static ReferenceCounts Of(const Index &index); // every reference the index holds
    void Add(std::span<const Reference> refs) noexcept;
    uint32_t Others(SymbolId id) const noexcept;
    uint32_t Selves(SymbolId id) const noexcept;

private:
    std::vector<size_t> first_; // each module's first symbol, and the end
    std::vector<uint32_t> others_, selves_;
};

// Every procedure of the project, in project order.
std::vector<ProcedureUsage> ClassifyProcedures(const Index &index);
// The same in two steps, the first without the references (so it may run while
// they are resolved): where the rules need them, the rule is Referenced, or
// NamedInString when a string names the procedure, until ClassifyByCounts settles it.
std::vector<ProcedureUsage> ClassifyEntryPoints(const Index &index);
void ClassifyByCounts(const Index &index, const ReferenceCounts &counts,
                      std::vector<ProcedureUsage> &usages);
// Those nothing reaches.
std::vector<ProcedureUsage> UnusedProcedures(const Index &index);

} // namespace qm::xref
