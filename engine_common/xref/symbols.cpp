/*
 * Builds a module's symbol list, and the list of token ranges to be read as code, in one pass over
 * its tokens. ParseDeclarations makes a Parser, whose constructor resets the output and puts the
 * module at symbol 0; Run adds the form's controls and then hands the statements to Statement one
 * by one. That extends an open Type or Enum, closes a procedure, records a use, or passes the
 * words to Declaration, which creates symbols. The open procedure and the open block are the state
 * carried between statements. Parameters and locals gather in a list of their own, appended when
 * the pass is over.
 */
#include "engine_common/xref/symbols.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "engine_common/xref/statements.h"

namespace qm::xref {

namespace {

using com::ProcKind;
using com::ProcWord;

// Serves a single parse and writes straight into the caller's ParsedModule. It keeps references to
// the tokens, the names and the output, so these must outlive it. Symbols are named by index
// across calls, because adding one may move the vector.
class Parser {
public:
    // Clears what an earlier parse left in `out`, so one ParsedModule can be filled again. The
    // module must be the first symbol added: index 0 also means "no procedure open" in proc_ and
    // "module level" in a use's place.
    Parser(const TokenizedModule &tokens, const std::vector<Token> &t, const NameTable &names,
           NameId moduleName, ParsedModule &out)
        : tokens_(tokens), names_(names), t_(t), out_(out) {
        out_.symbols.clear();
        out_.uses.clear();
        out_.implemented.clear();
        out_.privateModule = false;
        out_.moduleLevel = 1;
        Symbol &module = out_.symbols.emplace_back();
        module.name = moduleName;
        module.kind = SymbolKind::Module;
        module.line = module.col = 1;
        module.group = 0;
    }

    // Controls go in first and so take the indices from 1 on. What the text leaves open at its end
    // is closed on the last token's line.
    void Run() {
        AddControls();
        ForEachStatement(t_, [&](size_t s, size_t e, bool) { Statement(s, e); });
        if (proc_ != 0) CloseProcedure(t_.empty() ? 1 : Line(t_.size() - 1), t_.size());
        if (block_ != Block::None) CloseBlock(t_.empty() ? 1 : Line(t_.size() - 1));
        const uint32_t level = static_cast<uint32_t>(out_.symbols.size());
        // Until now a procedure's member range counted from the start of locals_. The locals are
        // about to land behind `level` symbols, so with a level of 12 the range 3 to 5 becomes 15
        // to 17. Parents and the places of uses name module-level symbols and need no shift.
        for (Symbol &s : out_.symbols)
            if (s.kind == SymbolKind::Procedure) s.membersBegin += level, s.membersEnd += level;
        out_.symbols.insert(out_.symbols.end(), locals_.begin(), locals_.end());
        out_.moduleLevel = level;
        out_.symbols[0].membersBegin = 1;
        out_.symbols[0].membersEnd = level;
        out_.symbols[0].endLine = static_cast<uint32_t>(tokens_.lineFlags.size());
        out_.symbols[0].endToken = static_cast<uint32_t>(t_.size());
    }

private:
    enum class Block { None, Type, Enum };

    // A bracketed name such as [End] is an ordinary name even when it spells a keyword. There is
    // no bounds test here: i must be a valid token index.
    bool IsWord(size_t i, Kw w) const {
        return t_[i].kind == TokenKind::Word && t_[i].name == WordId(w) &&
               !(t_[i].flags & kTokenBracketed);
    }
    // The bound is part of the test, so callers may pass an index past the end, as happens after
    // an unclosed parenthesis.
    bool IsKind(size_t i, size_t e, TokenKind k) const { return i < e && t_[i].kind == k; }
    // The keyword a token is, or Kw::Count.
    Kw WordOf(size_t i) const {
        // Name ids below kWordCount are the keywords', in the order of Kw, which is what the cast
        // relies on.
        const Token &t = t_[i];
        if (t.kind != TokenKind::Word || (t.flags & kTokenBracketed) || t.name >= kWordCount)
            return Kw::Count;
        return static_cast<Kw>(t.name);
    }

    void AddControls() {
        std::unordered_set<NameId> known; // a control array is one name
        for (const DesignControl &c : tokens_.controls) {
            if (!known.insert(c.name).second) continue;
            Symbol &s = out_.symbols.emplace_back();
            s.name = c.name;
            s.kind = SymbolKind::Control;
            s.scope = Scope::Public;
            s.line = c.line;
            s.col = c.col;
            s.length = c.length;
            s.typeName = c.typeName;
        }
    }

