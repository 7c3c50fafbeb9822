#pragma once
// Plain text forms of what the index holds, for tools and for tests to compare
// with by hand: one line per reference. UTF-8; no I/O.

#include <string>
#include <string_view>

#include "engine_common/xref/index.h"

namespace qm::xref {

// "procedure", "variable", "enum member"...
std::string_view SymbolKindName(SymbolKind kind);
// "Util.Log", "Util.Log.strText" for a local, "Util.Colour.Red" for an enum member.
std::string QualifiedName(const Index &index, SymbolId id);
// "Form_Load", or "(General)" for a module's level.
std::string PlaceName(const Index &index, uint32_t module, uint32_t place);

// "frmMain:12:5 LoadStock -> modStock.LoadStock procedure in Form_Load call"
// with the words call, self, write, set and type as they hold.
std::string ReferenceLine(const Index &index, uint32_t module, const Reference &ref);
// Every reference of the project, one line each, in project and text order.
std::string ReferenceListing(const Index &index);

} // namespace qm::xref
