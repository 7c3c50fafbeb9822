#pragma once
// The cross-reference index of a whole project: every module's tokens, symbols
// and resolved references, kept per module so that one module's new text is
// read alone and only the modules whose names meet its are resolved again.
// Plain C++ over UTF-16 lines; no I/O.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine_common/xref/references.h"
#include "platform/com/text.h"
#include "platform/com/type_library.h"

namespace qm::xref {

// What hosts the code: it decides which procedures something outside the code starts.
enum class Host : uint8_t { VbProject, Workbook, Document };
// A VB project or group is a VB project, a workbook a workbook; nothing else is known here.
Host HostOf(com::ProjectType type);

struct ModuleSource {
    com::Text name; // as the project gives it (ModuleNameOf)
    com::ComponentType type = com::ComponentType::Standard;
    std::vector<com::Text> lines; // the module file's lines, decoded
};

// A reference and the module whose text it stands in.
struct Usage {
    uint32_t module = 0;
    Reference ref;
};

struct IndexOptions {
    unsigned threads = 0; // 0: one per processor, for large projects
    // For a tool that reads the project once, in order, and changes nothing (qmdump
    // --xref): a module's lines are let go once it is read (Lines answers them only
    // for a module with characters past U+FFFF, whose columns and characters differ;
    // Spelling and StringText answer what was kept of them), and its references are
    // resolved only when asked for, a part of the project at a time
    // (ResolveReferences, ReleaseReferences). Usages, SymbolAt and the changes below
    // need the full index.
    bool oneShot = false;
};

class Index {
public:
    explicit Index(Host host = Host::VbProject, IndexOptions options = {});
    Index(Index &&) noexcept;
    Index &operator=(Index &&) noexcept;
    ~Index();

    // Everything anew from these modules, in project order.
    void Build(std::vector<ModuleSource> modules);
    // The same from `count` modules that `read(k)` gives, called on the index's
    // threads (so that only the modules being read are held as text); a module it
    // gives nothing for is left out, the others keep their order.
    using ModuleReader = std::function<std::optional<ModuleSource>(size_t)>;
    void Build(size_t count, const ModuleReader &read);
    // One module anew (its text, and name or type when they changed).
    void ReplaceModule(uint32_t module, ModuleSource source);
    void UpdateModuleText(uint32_t module, std::vector<com::Text> lines);
    // At the end of project order; answers its position.
    uint32_t AddModule(ModuleSource source);
    // The modules after it move down by one.
    void RemoveModule(uint32_t module);
    // How many modules the last change resolved again (all of them after Build).
    uint32_t LastResolvedCount() const;
    // A one-shot index: the references of modules [first, first + count), resolved on
    // the index's threads, and let go again. A full index resolves them all in Build.
    // `each`, when given, is called with each of those modules on the thread that
    // resolved it (several at once), as soon as it is; a one-shot index then lets its
    // references go at once.
    void ResolveReferences(uint32_t first, uint32_t count,
                           const std::function<void(uint32_t module)> &each = nullptr);
    void ReleaseReferences(uint32_t first, uint32_t count);
    bool OneShot() const;

    Host host() const;
    uint32_t ModuleCount() const;
    std::optional<uint32_t> FindModule(com::TextView name) const;
    com::TextView ModuleName(uint32_t module) const;
    com::ComponentType ModuleType(uint32_t module) const;
    std::span<const com::Text> Lines(uint32_t module) const;
    const TokenizedModule &Tokens(uint32_t module) const;
    std::span<const Symbol> Symbols(uint32_t module) const;
    // How many of them are the module and its module level (the rest are locals).
    uint32_t ModuleLevelCount(uint32_t module) const;
    // In text order.
    std::span<const Reference> References(uint32_t module) const;
    // The modules a module names after Implements.
    std::vector<uint32_t> Implemented(uint32_t module) const;
    // Option Private Module: its procedures are no macros of the document.
    bool IsPrivateModule(uint32_t module) const;

    const Symbol &At(SymbolId id) const;
    // As written where it is declared (the module's name for a module).
    com::Text Spelling(SymbolId id) const;
    // A String token's text as written, from its opening quote to its closing one
    // (to the line's end when it has none).
    com::TextView StringText(uint32_t module, uint32_t token) const;
    // Each String token's text so, in order.
    void ForEachString(uint32_t module, const std::function<void(com::TextView)> &take) const;
    // Token `token` of the module (Tokens(module).tokens but in a one-shot index,
    // which keeps them packed).
    Token TokenAt(uint32_t module, uint32_t token) const;
    // Its "As" type as written ("Counter", "ADODB.Recordset"; a Function's or a
    // property's value), a control's class (folded), or empty. Folded in a one-shot index.
    com::Text TypeName(SymbolId id) const;
    com::TextView NameText(NameId id) const;   // folded
    NameId FindName(com::TextView name) const; // kNoName when no module uses it

    // Every symbol so named, in project order.
    std::vector<SymbolId> FindSymbols(com::TextView name) const;
    // "Module.Procedure", or a procedure's bare name in every module.
    std::vector<SymbolId> FindProcedures(com::TextView name) const;
    // The procedures of a property (a procedure alone for any other).
    std::vector<SymbolId> PropertyProcedures(SymbolId id) const;
    // What references name for it: a property's first procedure.
    SymbolId Canonical(SymbolId id) const;

    // Every reference to it (to any procedure of a property), in project and text order.
    std::vector<Usage> Usages(SymbolId id) const;
    // The symbol named or declared at a place of a module's text.
    std::optional<SymbolId> SymbolAt(uint32_t module, uint32_t line, uint32_t col) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace qm::xref