    // The words a declaration begins with. Inside a Type or Enum one of them
    // means that the block lacks its end.
    bool IsDeclarationWord(size_t s) const {
        switch (WordOf(s)) {
        case Kw::Public:
        case Kw::Private:
        case Kw::Friend:
        case Kw::Global:
        case Kw::Dim:
        case Kw::Static:
        case Kw::Const:
        case Kw::Declare:
        case Kw::Event:
        case Kw::Sub:
        case Kw::Function:
        case Kw::Property:
        case Kw::WithEvents:
        case Kw::Type:
        case Kw::Enum:
            return true;
        default:
            return false;
        }
    }

    // ForEachStatement passes no empty range, so t_[s] exists. An open block gets the statement
    // first; otherwise its first word decides, and what no case claims is recorded as executable
    // code.
    void Statement(size_t s, size_t e) {
        if (block_ != Block::None && IsDeclarationWord(s))
            CloseBlock(Line(s) > 1 ? Line(s) - 1 : 1);
        if (block_ == Block::Type || block_ == Block::Enum) {
            if (IsWord(s, Kw::End) && s + 1 < e &&
                IsWord(s + 1, block_ == Block::Type ? Kw::Type : Kw::Enum)) {
                CloseBlock(Line(s));
            } else if (block_ == Block::Type) {
                Field(s, e);
            } else {
                EnumMember(s, e);
            }
            return;
        }
        switch (WordOf(s)) {
        // A lone End, or an End If, leaves the switch and is recorded as a plain statement.
        case Kw::End:
            if (s + 1 < e) {
                const Kw w = WordOf(s + 1);
                if (w == Kw::Sub || w == Kw::Function || w == Kw::Property) {
                    EndProcedure(s, e, w);
                    return;
                }
                if (w == Kw::With) {
                    AddUse(UseKind::WithEnd, s, e);
                    return;
                }
            }
            break;
        case Kw::With:
            AddUse(UseKind::WithBegin, s + 1, e);
            return;
        case Kw::Implements:
            if (IsKind(s + 1, e, TokenKind::Word)) {
                out_.implemented.push_back(static_cast<uint32_t>(s + 1));
                AddUse(UseKind::TypeName, s + 1, ChainEnd(s + 1, e));
            }
            return;
        case Kw::Option:
            if (s + 2 < e && WordOf(s + 1) == Kw::Private && WordOf(s + 2) == Kw::Module)
                out_.privateModule = true;
            return;
        // These declare no symbol and name nothing to resolve, so they leave no trace in the
        // output.
        case Kw::DefBool:
        case Kw::DefByte:
        case Kw::DefCur:
        case Kw::DefDate:
        case Kw::DefDbl:
        case Kw::DefDec:
        case Kw::DefInt:
        case Kw::DefLng:
        case Kw::DefLngLng:
        case Kw::DefLngPtr:
        case Kw::DefObj:
        case Kw::DefSng:
        case Kw::DefStr:
        case Kw::DefVar:
            return;
        default:
            if (IsDeclarationWord(s) && Declaration(s, e)) return;
            break;
        }
        AddUse(UseKind::Statement, s, e);
    }

