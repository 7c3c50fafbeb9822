#pragma once
// What the index keeps of each module and the project-wide lookup tables, shared
// by the index and the resolver. Tables indexed by name id are dense: a lookup is
// one array read.

#include <memory>
#include <vector>

#include "engine_common/xref/references.h"
#include "engine_common/xref/symbols.h"
#include "engine_common/xref/tokens.h"
#include "platform/com/type_library.h"

namespace qm::xref {

struct ModuleData {
    com::Text name;
    NameId nameId = kNoName;
    com::ComponentType type = com::ComponentType::Standard;
    std::vector<com::Text> lines; // none in a one-shot index (but where kept, see index.h)
    // A one-shot index's text of the symbols' names as written (one after the other,
    // each symbol's at spellingAt[i], its length the symbol's), and of its String
    // tokens (the k-th of them at stringAt[k]: its token, where its text begins).
    com::Text kept;
    std::vector<uint32_t> spellingAt;
    std::vector<std::pair<uint32_t, uint32_t>> stringAt;
    TokenizedModule tokens; // a one-shot index's tokens are packed (tokens.tokens empty)
    PackedTokens packed;
    ParsedModule parsed;
    // Its module-level symbols by name (first declared wins), sorted by name;
    // the fields of its types likewise, all of them.
    std::vector<std::pair<NameId, uint32_t>> byName;
    std::vector<std::pair<NameId, uint32_t>> fields;
    std::vector<Reference> refs;
    // What its resolution depends on beyond itself: the names it looked up in
    // the project's tables (sorted), and the other modules whose declarations it
    // read or names (sorted). A change elsewhere that touches neither leaves its
    // references as they are.
    std::vector<NameId> globalDeps;
    std::vector<uint32_t> looked;

    const Symbol &Sym(uint32_t i) const { return parsed.symbols[i]; }
    // Its tokens, packed or not; several threads may ask at once.
    uint32_t TokenCount() const {
        return packed.empty() ? static_cast<uint32_t>(tokens.tokens.size()) : packed.size();
    }
    Token TokenAt(uint32_t i) const { return packed.empty() ? tokens.tokens[i] : packed.At(i); }
    // The module-level symbol so named, or kNoIndex.
    uint32_t Find(NameId name) const;
    // The field so named of the type `type`, or kNoIndex.
    uint32_t FindField(uint32_t type, NameId name) const;
};

// Names seen from any module: enum members and module-level symbols, not fields or locals.
inline bool IsScopeSymbol(const Symbol &s) {
    return s.kind != SymbolKind::Module &&
           (s.parent == kNoIndex || s.kind == SymbolKind::EnumMember);
}

struct ProjectTables {
    const NameTable *names = nullptr;
    std::vector<std::unique_ptr<ModuleData>> modules;
    std::vector<uint32_t> moduleByName; // first module so named, in project order
    std::vector<SymbolId> globalByName; // public names of standard modules, first in order
    std::vector<SymbolId> typeByName;   // public types and enums

    void Rebuild(size_t nameCount);
};

} // namespace qm::xref
