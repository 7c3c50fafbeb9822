#pragma once
// The pieces the workspace's answers share: the symbols at a place of a file (one
// per project that reads the file), where a symbol stands, and its kind.

#include <vector>

#include "client/workspace/code_navigation.h"
#include "engine_common/xref/index.h"

namespace qm::client::nav {

struct SymbolHit {
    uint32_t project = 0;
    xref::SymbolId id;
    friend bool operator==(const SymbolHit &, const SymbolHit &) = default;
};

// The symbol named or declared at `pos` in each project that reads the file; at the
// end of a name (where an editor's cursor stands after typing it) too.
std::vector<SymbolHit> SymbolsAt(const Workspace &ws, FileId file, TextPos pos);

// The reference standing at `pos` of the module, if one does.
const xref::Reference *ReferenceAt(const xref::Index &index, uint32_t module, TextPos pos);

inline TextRange RangeOf(uint32_t line, uint32_t col, uint32_t length) {
    // The index counts from 1; a module's symbol has no place (line 0).
    const uint32_t l = line ? line - 1 : 0, c = col ? col - 1 : 0;
    return TextRange{{l, c}, {l, c + length}};
}
// The procedure a call at `pos` takes (for a property: Let or Set where it is
// written, Get elsewhere); nothing where no call stands there.
std::optional<xref::SymbolId> CalledAt(const Workspace &ws, FileId file, uint32_t project,
                                       TextPos pos);

// Where a symbol's name stands.
FileRange DeclarationOf(const Workspace &ws, const SymbolHit &hit);
FileRange PlaceOf(const Workspace &ws, uint32_t project, uint32_t module,
                  const xref::Reference &ref);

CodeKind KindOf(const xref::Symbol &s);
// Declared in a class, form or document module.
bool InClassModule(const xref::Index &index, uint32_t module);

// A procedure's lines: from `firstLine` (1-based: where the engines' cut starts its
// record, its leading comments included; 0 for its head) to its end line.
TextRange ProcedureRange(const xref::Index &index, uint32_t module, const xref::Symbol &s,
                         uint32_t firstLine = 0);

void SortUnique(std::vector<FileRange> &ranges);

} // namespace qm::client::nav
