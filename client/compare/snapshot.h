#pragma once
// A project read whole for a comparison: every code with its records' texts, as
// plain data that no longer needs the engines.

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "client/code_records.h"
#include "client/compare/compare_options.h"
#include "platform/com/error.h"
#include "platform/com/text.h"
#include "platform/com/type_library.h"

namespace qm::client::compare {

struct ProcSnapshot {
    com::ProcKind kind;
    com::Text name;
    int32_t line = 0; // its first line in the module file
    com::Text text;   // whole, CR LF after each line as the engines give it
    // Its lines, as views into `text`.
    LineViews Lines() const { return SplitLines(text); }
};

struct ModuleSnapshot {
    int32_t position = 0; // in the project's order
    // The module's name: a workbook's module sheet, a VB module's file name without
    // its ending; in a group after the member project's ("[App.vbp] Module1").
    com::Text name;
    std::optional<com::ComponentType> component;
    std::vector<ProcSnapshot> procedures;
    std::optional<com::Error> error; // why its reading stopped; what was read is kept
    // Its file holds the same bytes as the module of its name on the other side.
    bool sameFile = false;
};

struct ProjectSnapshot {
    com::Text file;
    com::ProjectType type = com::ProjectType::None;
    std::vector<ModuleSnapshot> modules;
};

// The name a comparison pairs a code by.
com::Text ModuleNameOf(const CodeInfo &code, com::ProjectType type);

// Reads every code of a project (of each member of a group) with its records'
// texts, codes on `threads` threads (0: one per core), in the project's order.
ProjectSnapshot ReadSnapshot(const CodeWalk &walk, com::TextView file, unsigned threads = 0);

// Two projects read for a comparison of them. A module of one name on both sides
// (and of one kind) whose files hold the same bytes is cut once, its records taken for
// both; with `sameProcedures` false it is not cut at all (a summary lists no same
// procedure), and such a module compares as the same with no procedure pairs.
std::pair<ProjectSnapshot, ProjectSnapshot>
ReadForComparison(const CodeWalk &a, com::TextView fileA, const CodeWalk &b, com::TextView fileB,
                  bool sameProcedures, unsigned threads = 0);

} // namespace qm::client::compare