    // False when the words lead to no declaration (the statement is then code).
    bool Declaration(size_t s, size_t e) {
        // Modifiers are read in any order, then the next word chooses the kind. `scoped` stays
        // false after Dim or Static alone, so that each kind can apply its own default: `Sub A` is
        // Public, `Const c` and `Dim x` are Private.
        bool scoped = false, isStatic = false, any = false;
        Scope scope = Scope::Public;
        size_t k = s;
        for (; k < e; ++k) {
            const Kw w = WordOf(k);
            if (w == Kw::Public || w == Kw::Global) {
                scope = Scope::Public, scoped = true;
            } else if (w == Kw::Private) {
                scope = Scope::Private, scoped = true;
            } else if (w == Kw::Friend) {
                scope = Scope::Friend, scoped = true;
            } else if (w == Kw::Dim) {
            } else if (w == Kw::Static) {
                isStatic = true;
            } else {
                break;
            }
            any = true;
        }
        if (k >= e) return any;
        switch (WordOf(k)) {
        case Kw::Sub:
            Head(s, k + 1, e, ProcWord::Sub, scoped ? scope : Scope::Public, isStatic);
            return true;
        case Kw::Function:
            Head(s, k + 1, e, ProcWord::Function, scoped ? scope : Scope::Public, isStatic);
            return true;
        case Kw::Property:
            if (k + 1 < e) {
                const Kw w = WordOf(k + 1);
                const ProcWord word = w == Kw::Get   ? ProcWord::PropertyGet
                                      : w == Kw::Let ? ProcWord::PropertyLet
                                                     : ProcWord::PropertySet;
                if (w == Kw::Get || w == Kw::Let || w == Kw::Set) {
                    Head(s, k + 2, e, word, scoped ? scope : Scope::Public, isStatic);
                    return true;
                }
            }
            return false;
        case Kw::Const:
            Declarators(k + 1, e, scoped ? scope : Scope::Private, true, 0);
            return true;
        case Kw::Declare:
            DeclareStatement(k + 1, e, scoped ? scope : Scope::Public);
            return true;
        case Kw::Event:
            EventStatement(k + 1, e, scoped ? scope : Scope::Public);
            return true;
        case Kw::Type:
        case Kw::Enum:
            // Refused inside a procedure or without a name after it; the statement is then read as
            // code, and no block opens that would swallow the following statements as members.
            if (proc_ != 0 || !IsKind(k + 1, e, TokenKind::Word)) return false;
            OpenBlock(k, scoped ? scope : Scope::Public);
            return true;
        case Kw::WithEvents:
            Declarators(k + 1, e, scoped ? scope : Scope::Private, false, kSymbolWithEvents);
            return true;
        default:
            break;
        }
        if (!any) return false;
        Declarators(k, e, scoped ? scope : Scope::Private, false, isStatic ? kSymbolStatic : 0);
        return true;
    }

    // s is the statement's first token, modifiers included, and k is where the name should be;
    // without a name nothing opens. proc_ must be set before HeadRest runs, because parameters
    // take it as their parent and uses as their place.
    void Head(size_t s, size_t k, size_t e, ProcWord word, Scope scope, bool isStatic) {
        if (!IsKind(k, e, TokenKind::Word)) return;
        if (proc_ != 0) {
            const Symbol &open = out_.symbols[proc_];
            if (open.name == t_[k].name && open.procKind.word() == word) {
                // The other branch of an #If: one procedure with two heads.
                HeadRest(k + 1, e, proc_, Params::Again);
                return;
            }
            // The end token is this head's first one, so the two procedures' token ranges touch
            // without overlapping.
            CloseProcedure(Line(s) > 1 ? Line(s) - 1 : 1, s); // no end before this head
        }
        const uint32_t index = static_cast<uint32_t>(out_.symbols.size());
        Symbol &p = out_.symbols.emplace_back();
        Place(p, k);
        p.kind = SymbolKind::Procedure;
        p.scope = scope;
        p.procKind = ProcKind(word, scope == Scope::Private, isStatic);
        p.firstToken = static_cast<uint32_t>(s);
        p.headLine = Line(s);
        p.group = index;
        p.membersBegin = static_cast<uint32_t>(locals_.size());
        // Get, Let and Set of one name share a group, the index of whichever came first. With Let
        // Bar at symbol 5 and Get Bar at 6, try_emplace keeps 5 and both get group 5.
        if (p.procKind.IsProperty()) p.group = properties_.try_emplace(p.name, index).first->second;
        proc_ = index;
        HeadRest(k + 1, e, index, Params::Symbols);
        const Symbol &head = out_.symbols[index];
        // The result type is kept at the group's first procedure: in that example the type token
        // of Get Bar goes to symbol 5. One already there is not replaced. A Function is its own
        // group and so receives its own type.
        if (word == ProcWord::PropertyGet || word == ProcWord::Function)
            if (out_.symbols[head.group].valueType == kNoIndex)
                out_.symbols[head.group].valueType = head.typeToken;
    }

    // Symbols adds the parameters, Again adds just the names that the first head lacked, None only
    // counts them.
    enum class Params { Symbols, Again, None };

    // Parameters and the "As" type after a head's name. A Declare's or an
    // Event's parameters are no symbols: nothing in the module can name them.
    void HeadRest(size_t j, size_t e, uint32_t proc, Params mode) {
        // Without a matching parenthesis rp equals e and j becomes e + 1, hence the j < e test
        // that follows. In Again mode the symbol keeps the type and count of its first head, while
        // the second head's types and default values are still recorded as uses.
        uint16_t count = 0;
        if (IsKind(j, e, TokenKind::LParen)) {
            const size_t rp = Match(j, e);
            count = Parameters(j + 1, rp, mode);
            j = rp + 1;
        }
        if (j < e && IsWord(j, Kw::As)) {
            const uint32_t type = AsType(j + 1, e, nullptr);
            if (mode != Params::Again) out_.symbols[proc].typeToken = type;
        }
        if (mode != Params::Again) out_.symbols[proc].parameters = count;
    }

