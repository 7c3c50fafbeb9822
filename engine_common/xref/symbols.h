#pragma once
// What a module declares, read from its tokens: the module itself (always
// symbol 0), its module-level declarations, procedures and its form's controls,
// and after all of them the procedures' parameters and locals (so a new local
// moves no module-level symbol, which other modules' references name). The same
// pass notes which token ranges the resolver reads as code, so re-resolving a
// module after another one changed needs no parsing.

#include <cstdint>
#include <vector>

#include "engine_common/xref/tokens.h"
#include "platform/com/type_library.h"

namespace qm::xref {

inline constexpr uint32_t kNoIndex = UINT32_MAX;

enum class SymbolKind : uint8_t {
    Module,
    Procedure, // Sub, Function, Property Get/Let/Set
    Variable,  // module level, WithEvents ones too
    Constant,  // module level
    Type,      // a user-defined type
    TypeField,
    Enum,
    EnumMember,
    Declare, // Declare Sub/Function
    Event,
    Parameter,
    LocalVariable, // Dim or Static inside a procedure
    LocalConstant,
    Control, // of a form's design block
};

enum class Scope : uint8_t { Public, Private, Friend };

inline constexpr uint8_t kSymbolWithEvents = 1;
inline constexpr uint8_t kSymbolNew = 2;    // As New
inline constexpr uint8_t kSymbolStatic = 4; // a Static local
inline constexpr uint8_t kSymbolOptional = 8;

struct Symbol {
    NameId name = kNoName;
    SymbolKind kind = SymbolKind::Module;
    Scope scope = Scope::Public;
    uint8_t flags = 0;
    com::ProcKind procKind; // procedures only
    // The procedure of a parameter or local, the enum of a member, the type of a field.
    uint32_t parent = kNoIndex;
    // Where it is declared (1-based; the name itself).
    uint32_t line = 0, col = 0;
    uint16_t length = 0;
    uint16_t parameters = 0; // procedures, declares and events: how many
    // The first token of its "As" type (a name, or names joined by "."), or kNoIndex.
    uint32_t typeToken = kNoIndex;
    NameId typeName = kNoName; // controls: the class of the design block
    // Procedures: its parameters (first) and locals; enums and types: their
    // members, right after them; the module: the module-level symbols.
    uint32_t membersBegin = 0, membersEnd = 0;
    // Procedures: the first symbol of the property it belongs to (itself otherwise).
    uint32_t group = kNoIndex;
    // A property's first procedure: the "As" type of its Property Get, whichever came first.
    uint32_t valueType = kNoIndex;
    // Procedures: the line its head begins on (before the name's when the head is
    // continued: "Public Property _" / "Get Bar()"), the line of its end statement,
    // and the tokens from its head to its end.
    uint32_t headLine = 0, endLine = 0;
    uint32_t firstToken = 0, endToken = 0;
};

// A token range the resolver reads, and how.
enum class UseKind : uint8_t {
    Statement, // an executable statement: an assignment's target can be written
    Expression,
    TypeName, // after As, New or Implements
    WithBegin,
    WithEnd,
};

struct Use {
    uint32_t begin = 0, end = 0;
    uint32_t place = 0; // the procedure's symbol, 0 for the module level
    UseKind kind = UseKind::Expression;
};

struct ParsedModule {
    std::vector<Symbol> symbols;       // [0] is the module, then the module level, then the locals
    uint32_t moduleLevel = 1;          // symbols before this one are the module level
    std::vector<Use> uses;             // in token order
    std::vector<uint32_t> implemented; // first tokens of the names after Implements
    bool privateModule = false;        // Option Private Module: no macros for the user
};

// `names` is the table of the tokens' names; `moduleName` the module's name in it.
void ParseDeclarations(const TokenizedModule &tokens, const NameTable &names, NameId moduleName,
                       ParsedModule &out);
// The same with the module's tokens apart from the rest (unpacked from PackedTokens).
void ParseDeclarations(const TokenizedModule &module, const std::vector<Token> &tokens,
                       const NameTable &names, NameId moduleName, ParsedModule &out);

} // namespace qm::xref
