#pragma once
// The VB tokenizer: one pass over a module's lines into tokens. Comments,
// strings' contents, directives (#If, #Const), the design block, VERSION and
// Attribute lines give no name tokens; each logical line (physical lines
// joined by " _") ends with an EndOfLine token, and every token keeps its own
// physical line and column. Names are interned folded, type suffixes apart.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine_common/xref/names.h"
#include "platform/com/text.h"

namespace qm::xref {

enum class TokenKind : uint8_t {
    Word,     // a name or a keyword; `name` is its folded id
    Number,   // 12, 1.5E3, &HFF&
    String,   // "...", quotes included
    Date,     // #1/2/2000#
    Dot,      // .
    Bang,     // ! between names (rs!Field)
    LParen,   // (
    RParen,   // )
    Comma,    // ,
    Equals,   // =
    NamedArg, // :=
    Colon,    // : between statements
    Hash,     // # before a file number
    Operator, // anything else
    EndOfLine
};

inline constexpr uint8_t kTokenBracketed = 1; // [name]: never a keyword
inline constexpr uint8_t kTokenSuffix = 2;    // name followed by % & ! # @ $ ^
inline constexpr uint8_t kTokenWide = 4;      // its column is kept apart (past 65535)

// Eight bytes: a project's text is several million tokens. Its line and column
// are asked of the module (TokenizedModule::LineOf, ColOf); a name's length is
// its folded name's, which folding keeps.
struct Token {
    NameId name = kNoName; // Word: the folded name
    uint16_t col = 0;      // 1-based, in UTF-16 units; for [name] the name's own first character
    TokenKind kind = TokenKind::Operator;
    uint8_t flags = 0;
};
static_assert(sizeof(Token) == 8);

// What each physical line holds; a line with none of these is blank.
inline constexpr uint8_t kLineCode = 1;
inline constexpr uint8_t kLineComment = 2;
inline constexpr uint8_t kLineHeader = 4; // VERSION, design block, Attribute, Object =
inline constexpr uint8_t kLineDirective = 8;

// A control of a form's design block ("Begin VB.CommandButton cmdGo").
struct DesignControl {
    NameId name = kNoName;
    NameId typeName = kNoName; // the class after its last "." ("commandbutton")
    uint32_t line = 0, col = 0;
    uint16_t length = 0;
};

struct TokenizedModule {
    std::vector<Token> tokens;
    std::vector<uint8_t> lineFlags; // one per physical line
    // Per physical line, the index of its first token (or of the next line's);
    // one more at the end.
    std::vector<uint32_t> lineTokens;
    std::vector<std::pair<uint32_t, uint32_t>> wideCols; // token, column; for kTokenWide
    std::vector<DesignControl> controls;
    // The design block's top object class after its last "." ("form", "usercontrol"), if any.
    NameId designer = kNoName;

    // 1-based physical line and column of token i.
    uint32_t LineOf(size_t i) const;
    uint32_t ColOf(size_t i) const;
    uint32_t ColOf(size_t i, const Token &token) const; // token i, wherever it is kept
};

// Where a string literal that opens at `quote` ends: after its closing quote ("" inside
// it is one quote), or at the line's end when it is not closed.
size_t StringEnd(com::TextView line, size_t quote) noexcept;

// Tokens packed for keeping, about three bytes each instead of eight (a one-shot
// index holds every module's while it resolves a part of them): a byte of kind and
// flags, the column's difference from the token before, the name where there is one.
// Every kStride-th token starts afresh and its place is kept, so one token is found
// without unpacking those before it.
class PackedTokens {
public:
    static constexpr uint32_t kStride = 16;

    PackedTokens() = default;
    explicit PackedTokens(std::span<const Token> tokens);

    uint32_t size() const noexcept { return count_; }
    bool empty() const noexcept { return count_ == 0; }
    Token At(uint32_t i) const noexcept; // i < size()
    void Unpack(std::vector<Token> &out) const;

private:
    std::vector<uint8_t> bytes_;
    std::vector<uint32_t> starts_; // where token k * kStride begins
    uint32_t count_ = 0;
};

// Names are interned into `names` (a module's own table, or the project's).
void Tokenize(std::span<const com::Text> lines, NameTable &names, TokenizedModule &out);

// The module's `Attribute VB_Name = "..."`, if its lines have one.
std::optional<com::Text> FindVbName(std::span<const com::Text> lines);
// The name the project gives a module: its VB_Name, else the file's title
// without its ending ("src/Util.bas" -> "Util").
com::Text ModuleNameOf(std::span<const com::Text> lines, com::TextView fileName);

} // namespace qm::xref