    // An end of another kind, or one with no procedure open, is ignored and changes nothing. End
    // Property closes a Get, a Let or a Set alike. The end token is one past the end statement's
    // last.
    void EndProcedure(size_t s, size_t e, Kw word) {
        if (proc_ == 0) return;
        const ProcWord open = out_.symbols[proc_].procKind.word();
        const bool matches = word == Kw::Sub        ? open == ProcWord::Sub
                             : word == Kw::Function ? open == ProcWord::Function
                                                    : out_.symbols[proc_].procKind.IsProperty();
        if (!matches) return;
        CloseProcedure(Line(s), e);
    }

    void CloseProcedure(uint32_t endLine, size_t endToken) {
        Symbol &p = out_.symbols[proc_];
        p.endLine = std::max(endLine, p.line);
        p.endToken = static_cast<uint32_t>(endToken);
        p.membersEnd = static_cast<uint32_t>(locals_.size());
        proc_ = 0;
    }

    // Declared parameters between the parentheses [b, e); their count.
    uint16_t Parameters(size_t b, size_t e, Params mode) {
        // A part with no name after its passing words is not counted. `ByVal a As Long, Optional b
        // = 2` gives a count of 2, sets kSymbolOptional on b and records two uses, the type Long
        // and the expression 2.
        uint16_t count = 0;
        ForEachPart(b, e, [&](size_t a, size_t c) {
            size_t j = a;
            uint8_t flags = 0;
            for (; j < c; ++j) {
                const Kw w = WordOf(j);
                if (w == Kw::Optional) {
                    flags |= kSymbolOptional;
                } else if (w != Kw::ByVal && w != Kw::ByRef && w != Kw::ParamArray) {
                    break;
                }
            }
            if (!IsKind(j, c, TokenKind::Word)) return;
            ++count;
            Symbol *param = nullptr;
            if (mode == Params::Symbols || (mode == Params::Again && !HasLocal(t_[j].name))) {
                param = &locals_.emplace_back();
                Place(*param, j);
                param->kind = SymbolKind::Parameter;
                param->scope = Scope::Private;
                param->parent = proc_;
                param->flags = flags;
            }
            j = Bounds(j + 1, c, false);
            if (j < c && IsWord(j, Kw::As)) {
                const uint32_t type = AsType(j + 1, c, &j);
                if (param) param->typeToken = type;
            }
            if (IsKind(j, c, TokenKind::Equals)) AddUse(UseKind::Expression, j + 1, c);
        });
        return count;
    }

    // Whether the open procedure has a parameter so named; past a few hundred the
    // other head adds none (no real head is that long; a crafted one stays linear).
    bool HasLocal(NameId name) const {
        // The open procedure's entries are the tail of locals_, and membersBegin is still an index
        // into that list because Run has not shifted it yet. Locals are compared as well as
        // parameters.
        const size_t first = out_.symbols[proc_].membersBegin;
        if (locals_.size() - first > 256) return true;
        for (size_t i = first; i < locals_.size(); ++i)
            if (locals_[i].name == name) return true;
        return false;
    }

    // Variables or constants, comma-separated: name[(bounds)] [As [New] Type [* n]] [= value].
    void Declarators(size_t b, size_t e, Scope scope, bool constant, uint8_t flags) {
        // With a procedure open the symbols go to locals_ and get a parent, otherwise they join
        // the module level. `a(1 To n) As String * 8` gives one symbol and three uses: `1 To n`,
        // `String` and `8`.
        ForEachPart(b, e, [&](size_t a, size_t c) {
            size_t j = a;
            if (j < c && IsWord(j, Kw::WithEvents)) ++j, flags |= kSymbolWithEvents;
            // Nothing is declared without a name; the part is kept as an expression so that its
            // names can still be resolved.
            if (!IsKind(j, c, TokenKind::Word)) {
                AddUse(UseKind::Expression, a, c);
                return;
            }
            std::vector<Symbol> &list = proc_ != 0 ? locals_ : out_.symbols;
            Symbol &v = list.emplace_back();
            const size_t index = list.size() - 1;
            Place(v, j);
            v.scope = scope;
            v.flags = flags;
            if (proc_ != 0) {
                v.kind = constant ? SymbolKind::LocalConstant : SymbolKind::LocalVariable;
                v.parent = proc_;
            } else {
                v.kind = constant ? SymbolKind::Constant : SymbolKind::Variable;
            }
            j = Bounds(j + 1, c, true);
            if (j < c && IsWord(j, Kw::As)) {
                uint8_t isNew = 0;
                if (j + 1 < c && IsWord(j + 1, Kw::New)) ++j, isNew = kSymbolNew;
                const uint32_t type = AsType(j + 1, c, &j);
                list[index].typeToken = type;
                list[index].flags |= isNew;
                if (j < c && t_[j].kind == TokenKind::Operator)
                    AddUse(UseKind::Expression, j + 1, c);
            }
            if (IsKind(j, c, TokenKind::Equals)) AddUse(UseKind::Expression, j + 1, c);
        });
    }

