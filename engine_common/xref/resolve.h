#pragma once
// Resolves the names a module uses against its own declarations and the
// project's tables, into its references. One resolver per thread: its scratch
// tables are as large as the name table.

#include <vector>

#include "engine_common/xref/project_data.h"

namespace qm::xref {

class Resolver {
public:
    explicit Resolver(const ProjectTables &tables) : tables_(tables) {}
    // Fills the module's refs, globalDeps and looked; `tokens`, when given, are
    // the module's (a one-shot index keeps them packed).
    void Resolve(uint32_t module, const std::vector<Token> *tokens = nullptr);

private:
    struct Ctx {
        enum class Kind : uint8_t { None, Module, Type, Enum };
        Kind kind = Kind::None;
        SymbolId sym;
    };

    size_t Expression(size_t b, size_t e, bool statement, int depth, Ctx *whole);
    size_t Chain(size_t j, size_t e, Ctx &ctx, int depth, int64_t &last);
    size_t ChainFrom(Ctx ctx, int64_t ref, size_t first, size_t next, size_t b, size_t e,
                     bool start, bool set, int depth, Ctx *whole);
    size_t TypeChain(size_t j, size_t e, Ctx *ctx);
    bool LeadingDot(size_t i, size_t b) const;
    size_t Match(size_t j, size_t e) const;

    SymbolId Unqualified(NameId name, bool beforeDot);
    SymbolId Member(const Ctx &ctx, NameId name);
    SymbolId TypeLookup(uint32_t module, NameId name);
    SymbolId TypeMember(uint32_t module, uint32_t from, NameId name);
    Ctx CtxOf(SymbolId s);
    Ctx TypeOfSymbol(SymbolId s);
    uint32_t LineOf(size_t token);
    Ctx DeclaredType(uint32_t module, uint32_t token);
    Ctx CtxOfType(SymbolId type);
    int64_t AddRef(SymbolId s, size_t token, uint8_t flags);
    void Dep(NameId name);      // looked up in the project's tables
    void Look(uint32_t module); // read another module's declarations
    uint32_t Local(NameId name) const;
    uint32_t InModule(uint32_t module, NameId name);

    void EnterPlace(uint32_t place);
    void LeavePlace();

    const ProjectTables &tables_;
    ModuleData *m_ = nullptr;
    uint32_t module_ = 0;
    uint32_t place_ = 0;
    const std::vector<Token> *t_ = nullptr;
    std::vector<uint32_t> moduleSlot_, localSlot_, depMark_, lookMark_;
    uint32_t generation_ = 0;
    std::vector<Ctx> with_;
    std::vector<Ctx> ownCtx_;
    std::vector<uint32_t> ownCtxMark_;
    uint32_t cursor_ = 0, lineFirst_ = 0;
};

} // namespace qm::xref
