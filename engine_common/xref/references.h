#pragma once
// The identities and references the index answers: a symbol is a module and a
// place in that module's symbol list; a reference is where a name in the text
// stands for it.

#include <compare>
#include <cstdint>

#include "engine_common/xref/symbols.h"

namespace qm::xref {

struct SymbolId {
    uint32_t module = kNoIndex;
    uint32_t index = kNoIndex;
    constexpr bool valid() const { return module != kNoIndex; }
    friend constexpr auto operator<=>(const SymbolId &, const SymbolId &) = default;
};

inline constexpr uint8_t kRefSelf = 1;  // a procedure naming itself: its return value, recursion
inline constexpr uint8_t kRefWrite = 2; // the target of an assignment (also For's variable)
inline constexpr uint8_t kRefSet = 4;   // ... of a Set assignment
inline constexpr uint8_t kRefType = 8;  // a type: after As, New or Implements

struct Reference {
    // For a property, its first procedure: the reference is to all of them.
    SymbolId target;
    uint32_t line = 0, col = 0;
    uint32_t place = 0; // the procedure (symbol of this module) it stands in; 0: module level
    uint16_t length = 0;
    uint8_t flags = 0;
};

} // namespace qm::xref