    // "(1 To n)" after a name: its bounds are read as code.
    size_t Bounds(size_t j, size_t c, bool read) {
        // Returns the token after the closing parenthesis, j itself when none opens there, or c
        // when it is not closed. Empty parentheses, as in `a()`, record no use.
        if (!IsKind(j, c, TokenKind::LParen)) return j;
        const size_t rp = Match(j, c);
        if (read && rp > j + 1) AddUse(UseKind::Expression, j + 1, rp);
        return rp < c ? rp + 1 : c;
    }

    // The type after "As" at j: a use of its names; its first token (kNoIndex when
    // it is no name). `next` gets the token after it.
    uint32_t AsType(size_t j, size_t e, size_t *next) {
        if (j < e && IsWord(j, Kw::New)) ++j;
        const size_t end = ChainEnd(j, e);
        if (next) *next = end;
        if (end == j) return kNoIndex;
        AddUse(UseKind::TypeName, j, end);
        return static_cast<uint32_t>(j);
    }

    // Steps over PtrSafe, then needs Sub or Function and a name; a statement that breaks this
    // order adds no symbol. proc_ is left alone, since no body follows.
    void DeclareStatement(size_t k, size_t e, Scope scope) {
        if (k < e && WordOf(k) == Kw::PtrSafe) ++k;
        if (k >= e || (WordOf(k) != Kw::Sub && WordOf(k) != Kw::Function)) return;
        if (!IsKind(++k, e, TokenKind::Word)) return;
        const uint32_t index = static_cast<uint32_t>(out_.symbols.size());
        Symbol &d = out_.symbols.emplace_back();
        Place(d, k);
        d.kind = SymbolKind::Declare;
        d.scope = scope;
        size_t j = k + 1;
        while (j < e && t_[j].kind != TokenKind::LParen && !IsWord(j, Kw::As))
            ++j; // Lib "..." Alias "..."
        HeadRest(j, e, index, Params::None);
    }

    // An event has no body either, so proc_ stays as it is; its parameter types still become uses.
    void EventStatement(size_t k, size_t e, Scope scope) {
        if (!IsKind(k, e, TokenKind::Word)) return;
        const uint32_t index = static_cast<uint32_t>(out_.symbols.size());
        Symbol &ev = out_.symbols.emplace_back();
        Place(ev, k);
        ev.kind = SymbolKind::Event;
        ev.scope = scope;
        HeadRest(k + 1, e, index, Params::None);
    }

    void OpenBlock(size_t k, Scope scope) {
        block_ = IsWord(k, Kw::Type) ? Block::Type : Block::Enum;
        blockSymbol_ = static_cast<uint32_t>(out_.symbols.size());
        Symbol &b = out_.symbols.emplace_back();
        Place(b, k + 1);
        b.kind = block_ == Block::Type ? SymbolKind::Type : SymbolKind::Enum;
        b.scope = scope;
    }

    // The members are the symbols added since the block's own. This holds because an open block
    // takes the statements as fields or members, and nothing else is added in between. A block at
    // symbol 7 with three fields gets the range 8 to 11, end excluded.
    void CloseBlock(uint32_t line) {
        Symbol &b = out_.symbols[blockSymbol_];
        b.membersBegin = blockSymbol_ + 1;
        b.membersEnd = static_cast<uint32_t>(out_.symbols.size());
        b.endLine = line;
        block_ = Block::None;
    }

