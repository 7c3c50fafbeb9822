#pragma once
// What an editor asks of the code, answered from the workspace's indexes: the
// outline of a module, the symbols of the projects, where a name is declared and
// used, the calls of a procedure, the folds, the words' kinds for colouring, what
// the reading finds wrong, and a rename. Plain results in the workspace's terms:
// files, 0-based lines and UTF-16 columns; the protocol's own forms are the caller's.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "client/workspace/workspace.h"

namespace qm::client {

struct FileRange {
    FileId file = 0;
    TextRange range;
    friend bool operator==(const FileRange &, const FileRange &) = default;
};

enum class CodeKind : uint8_t {
    Module,
    Sub,
    Function,
    PropertyGet,
    PropertyLet,
    PropertySet,
    Variable,
    Constant,
    Type,
    TypeField,
    Enum,
    EnumMember,
    Declare,
    Event,
    Parameter,
    LocalVariable,
    LocalConstant,
    Control,
};

// The outline of a module: its procedures, each from the comment lines that belong
// to its head to its end line, and its module-level declarations; a Type's fields
// and an Enum's members under it.
struct OutlineItem {
    com::Text name, detail;
    CodeKind kind = CodeKind::Sub;
    bool classMember = false; // declared in a class, form or document module
    TextRange range, selection;
    std::vector<OutlineItem> children;
};
std::vector<OutlineItem> Outline(const Workspace &ws, FileId file);

// The procedures and public declarations of every project whose names match
// `query` as the go-to box matches them, best first.
struct FoundSymbol {
    com::Text name, container;
    CodeKind kind = CodeKind::Sub;
    bool classMember = false;
    FileRange place;
};
std::vector<FoundSymbol> FindWorkspaceSymbols(const Workspace &ws, com::TextView query,
                                              size_t limit);

std::vector<FileRange> Definitions(const Workspace &ws, FileId file, TextPos pos);
std::vector<FileRange> References(const Workspace &ws, FileId file, TextPos pos,
                                  bool includeDeclaration);

enum class HighlightKind : uint8_t { Text, Read, Write };
struct Highlight {
    TextRange range;
    HighlightKind kind = HighlightKind::Read;
};
std::vector<Highlight> Highlights(const Workspace &ws, FileId file, TextPos pos);

// The declaration's head line (its continued lines joined) and the comment lines
// directly above it; `what` names the symbol ("procedure modStock.LoadStock").
struct HoverText {
    com::Text code, comment, what;
    TextRange range; // of the name hovered
};
std::optional<HoverText> Hover(const Workspace &ws, FileId file, TextPos pos);

// A procedure (or a module's level, kind Module) in the call hierarchy; it is found
// again by its file and the start of `selection`.
struct CallItem {
    com::Text name, detail;
    CodeKind kind = CodeKind::Sub;
    bool classMember = false;
    FileId file = 0;
    TextRange range, selection;
};
struct CallsOf {
    CallItem item;                 // the caller (incoming) or the callee (outgoing)
    std::vector<TextRange> ranges; // the calls, in the caller's file
};
std::vector<CallItem> PrepareCalls(const Workspace &ws, FileId file, TextPos pos);
std::vector<CallsOf> IncomingCalls(const Workspace &ws, const CallItem &item);
std::vector<CallsOf> OutgoingCalls(const Workspace &ws, const CallItem &item);

enum class FoldKind : uint8_t { Code, Comment };
struct Fold {
    uint32_t startLine = 0, endLine = 0;
    FoldKind kind = FoldKind::Code;
    friend bool operator==(const Fold &, const Fold &) = default;
};
// Procedures, Types and Enums, #If blocks, design blocks and runs of comment lines.
std::vector<Fold> Folds(const Workspace &ws, FileId file);

enum class CodeTokenType : uint8_t {
    Keyword,
    Comment,
    String,
    Number,
    Directive,
    Function,
    Method,
    Property,
    Variable,
    Parameter,
    Namespace,
    Class,
    Enum,
    EnumMember,
    Struct,
    Event,
    Count
};
inline constexpr uint8_t kTokenDeclaration = 1;
inline constexpr uint8_t kTokenReadOnly = 2;
struct CodeToken {
    uint32_t line = 0, col = 0, length = 0; // UTF-16; never across a line's end
    CodeTokenType type = CodeTokenType::Keyword;
    uint8_t modifiers = 0;
};
// In text order, none overlapping: the names the index resolved, and the colouring
// rules' keywords, comments, strings, numbers and directives around them.
std::vector<CodeToken> CodeTokens(const Workspace &ws, FileId file);

enum class FindingSeverity : uint8_t { Error, Warning, Information };
struct Finding {
    TextRange range;
    FindingSeverity severity = FindingSeverity::Error;
    com::Text message;
    int32_t number = 0; // the engine's error number, where one raised it
};
// What the engines' reading finds in the module (a head without its end line, a design
// block without "End", a head the cut stops at, a Property Let or Set without its Get,
// a file that could not be read), in the interface's language.
std::vector<Finding> Findings(const Workspace &ws, FileId file);

// A rename of the name at `pos` in every file that names it, or why not: a reference
// of the name the index did not resolve, a file that cannot be written, a name that
// something outside the code binds (event handlers, Declares without Alias), or a new
// name that would change what another name refers to.
struct RenameEdit {
    FileId file = 0;
    TextRange range;
};
struct RenamePlan {
    TextRange range;    // of the name at `pos`
    com::Text spelling; // as declared
    std::vector<RenameEdit> edits;
    com::Text refusal; // empty when it can be done
};
// `newName` empty: only whether the name at `pos` can be renamed (and its range).
RenamePlan PlanRename(const Workspace &ws, FileId file, TextPos pos, com::TextView newName);

} // namespace qm::client
