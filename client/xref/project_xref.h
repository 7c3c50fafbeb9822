#pragma once
// The cross-reference index of the project a window shows (one index per member
// of a group) and the way between its modules and the walk's positions: what the
// viewer's go to definition, find usages, call hierarchy, unused list, metrics and
// call graph ask. Built once on any thread; read-only afterwards, so several
// threads may read it at once. Places are the window's: a code's position in the
// walk and a 1-based line and column of the module file (UTF-16 units).

#include <optional>
#include <vector>

#include "client/cross_references.h"
#include "client/xref/call_graph_model.h"
#include "client/xref/metrics_table.h"
#include "engine_common/xref/usage.h"

namespace qm::client {

// A symbol of one of the project's indexes.
struct XrefSymbol {
    uint32_t project = 0;
    xref::SymbolId id;
    friend bool operator==(const XrefSymbol &, const XrefSymbol &) = default;
};

struct XrefPlace {
    int32_t position = 0; // the code in the window's walk; 0 for none
    uint32_t line = 0, col = 0, length = 0;
};

// A reference, as find usages lists it.
struct UsageRow {
    XrefPlace place;
    com::Text module, procedure;
    com::Text text;         // its line, leading blanks left out
    uint32_t markStart = 0; // where the name stands in `text` (0-based)
    uint8_t flags = 0;      // xref::kRefWrite...
};

// A procedure at the other end of calls, as the call hierarchy lists it.
struct CallRow {
    XrefSymbol procedure; // the caller, or the one called; a module for its level
    com::Text label;      // "Module.Procedure"
    XrefPlace call;       // the first call
    uint32_t calls = 0;   // how many
};

struct UnusedRow {
    XrefSymbol procedure;
    com::Text module, name;
    xref::UsageRule rule = xref::UsageRule::Unreferenced;
    XrefPlace place; // its head
};

class ProjectXref {
public:
    ProjectXref() = default;
    // Reads every source (on the calling thread, its files on several).
    static ProjectXref Build(const std::vector<IndexSource> &sources,
                             IndexProgress *progress = nullptr);

    size_t ProjectCount() const { return projects_.size(); }
    const ProjectIndex &Project(size_t p) const { return projects_[p]; }
    const xref::Index &IndexOf(uint32_t project) const { return projects_[project].index; }
    // The project file's title, for a group's lines ("App.vbp").
    com::Text ProjectTitle(uint32_t project) const;
    bool IsGroup() const { return group_; }

    // The window's code and the index's module, either way.
    struct ModuleRef {
        uint32_t project = 0, module = 0;
    };
    std::optional<ModuleRef> ModuleAt(int32_t position) const;
    int32_t PositionOf(uint32_t project, uint32_t module) const;

    // The symbol named or declared at a place of a code's text; a place just after
    // a name (where the cursor stands when a word was typed or clicked at its end)
    // names it too.
    std::optional<XrefSymbol> SymbolAt(int32_t position, uint32_t line, uint32_t col) const;
    // The procedure whose head lies in the lines [first, last] of a code (a record of
    // the procedure list), of the kind given where there are several (a property's);
    // none in a module that is not indexed.
    std::optional<XrefSymbol> ProcedureIn(int32_t position, uint32_t first, uint32_t last,
                                          std::optional<com::ProcKind> kind = {}) const;
    // The module level of a code (its "(General)").
    std::optional<XrefSymbol> ModuleLevel(int32_t position) const;

    // Where it is declared (a module: its first line).
    XrefPlace DeclarationOf(const XrefSymbol &s) const;
    // "Module.Procedure", "Module.(General)", "Module" for a module.
    com::Text Label(const XrefSymbol &s) const;
    const xref::Symbol &At(const XrefSymbol &s) const;

    // Every reference to it (to any procedure of a property), in project and text order.
    std::vector<UsageRow> Usages(const XrefSymbol &s) const;
    size_t UsageCount(const XrefSymbol &s) const;

    // Who calls it and what it calls (a module symbol: its level's calls), a row per
    // procedure at the other end, in order of their first call.
    std::vector<CallRow> Callers(const XrefSymbol &s) const;
    std::vector<CallRow> Callees(const XrefSymbol &s) const;

    // The procedures nothing reaches, with the rule that made each one a candidate.
    std::vector<UnusedRow> Unused() const;
    // The rule that decided whether a procedure is used (none for other symbols).
    std::optional<xref::UsageRule> RuleOf(const XrefSymbol &s) const;

    // Every procedure's figures, per project.
    const std::vector<MetricsRow> &Metrics(uint32_t project) const;
    // The figures of one procedure, if it has them.
    const MetricsRow *MetricsOf(const XrefSymbol &s) const;

    // The picture of one code's module, or of the whole project (every member of a group).
    CallGraph ModuleGraph(int32_t position) const;
    CallGraph ProjectGraph() const;
    // How many boxes the whole project's picture has.
    size_t ProjectGraphSize() const;

private:
    XrefPlace PlaceOf(uint32_t project, uint32_t module, uint32_t line, uint32_t col,
                      uint32_t length) const;
    std::vector<CallRow> Rows(uint32_t project, const std::vector<xref::Call> &calls,
                              bool callers) const;

    std::vector<ProjectIndex> projects_;
    std::vector<int32_t> bases_; // each project's positionBase
    bool group_ = false;
    std::vector<std::vector<MetricsRow>> metrics_;
    std::vector<std::vector<xref::ProcedureUsage>> usage_; // every procedure's, in order
};

} // namespace qm::client
