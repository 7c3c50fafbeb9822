/*
 * Turns what the index holds into UTF-8 text. ReferenceListing goes through the modules and hands
 * each reference to ReferenceLine, which builds its line from QualifiedName, SymbolKindName and
 * PlaceName. The functions keep no state of their own and only read the index, so the text depends
 * on nothing else.
 */
#include "engine_common/xref/listing.h"

#include "engine_common/xref/call_graph.h"

namespace qm::xref {

std::string_view SymbolKindName(SymbolKind kind) {
    switch (kind) {
    case SymbolKind::Module:
        return "module";
    case SymbolKind::Procedure:
        return "procedure";
    case SymbolKind::Variable:
        return "variable";
    case SymbolKind::Constant:
        return "constant";
    case SymbolKind::Type:
        return "type";
    case SymbolKind::TypeField:
        return "field";
    case SymbolKind::Enum:
        return "enum";
    case SymbolKind::EnumMember:
        return "enum member";
    case SymbolKind::Declare:
        return "declare";
    case SymbolKind::Event:
        return "event";
    case SymbolKind::Parameter:
        return "parameter";
    case SymbolKind::LocalVariable:
        return "local";
    case SymbolKind::LocalConstant:
        return "local constant";
    case SymbolKind::Control:
        return "control";
    }
    // A value without a case gives an empty view, which ReferenceLine appends as nothing.
    return {};
}

std::string QualifiedName(const Index &index, SymbolId id) {
    const Symbol &s = index.At(id);
    std::string out = com::ToUtf8(index.ModuleName(id.module));
    if (s.kind == SymbolKind::Module) return out;
    // One level of parent is written, and it is looked up in the symbol's own module, since parent
    // is an index and not a full id.
    if (s.parent != kNoIndex) {
        out += '.';
        out += com::ToUtf8(index.Spelling(SymbolId{id.module, s.parent}));
    }
    out += '.';
    out += com::ToUtf8(index.Spelling(id));
    return out;
}

std::string PlaceName(const Index &index, uint32_t module, uint32_t place) {
    return place == 0 ? std::string("(General)")
                      : com::ToUtf8(index.Spelling(SymbolId{module, place}));
}

std::string ReferenceLine(const Index &index, uint32_t module, const Reference &ref) {
    std::string out = com::ToUtf8(index.ModuleName(module));
    out += ':' + std::to_string(ref.line) + ':' + std::to_string(ref.col) + ' ';
    const std::span<const com::Text> lines = index.Lines(module);
    if (ref.line >= 1 && ref.line <= lines.size() && ref.col >= 1)
        out += com::ToUtf8(com::TextView(lines[ref.line - 1]).substr(ref.col - 1, ref.length));
    else // a one-shot index keeps no lines
        out += com::ToUtf8(index.NameText(index.At(ref.target).name));
    out += " -> " + QualifiedName(index, ref.target) + ' ';
    out += SymbolKindName(index.At(ref.target).kind);
    out += " in " + PlaceName(index, module, ref.place);
    // The words are independent and come in a fixed order, so one reference can end in several of
    // them.
    if (CalledProcedure(index, module, ref)) out += " call";
    if (ref.flags & kRefSelf) out += " self";
    if (ref.flags & kRefWrite) out += " write";
    if (ref.flags & kRefSet) out += " set";
    if (ref.flags & kRefType) out += " type";
    return out;
}

std::string ReferenceListing(const Index &index) {
    std::string out;
    for (uint32_t m = 0; m < index.ModuleCount(); ++m)
        for (const Reference &r : index.References(m)) {
            out += ReferenceLine(index, m, r);
            // The last line ends in a newline too; a project without references gives an empty
            // string.
            out += '\n';
        }
    return out;
}

} // namespace qm::xref
