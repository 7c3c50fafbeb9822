#pragma once
// Calls drawn from the index's references: who calls a procedure, what it
// calls, and the whole graph in Graphviz DOT. Plain functions; no I/O.

#include <optional>
#include <string>
#include <vector>

#include "engine_common/xref/index.h"

namespace qm::xref {

struct Call {
    SymbolId caller; // a procedure, or a module (symbol 0) for its module level
    SymbolId callee; // a procedure or a Declare
    uint32_t line = 0, col = 0;
    friend bool operator==(const Call &, const Call &) = default;
};

// The procedure a reference calls, if it is a call (a procedure or Declare named
// by another procedure or the module level; a procedure naming itself is not).
// For a property, the procedure its use takes: Let or Set for an assignment's
// target, Get otherwise, whichever of them there is.
std::optional<SymbolId> CalledProcedure(const Index &index, uint32_t module, const Reference &ref);

// Every call of the project, in project and text order.
std::vector<Call> AllCalls(const Index &index);
// The calls of the procedure (or of a module's level, for a module symbol).
std::vector<Call> Callees(const Index &index, SymbolId caller);
// The calls to the procedure.
std::vector<Call> Callers(const Index &index, SymbolId callee);
// The same for every procedure a name gives ("Module.Procedure" or a bare name;
// for a property all its procedures), in project and text order.
std::vector<Call> CalleesOf(const Index &index, com::TextView name);
std::vector<Call> CallersOf(const Index &index, com::TextView name);

// digraph: a cluster per module, a node per procedure (a module's level and a
// Declare only when they call or are called), an edge per caller and callee.
std::string CallGraphDot(const Index &index);
// A DOT quoted string: quotes, backslashes and line ends escaped.
std::string DotQuoted(std::string_view utf8);

} // namespace qm::xref
