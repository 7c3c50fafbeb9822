/*
 * Turns the names a module's text uses into references to symbols and notes which other names and
 * modules the result rests on. ProjectTables::Rebuild must run first, since it fills the tables
 * that Resolve reads. Resolve then walks the module's uses in order: Expression splits a range
 * into chains, Unqualified finds a chain's first name, and Chain follows its members through a
 * context, the module, type or enum reached so far. AddRef records each hit, while Dep and Look
 * collect the dependencies. Scratch slots and generation stamps are shared by these steps and
 * carried from one module to the next.
 */
#include "engine_common/xref/resolve.h"

#include <algorithm>

#include "engine_common/xref/statements.h"

namespace qm::xref {

namespace {

// Deeper argument lists are walked flat: a hostile module cannot exhaust the stack.
constexpr int kMaxDepth = 64;

bool IsWordToken(const Token &t) {
    return t.kind == TokenKind::Word;
}
// A bracketed word is an ordinary name even when it spells a reserved one, so [New] is resolved
// like a variable and does not start a type.
bool IsKeyword(const Token &t) {
    return t.kind == TokenKind::Word && !(t.flags & kTokenBracketed) && IsReservedWord(t.name);
}
bool IsKw(const Token &t, Kw w) {
    return t.kind == TokenKind::Word && !(t.flags & kTokenBracketed) && t.name == WordId(w);
}
// The kinds that can stand as a type inside a module. Classes and forms are not among them: those
// are reached by their module name, as symbol 0.
bool IsMemberKind(SymbolKind k) {
    return k == SymbolKind::Type || k == SymbolKind::Enum;
}

} // namespace

// Needs byName sorted by name. The search lands on the first entry of a run of equal names, so the
// order within the run decides which duplicate is found.
uint32_t ModuleData::Find(NameId name) const {
    auto it = std::lower_bound(byName.begin(), byName.end(), name,
                               [](const auto &entry, NameId n) { return entry.first < n; });
    return it != byName.end() && it->first == name ? it->second : kNoIndex;
}

// Fields of all the module's types share one list sorted by name, so equal names are told apart by
// their parent. With X in both type 3 and type 7, asking for type 7 passes over the first X and
// returns the second.
uint32_t ModuleData::FindField(uint32_t type, NameId name) const {
    auto it = std::lower_bound(fields.begin(), fields.end(), name,
                               [](const auto &entry, NameId n) { return entry.first < n; });
    for (; it != fields.end() && it->first == name; ++it)
        if (parsed.symbols[it->second].parent == type) return it->second;
    return kNoIndex;
}

// The tables are indexed by name id without a check, so nameCount must be above every id the
// modules use. Where a name occurs twice, the first entry stays.
void ProjectTables::Rebuild(size_t nameCount) {
    moduleByName.assign(nameCount, kNoIndex);
    globalByName.assign(nameCount, SymbolId{});
    typeByName.assign(nameCount, SymbolId{});
    for (uint32_t m = 0; m < modules.size(); ++m) {
        const ModuleData &md = *modules[m];
        if (md.nameId != kNoName && moduleByName[md.nameId] == kNoIndex)
            moduleByName[md.nameId] = m;
    }
    // Standard modules first, in project order; then the public enums and types of
    // the other modules, which VB also lets every module name.
    for (int pass = 0; pass < 2; ++pass) {
        for (uint32_t m = 0; m < modules.size(); ++m) {
            const ModuleData &md = *modules[m];
            const bool standard = md.type == com::ComponentType::Standard;
            // Pass 0 takes the standard modules and pass 1 the rest, so a standard module's name
            // wins over a class's even when the class comes earlier in the project.
            if (standard != (pass == 0)) continue;
            const std::vector<Symbol> &syms = md.parsed.symbols;
            // Starts at 1 because symbol 0 stands for the module itself, which is found through
            // moduleByName.
            for (uint32_t i = 1; i < syms.size(); ++i) {
                const Symbol &s = syms[i];
                if (!IsScopeSymbol(s) || s.scope == Scope::Private) continue;
                if (IsMemberKind(s.kind) && !typeByName[s.name].valid())
                    typeByName[s.name] = SymbolId{m, i};
                // A public Type in a class module therefore enters typeByName but not
                // globalByName: it can be named after As, yet does not answer a plain name in an
                // expression.
                const bool global =
                    standard ? (s.kind != SymbolKind::Event && s.kind != SymbolKind::Control)
                             : (s.kind == SymbolKind::Enum || s.kind == SymbolKind::EnumMember);
                if (global && !globalByName[s.name].valid()) globalByName[s.name] = SymbolId{m, i};
            }
        }
    }
}

// The slot tables must be all zero on entry, and the end of this method restores that. Old refs
// and dependencies of the module are replaced, not added to.
void Resolver::Resolve(uint32_t module, const std::vector<Token> *tokens) {
    module_ = module;
    m_ = tables_.modules[module].get();
    t_ = tokens ? tokens : &m_->tokens.tokens;
    const size_t names = tables_.moduleByName.size();
    // The tables only grow, and new entries start at 0, which means "no symbol" in a slot and "not
    // marked" in a stamp.
    if (moduleSlot_.size() < names) {
        moduleSlot_.resize(names, 0);
        localSlot_.resize(names, 0);
        depMark_.resize(names, 0);
    }
    lookMark_.resize(tables_.modules.size(), 0);
    // Raising the generation unmarks everything at once without clearing arrays as long as the
    // name table. After a wrap an old stamp could equal a new one, and 0 is the unmarked value,
    // hence the clearing and the restart at 1.
    if (++generation_ == 0) { // the stamps wrapped: start them again
        std::fill(depMark_.begin(), depMark_.end(), 0);
        std::fill(lookMark_.begin(), lookMark_.end(), 0);
        std::fill(ownCtxMark_.begin(), ownCtxMark_.end(), 0);
        generation_ = 1;
    }
    m_->refs.clear();
    m_->globalDeps.clear();
    m_->looked.clear();
    cursor_ = 0;
    lineFirst_ = 0;
    const size_t own = m_->parsed.symbols.size();
    if (ownCtx_.size() < own) ownCtx_.resize(own);
    if (ownCtxMark_.size() < own) ownCtxMark_.resize(own, 0);
    // Marks the module as already looked at, so Look does not list it among its own dependencies.
    // This has to follow the change of generation.
    lookMark_[module] = generation_;
    const std::vector<Symbol> &syms = m_->parsed.symbols;
    const uint32_t level = m_->parsed.moduleLevel;
    // Slots hold the index plus one, so symbol 5 is stored as 6 and 0 stays free for "none". Going
    // backwards lets the earliest declaration be written last.
    for (uint32_t i = level; i-- > 1;)
        if (IsScopeSymbol(syms[i])) moduleSlot_[syms[i].name] = i + 1; // the first declared wins
    Dep(m_->nameId); // another module of the same name comes first

    place_ = 0;
    with_.clear();
    for (const Use &u : m_->parsed.uses) {
        // Uses of one procedure must stand together: a change of place drops the With stack. The
        // old locals are cleared before the new ones go in, as both share localSlot_.
        if (u.place != place_) {
            LeavePlace();
            EnterPlace(u.place);
        }
        switch (u.kind) {
        case UseKind::Statement:
            Expression(u.begin, u.end, true, 0, nullptr);
            break;
        case UseKind::Expression:
            Expression(u.begin, u.end, false, 0, nullptr);
            break;
        case UseKind::TypeName:
            TypeChain(u.begin, u.end, nullptr);
            break;
        // The object is resolved before the push, so in a nested "With .Inner" the dot still
        // refers to the outer object. An unknown object is pushed too, which keeps each WithEnd
        // paired with its own WithBegin.
        case UseKind::WithBegin: {
            Ctx ctx;
            Expression(u.begin, u.end, false, 0, &ctx);
            with_.push_back(ctx);
            break;
        }
        case UseKind::WithEnd:
            if (!with_.empty()) with_.pop_back();
            break;
        }
    }
    LeavePlace();
    // Undoes just the slots this module set, which costs its own symbol count and not the size of
    // the name table. A slot left over would make the next module see this one's names.
    for (uint32_t i = 1; i < level; ++i)
        if (IsScopeSymbol(syms[i])) moduleSlot_[syms[i].name] = 0;
    // The stamps already keep duplicates out, so sorting is enough to give ordered lists without
    // repeats.
    std::sort(m_->globalDeps.begin(), m_->globalDeps.end());
    std::sort(m_->looked.begin(), m_->looked.end());
    m_ = nullptr;
}

void Resolver::EnterPlace(uint32_t place) {
    place_ = place;
    with_.clear();
    if (place == 0) return;
    const Symbol &p = m_->parsed.symbols[place];
    // Fills the slots from the half-open member range, backwards, so that the first of two equal
    // names is kept as at module level.
    for (uint32_t i = p.membersEnd; i-- > p.membersBegin;)
        localSlot_[m_->parsed.symbols[i].name] = i + 1;
}

// Finds the slots to clear through place_, so it must run before place_ moves on to another
// procedure.
void Resolver::LeavePlace() {
    if (place_ == 0) return;
    const Symbol &p = m_->parsed.symbols[place_];
    for (uint32_t i = p.membersBegin; i < p.membersEnd; ++i)
        localSlot_[m_->parsed.symbols[i].name] = 0;
    place_ = 0;
}

// Callers note a name before they know whether the tables hold it, so names that found nothing are
// listed as well: a later declaration of one could change the result.
void Resolver::Dep(NameId name) {
    if (name == kNoName || name >= depMark_.size() || depMark_[name] == generation_) return;
    depMark_[name] = generation_;
    m_->globalDeps.push_back(name);
}

void Resolver::Look(uint32_t module) {
    if (lookMark_[module] == generation_) return;
    lookMark_[module] = generation_;
    m_->looked.push_back(module);
}

// References come in token order but for a few (a With's object, arguments):
// the line walks on from the last one instead of being searched for.
uint32_t Resolver::LineOf(size_t token) {
    const std::vector<uint32_t> &starts = m_->tokens.lineTokens;
    // A cursor of 0 means no line is known yet. A token before the current line's first one cannot
    // be reached by walking forward, so the line is looked up afresh.
    if (token < lineFirst_ || cursor_ == 0) {
        cursor_ = m_->tokens.LineOf(token);
    } else {
        while (cursor_ < starts.size() - 1 && starts[cursor_] <= token)
            ++cursor_;
    }
    lineFirst_ = starts[cursor_ - 1];
    return cursor_;
}

uint32_t Resolver::Local(NameId name) const {
    return localSlot_[name] ? localSlot_[name] - 1 : kNoIndex;
}

// The module being resolved is answered from its slots, any other by a search in its sorted names,
// which also records it as looked at, found or not.
uint32_t Resolver::InModule(uint32_t module, NameId name) {
    if (module == module_) return moduleSlot_[name] ? moduleSlot_[name] - 1 : kNoIndex;
    Look(module);
    return tables_.modules[module]->Find(name);
}

size_t Resolver::Match(size_t j, size_t e) const {
    return MatchParen(*t_, j, e);
}

// A "." that starts a member of the With object: nothing before it that it could belong to.
bool Resolver::LeadingDot(size_t i, size_t b) const {
    // In "x = .Count" the dot follows "=" and belongs to the With object; in "Foo(1).Bar" it
    // follows a parenthesis and belongs to Foo. Me is the one keyword that can own the dot after
    // it.
    if (i == b) return true;
    const Token &p = (*t_)[i - 1];
    switch (p.kind) {
    case TokenKind::Word:
        return IsKeyword(p) && !IsKw(p, Kw::Me);
    case TokenKind::Operator:
    case TokenKind::Equals:
    case TokenKind::LParen:
    case TokenKind::Comma:
    case TokenKind::NamedArg:
    case TokenKind::Hash:
        return true;
    default:
        return false;
    }
}

// Reads tokens b up to, not including, e. `start` holds while the next chain could be an
// assignment's target and `set` remembers a leading Set. `whole` is filled only when a single
// chain covers the entire range; otherwise the caller's context stays unknown.
size_t Resolver::Expression(size_t b, size_t e, bool statement, int depth, Ctx *whole) {
    const std::vector<Token> &t = *t_;
    bool start = statement; // where an assignment's target may stand
    bool set = false, labels = false;
    size_t i = b;
    while (i < e) {
        const Token &tok = t[i];
        if (tok.kind == TokenKind::Word) {
            if (IsKeyword(tok)) {
                switch (static_cast<Kw>(tok.name)) {
                case Kw::Me:
                    // Me gets the module as its context but no reference of its own, hence the -1;
                    // the members after it are recorded as usual.
                    i = ChainFrom(Ctx{Ctx::Kind::Module, SymbolId{module_, 0}}, -1, i, i + 1, b, e,
                                  start, set, depth, whole);
                    start = false;
                    continue;
                case Kw::New:
                case Kw::As: {
                    Ctx ctx;
                    const size_t j = TypeChain(i + 1, e, &ctx);
                    // Lets "With New Counter" give its block the type's context, since nothing
                    // else stands in the range.
                    if (whole && i == b && j == e) *whole = ctx;
                    i = j;
                    start = false;
                    continue;
                }
                // What follows is a label, not a name to resolve: in "On n GoTo A, B" n is looked
                // up, A and B are not.
                case Kw::GoTo:
                case Kw::GoSub:
                    labels = true;
                    break;
                case Kw::Resume:
                    // Skips the label in "Resume Done". In "Resume Next" the following word is a
                    // keyword and is left to the loop.
                    if (i + 1 < e && IsWordToken(t[i + 1]) && !IsKeyword(t[i + 1])) ++i;
                    break;
                case Kw::Set:
                    // `start` is left as it is, because the target still comes after Set.
                    set = start;
                    ++i;
                    continue;
                case Kw::Let:
                case Kw::Call:
                case Kw::LSet:
                case Kw::RSet:
                    ++i;
                    continue;
                case Kw::Then:
                case Kw::Else:
                case Kw::For:
                    // A new target may follow: b in "If a Then b = 1", or i in "For i = 1 To 9".
                    // Inside arguments `statement` is false, so "=" stays a comparison there.
                    start = statement;
                    set = false;
                    ++i;
                    continue;
                default:
                    break;
                }
                // Other keywords end the target position. In "If a = b" this keeps a from being
                // flagged as written.
                start = false;
                ++i;
                continue;
            }
            if (labels) {
                ++i;
                continue;
            }
            if (i + 1 < e && t[i + 1].kind == TokenKind::NamedArg) { // a parameter's name
                i += 2;
                start = false;
                continue;
            }
            const bool beforeDot = i + 1 < e && t[i + 1].kind == TokenKind::Dot;
            const SymbolId s = Unqualified(tok.name, beforeDot);
            const int64_t ref = s.valid() ? AddRef(s, i, 0) : -1;
            // An unknown name is followed too, with an empty context, so that names in its
            // arguments are still resolved.
            i = ChainFrom(s.valid() ? CtxOf(s) : Ctx{}, ref, i, i + 1, b, e, start, set, depth,
                          whole);
            start = false;
            continue;
        }
        if (tok.kind == TokenKind::Dot && LeadingDot(i, b)) {
            const size_t j = ChainFrom(with_.empty() ? Ctx{} : with_.back(), -1, i, i, b, e, start,
                                       set, depth, whole);
            // Chain starts on the dot itself and returns the same position when no word follows
            // it. Stepping over the dot then keeps the loop from standing still.
            i = j > i ? j : i + 1;
            start = false;
            continue;
        }
        if (tok.kind == TokenKind::Bang && i + 1 < e && IsWordToken(t[i + 1])) {
            i += 2; // "!Field": a key, not a name
            continue;
        }
        start = false;
        ++i;
    }
    return e;
}

// A chain that began at `first` with `ctx` (and its reference `ref`), read on from
// `next`: the last name is an assignment's target when the chain stands at a
// statement's start and "=" follows it. What the whole expression reaches, for With.
size_t Resolver::ChainFrom(Ctx ctx, int64_t ref, size_t first, size_t next, size_t b, size_t e,
                           bool start, bool set, int depth, Ctx *whole) {
    // Chain moves `ref` on to the last name, so "a.b = 1" flags b and not a. In "a(1) = 2" the
    // arguments leave it alone and a is flagged. If the last name is unknown, ref is -1 and
    // nothing is flagged.
    const size_t j = Chain(next, e, ctx, depth, ref);
    if (start && j < e && (*t_)[j].kind == TokenKind::Equals && ref >= 0)
        m_->refs[ref].flags |= kRefWrite | (set ? kRefSet : 0);
    if (whole && first == b && j == e) *whole = ctx;
    return j;
}

// After an element of a chain: its arguments, then ".Member" or "!Key" and theirs.
size_t Resolver::Chain(size_t j, size_t e, Ctx &ctx, int depth, int64_t &last) {
    const std::vector<Token> &t = *t_;
    while (j < e) {
        const TokenKind k = t[j].kind;
        if (k == TokenKind::LParen) {
            // Stopping here leaves the parenthesis to the calling Expression, whose loop steps
            // over it and reads the arguments at its own level without recursing.
            if (depth >= kMaxDepth) break;
            const size_t rp = Match(j, e);
            Expression(j + 1, rp, false, depth + 1, nullptr);
            // The context is kept across the arguments, so "items(1).Name" looks for Name in the
            // declared type of items. An unclosed list runs to the end of the range.
            j = rp < e ? rp + 1 : e;
        } else if (k == TokenKind::Dot && j + 1 < e && IsWordToken(t[j + 1])) {
            const SymbolId s = Member(ctx, t[j + 1].name);
            if (s.valid()) {
                last = AddRef(s, j + 1, 0);
                ctx = CtxOf(s);
            } else {
                // Forgetting both keeps the rest of the chain from being matched against the wrong
                // type, and an assignment from being credited to an earlier name.
                last = -1;
                ctx = Ctx{};
            }
            j += 2;
        } else if (k == TokenKind::Bang && j + 1 < e && IsWordToken(t[j + 1])) {
            last = -1;
            ctx = Ctx{};
            j += 2;
        } else {
            break;
        }
    }
    return j;
}

// A type's name at j ("Counter", "Util.Point"): references to what it names.
size_t Resolver::TypeChain(size_t j, size_t e, Ctx *ctx) {
    // Returns the position after the whole dotted name, resolved or not, or j itself when no word
    // stands there. For "Util.Point" at 0, end goes from 1 to 3.
    const std::vector<Token> &t = *t_;
    if (j >= e || !IsWordToken(t[j])) return j;
    size_t end = j + 1;
    while (end + 1 < e && t[end].kind == TokenKind::Dot && IsWordToken(t[end + 1]))
        end += 2;
    if (IsKeyword(t[j])) return end; // Long, String, Object...
    SymbolId s;
    const uint32_t named = end > j + 1 ? tables_.moduleByName[t[j].name] : kNoIndex;
    // Noted even if no module has that name, since adding one would change what the type means.
    if (end > j + 1) Dep(t[j].name);
    if (named != kNoIndex) {
        AddRef(SymbolId{named, 0}, j, kRefType);
        s = TypeMember(named, module_, t[j + 2].name);
        if (s.valid()) AddRef(s, j + 2, kRefType);
    } else {
        s = TypeLookup(module_, t[j].name);
        if (s.valid()) AddRef(s, j, kRefType);
    }
    if (ctx) *ctx = s.valid() ? CtxOfType(s) : Ctx{};
    return end;
}

// Order of search: locals, a module name if a dot follows, this module's declarations, the
// project's globals, and last a module name alone. So in "Util.Run" the module Util beats a
// module-level variable Util, but a local Util beats both.
SymbolId Resolver::Unqualified(NameId name, bool beforeDot) {
    if (place_ != 0) {
        const uint32_t local = Local(name);
        if (local != kNoIndex) return SymbolId{module_, local};
    }
    if (beforeDot) {
        Dep(name);
        const uint32_t m = tables_.moduleByName[name];
        if (m != kNoIndex) return SymbolId{m, 0};
    }
    const uint32_t own = InModule(module_, name);
    if (own != kNoIndex) return SymbolId{module_, own};
    // Reached only when the module has no such name itself; a name found above does not depend on
    // the project's globals.
    Dep(name);
    if (tables_.globalByName[name].valid()) return tables_.globalByName[name];
    const uint32_t m = tables_.moduleByName[name];
    if (m != kNoIndex) return SymbolId{m, 0};
    return {};
}

SymbolId Resolver::Member(const Ctx &ctx, NameId name) {
    switch (ctx.kind) {
    case Ctx::Kind::None:
        return {};
    case Ctx::Kind::Module: {
        const uint32_t m = ctx.sym.module;
        const uint32_t i = InModule(m, name);
        if (i == kNoIndex) return {};
        const Symbol &s = tables_.modules[m]->Sym(i);
        // Private names are reachable through the module's own context, as in Me.count, but not
        // from another module.
        if (m != module_ && s.scope == Scope::Private) return {};
        return SymbolId{m, i};
    }
    case Ctx::Kind::Type: {
        if (ctx.sym.module != module_) Look(ctx.sym.module);
        const uint32_t i = tables_.modules[ctx.sym.module]->FindField(ctx.sym.index, name);
        return i != kNoIndex ? SymbolId{ctx.sym.module, i} : SymbolId{};
    }
    case Ctx::Kind::Enum: {
        // Enum members are module-level names: the first so named, when it is this enum's.
        const uint32_t i = InModule(ctx.sym.module, name);
        if (i == kNoIndex || tables_.modules[ctx.sym.module]->Sym(i).parent != ctx.sym.index)
            return {};
        return SymbolId{ctx.sym.module, i};
    }
    }
    return {};
}

// A type name as `module` sees it: its own types and enums, the project's public
// ones, then classes and forms by their module names.
SymbolId Resolver::TypeLookup(uint32_t module, NameId name) {
    // A variable or procedure of that name is no type, so the search then goes on to the project's
    // tables. `module` is where the type name is written, which need not be the module being
    // resolved.
    const uint32_t own = InModule(module, name);
    if (own != kNoIndex && IsMemberKind(tables_.modules[module]->Sym(own).kind))
        return SymbolId{module, own};
    Dep(name);
    if (tables_.typeByName[name].valid()) return tables_.typeByName[name];
    const uint32_t m = tables_.moduleByName[name];
    if (m != kNoIndex) return SymbolId{m, 0};
    return {};
}

// `from` is the module in which the qualified name is written: it may name its own private types,
// others only the public ones.
SymbolId Resolver::TypeMember(uint32_t module, uint32_t from, NameId name) {
    const uint32_t i = InModule(module, name);
    if (i == kNoIndex) return {};
    const Symbol &s = tables_.modules[module]->Sym(i);
    if (!IsMemberKind(s.kind) || (module != from && s.scope == Scope::Private)) return {};
    return SymbolId{module, i};
}

Resolver::Ctx Resolver::CtxOfType(SymbolId type) {
    const Symbol &s = tables_.modules[type.module]->Sym(type.index);
    switch (s.kind) {
    case SymbolKind::Module:
        return Ctx{Ctx::Kind::Module, type};
    case SymbolKind::Type:
        return Ctx{Ctx::Kind::Type, type};
    case SymbolKind::Enum:
        return Ctx{Ctx::Kind::Enum, type};
    default:
        return {};
    }
}

// The declared type of a symbol: what "x." reaches through it.
Resolver::Ctx Resolver::CtxOf(SymbolId id) {
    if (id.module != module_) {
        Look(id.module);
        return TypeOfSymbol(id);
    }
    // The tables stand still while a module is resolved: its own symbols' types
    // are worked out once (what they depended on is noted the first time).
    if (ownCtxMark_[id.index] != generation_) {
        // The stamp also guards against entries left by a previously resolved module, since symbol
        // indexes are reused from one module to the next.
        ownCtx_[id.index] = TypeOfSymbol(id);
        ownCtxMark_[id.index] = generation_;
    }
    return ownCtx_[id.index];
}

Resolver::Ctx Resolver::TypeOfSymbol(SymbolId id) {
    const ModuleData &md = *tables_.modules[id.module];
    const Symbol &s = md.Sym(id.index);
    switch (s.kind) {
    case SymbolKind::Module:
        return Ctx{Ctx::Kind::Module, SymbolId{id.module, 0}};
    case SymbolKind::Enum:
        return Ctx{Ctx::Kind::Enum, id};
    case SymbolKind::Control: {
        // The type name may be missing or lie beyond the tables, which are indexed without a
        // check.
        if (s.typeName == kNoName || s.typeName >= tables_.moduleByName.size()) return {};
        Dep(s.typeName);
        const uint32_t m = tables_.moduleByName[s.typeName]; // a user control of the project
        if (m != kNoIndex && m != module_) Look(m);
        return m != kNoIndex ? Ctx{Ctx::Kind::Module, SymbolId{m, 0}} : Ctx{};
    }
    case SymbolKind::Procedure: {
        // The value type is read from the group's first procedure, so all procedures of a property
        // lead to the same type.
        const uint32_t type = md.Sym(s.group).valueType;
        return type != kNoIndex ? DeclaredType(id.module, type) : Ctx{};
    }
    case SymbolKind::Variable:
    case SymbolKind::LocalVariable:
    case SymbolKind::Parameter:
    case SymbolKind::TypeField:
    case SymbolKind::Declare:
        return s.typeToken != kNoIndex ? DeclaredType(id.module, s.typeToken) : Ctx{};
    default:
        return {};
    }
}

// Works like TypeChain but adds no references: the declaration may lie in another module, and here
// only its meaning is wanted.
Resolver::Ctx Resolver::DeclaredType(uint32_t module, uint32_t token) {
    // Another module's tokens may be packed.
    const ModuleData &md = *tables_.modules[module];
    // Returns a copy, so `first` stays valid whichever source the token comes from.
    auto at = [&](uint32_t i) { return module == module_ ? (*t_)[i] : md.TokenAt(i); };
    const size_t count = module == module_ ? t_->size() : md.TokenCount();
    const Token first = at(token);
    // A built-in type such as Long has no members to follow.
    if (IsKeyword(first)) return {};
    const bool qualified =
        token + 2 < count && at(token + 1).kind == TokenKind::Dot && IsWordToken(at(token + 2));
    if (qualified) Dep(first.name);
    const uint32_t named = qualified ? tables_.moduleByName[first.name] : kNoIndex;
    if (named != kNoIndex) {
        const SymbolId s = TypeMember(named, module, at(token + 2).name);
        return s.valid() ? CtxOfType(s) : Ctx{};
    }
    if (qualified) return {}; // a library's type (ADODB.Recordset)
    // Searched from the declaring module, so a variable of a private type there still leads to
    // that type's fields.
    const SymbolId s = TypeLookup(module, first.name);
    return s.valid() ? CtxOfType(s) : Ctx{};
}

// Returns an index and not a pointer, because the list may move as it grows and ChainFrom sets
// flags on the entry later.
int64_t Resolver::AddRef(SymbolId s, size_t token, uint8_t flags) {
    if (s.module != module_) Look(s.module);
    const ModuleData &target = *tables_.modules[s.module];
    const Symbol &sym = target.Sym(s.index);
    if (sym.kind == SymbolKind::Procedure) s.index = sym.group; // the property, all of it
    // Compares groups, so a Property Get that names its own property counts as self even when
    // another procedure of it comes first.
    if (place_ != 0 && s.module == module_ && s.index == m_->Sym(place_).group) flags |= kRefSelf;
    Reference &r = m_->refs.emplace_back();
    r.target = s;
    r.line = LineOf(token);
    r.col = m_->tokens.ColOf(token, (*t_)[token]);
    // The length field has 16 bits; a longer name is capped at 65535 instead of wrapping to a
    // small number.
    r.length = static_cast<uint16_t>(
        std::min<size_t>(tables_.names->Text((*t_)[token].name).size(), UINT16_MAX));
    r.place = place_;
    r.flags = flags;
    return static_cast<int64_t>(m_->refs.size() - 1);
}

} // namespace qm::xref
