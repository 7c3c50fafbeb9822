#pragma once
// The words that name what the cross-reference index found, for qmdump's JSON and
// the viewer's lists: a symbol's kind and scope, and a reference's place.

#include <string>
#include <string_view>

#include "engine_common/xref/index.h"
#include "engine_common/xref/usage.h"

namespace qm::client {

// "module", "sub", "function", "property get", "property let", "property set",
// "variable", "constant", "type", "field", "enum", "enum member", "declare",
// "event", "parameter", "local", "local constant", "control".
std::string_view KindWord(const xref::Symbol &s);
// "public", "private", "friend"; "local" for parameters and what a procedure declares.
std::string_view ScopeWord(const xref::Symbol &s);
// The kind as the interface shows it ("Sub", "Property Get", "変数"...), in Japanese.
std::u16string_view KindCaption(const xref::Symbol &s);
// Why a procedure was or was not counted as used, in Japanese.
std::u16string_view UsageRuleCaption(xref::UsageRule rule);

// "Module.Procedure" of a reference's place ("Module.(General)" at module level).
com::Text PlaceLabel(const xref::Index &index, uint32_t module, uint32_t place);
// The procedure's name of a place, or "(General)".
com::Text PlaceText(const xref::Index &index, uint32_t module, uint32_t place);

// A 1-based column in UTF-16 units as a 1-based column in characters.
uint32_t CharacterColumn(com::TextView line, uint32_t col);

} // namespace qm::client