    void Field(size_t s, size_t e) {
        if (!IsKind(s, e, TokenKind::Word)) return;
        Symbol &f = out_.symbols.emplace_back();
        const size_t index = out_.symbols.size() - 1;
        Place(f, s);
        f.kind = SymbolKind::TypeField;
        f.scope = out_.symbols[blockSymbol_].scope;
        f.parent = blockSymbol_;
        size_t j = Bounds(s + 1, e, true);
        if (j < e && IsWord(j, Kw::As)) {
            out_.symbols[index].typeToken = AsType(j + 1, e, &j);
            if (j < e && t_[j].kind == TokenKind::Operator) AddUse(UseKind::Expression, j + 1, e);
        }
    }

    // A member without a value gets just its symbol; no number is worked out here.
    void EnumMember(size_t s, size_t e) {
        if (!IsKind(s, e, TokenKind::Word)) return;
        Symbol &m = out_.symbols.emplace_back();
        Place(m, s);
        m.kind = SymbolKind::EnumMember;
        m.scope = out_.symbols[blockSymbol_].scope;
        m.parent = blockSymbol_;
        if (IsKind(s + 1, e, TokenKind::Equals)) AddUse(UseKind::Expression, s + 2, e);
    }

    // After a name at j: the end of "a.b.c".
    size_t ChainEnd(size_t j, size_t e) const {
        // For the tokens `a . b . c` at 0 to 4, j goes 0, 2, 4 and the result is 5. A dot with no
        // name after it is left out. When j is no name it comes back unchanged, which AsType reads
        // as "no type".
        if (!IsKind(j, e, TokenKind::Word)) return j;
        while (j + 2 < e && t_[j + 1].kind == TokenKind::Dot && t_[j + 2].kind == TokenKind::Word)
            j += 2;
        return j + 1;
    }

    size_t Match(size_t j, size_t e) const { return MatchParen(t_, j, e); }

    // Splits at the commas outside parentheses, so `a(1, 2), b` gives two parts; empty ones are
    // skipped. The test for i == e comes first, so that t_[e] is not read. A stray closing
    // parenthesis does not take the depth below 0.
    template <class F> void ForEachPart(size_t b, size_t e, F &&part) {
        int depth = 0;
        size_t a = b;
        for (size_t i = b; i <= e; ++i) {
            if (i == e || (depth == 0 && t_[i].kind == TokenKind::Comma)) {
                if (i > a) part(a, i);
                a = i + 1;
            } else if (t_[i].kind == TokenKind::LParen) {
                ++depth;
            } else if (t_[i].kind == TokenKind::RParen && depth > 0) {
                --depth;
            }
        }
    }

    // Empty ranges are dropped, except for With and End With, whose uses mark where a block begins
    // and ends. The place is the procedure open at this moment, so the types in a head count for
    // that procedure.
    void AddUse(UseKind kind, size_t b, size_t e) {
        if (b >= e && kind != UseKind::WithEnd && kind != UseKind::WithBegin) return;
        out_.uses.push_back(
            {static_cast<uint32_t>(b), static_cast<uint32_t>(std::max(b, e)), proc_, kind});
    }

    uint32_t Line(size_t i) const { return tokens_.LineOf(i); }

    // The column is asked for with the token itself, since t_ may be a list apart from
    // tokens_.tokens. The length is that of the stored name, cut off at UINT16_MAX.
    void Place(Symbol &s, size_t i) const {
        s.name = t_[i].name;
        s.line = tokens_.LineOf(i);
        s.col = tokens_.ColOf(i, t_[i]);
        s.length = static_cast<uint16_t>(std::min<size_t>(names_.Text(s.name).size(), UINT16_MAX));
    }

    const TokenizedModule &tokens_;
    const NameTable &names_;
    const std::vector<Token> &t_;
    ParsedModule &out_;
    // The open procedure's symbol, or 0 at module level.
    uint32_t proc_ = 0;
    Block block_ = Block::None;
    // Has a meaning only while block_ is not None.
    uint32_t blockSymbol_ = 0;
    std::unordered_map<NameId, uint32_t> properties_; // a property's name: its first procedure
    std::vector<Symbol> locals_; // parameters and locals, put after the module level at the end
};

} // namespace

void ParseDeclarations(const TokenizedModule &tokens, const NameTable &names, NameId moduleName,
                       ParsedModule &out) {
    Parser(tokens, tokens.tokens, names, moduleName, out).Run();
}

// `tokens` must be the sequence that `module` was tokenized into: lines and wide columns are
// looked up in `module` by token index.
void ParseDeclarations(const TokenizedModule &module, const std::vector<Token> &tokens,
                       const NameTable &names, NameId moduleName, ParsedModule &out) {
    Parser(module, tokens, names, moduleName, out).Run();
}

} // namespace qm::xref
