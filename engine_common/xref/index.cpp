/*
 * Reads VB modules into tokens and symbols, gives their names project-wide ids, resolves the
 * references between them and answers lookups from the result. Building keeps a fixed order: each
 * module is read with a name table of its own, the tables are merged, the project's tables are
 * rebuilt, and then references are resolved. An ordinary index also remembers who depends on what,
 * so that after a change just the affected modules are resolved again. A one-shot index packs its
 * tokens, keeps little text and resolves a range of modules when asked.
 */
#include "engine_common/xref/index.h"

#include <algorithm>
#include <array>
#include <span>

#include "engine_common/xref/parallel.h"
#include "engine_common/xref/project_data.h"
#include "engine_common/xref/resolve.h"

namespace qm::xref {

using com::Text;
using com::TextView;

Host HostOf(com::ProjectType type) {
    return type == com::ProjectType::Workbook ? Host::Workbook : Host::VbProject;
}

struct Index::Impl {
    Host host;
    IndexOptions options;
    NameTable names;
    ProjectTables tables;
    // Who depends on what, inverted: by name, the modules that looked it up in
    // the project's tables; by module, the modules that read or named its
    // declarations. Both in ascending order.
    std::vector<std::vector<uint32_t>> nameUsers;
    std::vector<std::vector<uint32_t>> lookers;
    std::vector<std::unique_ptr<Resolver>> resolvers; // one per worker, scratch kept
    // How many modules the last Resolve was given; a one-shot Build sets it to 0.
    uint32_t lastResolved = 0;

    // at() makes a module id out of range throw instead of reading past the end; the public
    // methods rely on this for their ids.
    ModuleData &Module(uint32_t m) { return *tables.modules.at(m); }
    const ModuleData &Module(uint32_t m) const { return *tables.modules.at(m); }

    // Tokens and declarations of one module, with names in a table of its own
    // (so modules can be read at once on several threads).
    static void Read(ModuleData &md, NameTable &local, bool oneShot) {
        Tokenize(md.lines, local, md.tokens);
        md.tokens.tokens.shrink_to_fit(); // reserved for the most a text can hold
        md.nameId = local.Intern(Folded(md.name));
        ParseDeclarations(md.tokens, local, md.nameId, md.parsed);
        // Comes before the names are remapped, so the symbols' ids still refer to local, and while
        // the lines are still there to copy from.
        if (oneShot) KeepText(md, local);
    }

    // What Spelling answers, from the lines.
    static Text SpellingOf(const ModuleData &md, const NameTable &names, uint32_t i) {
        // Line and column count from 1, and 0 means no place in the text. Column 5 with length 3
        // takes units 4 to 6. A symbol whose place is not within the lines gets the name table's
        // text instead, which is folded and may differ in case.
        const Symbol &s = md.Sym(i);
        if (s.kind == SymbolKind::Module) return md.name;
        if (s.line == 0 || s.line > md.lines.size()) return Text(names.Text(s.name));
        const Text &line = md.lines[s.line - 1];
        if (s.col == 0 || s.col - 1 >= line.size()) return Text(names.Text(s.name));
        return line.substr(s.col - 1, s.length);
    }

    // Where a String token's text is in its line: the line, its first unit, how many.
    static TextView StringIn(const ModuleData &md, uint32_t token) {
        // The view points into md.lines and lasts as long as that line is left alone. A string at
        // column 9 for which StringEnd answers 13 starts at unit 8 and is 5 units long.
        const uint32_t line = md.tokens.LineOf(token), col = md.tokens.ColOf(token);
        if (line == 0 || line > md.lines.size() || col == 0) return {};
        const TextView l = md.lines[line - 1];
        if (col - 1 >= l.size()) return {};
        return l.substr(col - 1, StringEnd(l, col - 1) - (col - 1));
    }

    // A one-shot index keeps of a module's lines only what its answers quote: the
    // symbols' names as written and the strings. The lines stay where a character
    // past U+FFFF makes columns and characters differ, for whoever counts characters.
    static void KeepText(ModuleData &md, const NameTable &names) {
        const std::vector<Symbol> &syms = md.parsed.symbols;
        md.kept.clear();
        // One entry more than there are symbols, so that a name's length is the next entry minus
        // its own. With the names Foo and Total at symbols 1 and 2, the entries from 1 on are 0, 3
        // and 8. Entry 0 belongs to the module itself, whose name Spelling takes from md.name.
        md.spellingAt.assign(syms.size() + 1, 0);
        for (uint32_t i = 1; i < syms.size(); ++i) {
            md.spellingAt[i] = static_cast<uint32_t>(md.kept.size());
            md.kept += SpellingOf(md, names, i);
        }
        md.spellingAt[syms.size()] = static_cast<uint32_t>(md.kept.size());
        // Pairs of token index and offset in kept, ascending by token so that StringText can
        // search them. The strings come after the spellings, so the last one ends where kept ends.
        md.stringAt.clear();
        const std::vector<Token> &t = md.tokens.tokens;
        for (uint32_t i = 0; i < t.size(); ++i)
            if (t[i].kind == TokenKind::String) {
                md.stringAt.emplace_back(i, static_cast<uint32_t>(md.kept.size()));
                md.kept += StringIn(md, i);
            }
        md.kept.shrink_to_fit();
        md.stringAt.shrink_to_fit();
        // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
        std::vector<Use>().swap(md.parsed.uses); // parsed again when resolved
        const bool pairs = std::any_of(md.lines.begin(), md.lines.end(), [](const Text &l) {
            return std::any_of(l.begin(), l.end(),
                               [](char16_t c) { return c >= 0xD800 && c <= 0xDFFF; });
        });
        if (!pairs) std::vector<Text>().swap(md.lines);
    }

    // The project's ids of a module's own table, interned one by one (one module).
    std::vector<NameId> MapNames(const NameTable &local) {
        // Ids below kWordCount mean the same words in the project's table and map to themselves.
        // The other names bring their hash along, so it need not be computed again.
        std::vector<NameId> map(local.size());
        for (NameId i = 0; i < local.size(); ++i)
            map[i] = i < kWordCount ? i : names.Intern(local.Text(i), local.Hash(i));
        return map;
    }

    // Puts a module read with its own table onto the project's name ids.
    static void Remap(ModuleData &md, const std::vector<NameId> &map) {
        // Must run once for each read: it expects local ids, and a second pass would look up
        // project ids in a map made for local ones. kNoName is no position in the map and stays as
        // it is.
        auto to = [&](NameId &n) {
            if (n != kNoName) n = map[n];
        };
        for (Token &t : md.tokens.tokens)
            if (t.kind == TokenKind::Word) to(t.name);
        for (DesignControl &c : md.tokens.controls)
            to(c.name), to(c.typeName);
        to(md.tokens.designer);
        for (Symbol &s : md.parsed.symbols)
            to(s.name), to(s.typeName);
        to(md.nameId);
        md.byName.clear();
        // Starts at 1 to pass over the module's own symbol and ends at moduleLevel to leave out
        // what procedures declare. The stable sort and unique together keep the first declaration
        // of a name: with name 40 at symbols 3 and 7, the pair (40, 3) remains.
        for (uint32_t i = 1; i < md.parsed.moduleLevel; ++i)
            if (IsScopeSymbol(md.parsed.symbols[i]))
                md.byName.emplace_back(md.parsed.symbols[i].name, i);
        std::stable_sort(md.byName.begin(), md.byName.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        md.byName.erase(
            std::unique(md.byName.begin(), md.byName.end(),
                        [](const auto &a, const auto &b) { return a.first == b.first; }),
            md.byName.end());
        // Equal names stay here, since two Types may each have a field of that name; the stable
        // sort leaves them in declaration order.
        md.fields.clear();
        for (uint32_t i = 1; i < md.parsed.moduleLevel; ++i)
            if (md.parsed.symbols[i].kind == SymbolKind::TypeField)
                md.fields.emplace_back(md.parsed.symbols[i].name, i);
        std::stable_sort(md.fields.begin(), md.fields.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
    }

    // The names of many modules' own tables onto the project's at once: each of
    // kParts parts of the names (by hash) is interned on its own, then each part's
    // new names go into the project's table in part order. The ids depend on the
    // modules and their order only. `modules[i]` was read into `locals[i]`, which
    // is emptied.
    static constexpr unsigned kPartBits = 6, kParts = 1u << kPartBits;
    // The top six bits of the hash choose the part, 0 to 63: 0x08000000 shifted right by 26 is
    // part 2.
    static unsigned PartOf(uint32_t hash) { return hash >> (32 - kPartBits); }

    void Merge(std::span<ModuleData *const> modules, std::span<NameTable> locals,
               unsigned workers) {
        const size_t n = locals.size();
        if (workers <= 1) {
            for (size_t i = 0; i < n; ++i) {
                Remap(*modules[i], MapNames(locals[i]));
                locals[i] = NameTable();
            }
            return;
        }
        std::vector<std::vector<NameId>> maps(n);
        std::vector<std::vector<uint32_t>> order(n);             // own ids, by part
        std::vector<std::array<uint32_t, kParts + 1>> starts(n); // where each part begins
        ParallelFor(n, workers, [&](size_t i, unsigned) {
            const NameTable &local = locals[i];
            // A counting sort of the module's own names by part. Counts go one place further on,
            // so that the running sum turns them into starts: three names in parts 0, 2 and 2 give
            // 0, 1, 1, 3, and part 2 takes places 1 and 2 of the order.
            std::array<uint32_t, kParts + 1> &s = starts[i];
            s.fill(0);
            for (NameId k = kWordCount; k < local.size(); ++k)
                ++s[PartOf(local.Hash(k)) + 1];
            for (unsigned p = 0; p < kParts; ++p)
                s[p + 1] += s[p];
            // Write positions that move on, while starts stays unchanged for the next pass.
            std::array<uint32_t, kParts> next;
            std::copy(s.begin(), s.end() - 1, next.begin());
            order[i].resize(local.size() - kWordCount);
            for (NameId k = kWordCount; k < local.size(); ++k)
                order[i][next[PartOf(local.Hash(k))]++] = k;
            // Sized here so that the threads of the next pass write to elements that exist already
            // and no map is resized under them.
            maps[i].resize(local.size());
        });
        std::vector<NameTable> parts(kParts);
        ParallelFor(kParts, workers, [&](size_t p, unsigned) {
            NameTable &part = parts[p] = NameTable::Bare();
            for (size_t i = 0; i < n; ++i)
                for (uint32_t j = starts[i][p]; j < starts[i][p + 1]; ++j) {
                    const NameId k = order[i][j];
                    // For now this is the id within the part; the last pass turns it into the
                    // project's id. A name falls into one part, so no two threads write the same
                    // element of a map.
                    maps[i][k] = part.Intern(locals[i].Text(k), locals[i].Hash(k));
                }
        });
        // A name the project has already (from modules merged before) keeps its id.
        std::array<std::vector<NameId>, kParts> ids;
        // Runs on one thread because it changes the shared name table. Going through the parts in
        // order keeps the numbering independent of thread timing.
        for (unsigned p = 0; p < kParts; ++p) {
            ids[p].resize(parts[p].size());
            for (NameId k = 0; k < parts[p].size(); ++k)
                ids[p][k] = names.Intern(parts[p].Text(k), parts[p].Hash(k));
            parts[p] = NameTable::Bare();
        }
        ParallelFor(n, workers, [&](size_t i, unsigned) {
            std::vector<NameId> &map = maps[i];
            for (NameId k = 0; k < kWordCount && k < map.size(); ++k)
                map[k] = k;
            // Goes from part id to project id: a local name in part 2 that got id 5 there becomes
            // ids[2][5]. The hash is read from locals[i], so that table may be emptied only
            // afterwards.
            for (NameId k = kWordCount; k < map.size(); ++k)
                map[k] = ids[PartOf(locals[i].Hash(k))][map[k]];
            Remap(*modules[i], map);
            locals[i] = NameTable();
        });
    }

    // For a module that is replaced or added after Build. Names it brings are added to the
    // project's table, and those known already keep their ids, so the other modules' ids stay
    // right.
    void ReadOne(ModuleData &md) {
        NameTable local;
        Read(md, local, options.oneShot);
        Remap(md, MapNames(local));
    }

    // A one-shot index unpacks a module's tokens and parses its uses again to resolve
    // it (they are as large as its tokens), and keeps nothing of that but the references.
    struct Unpacked {
        std::vector<Token> tokens;
        ParsedModule parsed;
    };
    std::vector<Unpacked> unpacked; // one per worker

    // A one-shot index's module once its names are the project's.
    static void Pack(ModuleData &md) {
        // Has to follow Merge, because Remap rewrites the names in tokens.tokens, and that vector
        // is emptied here.
        md.packed = PackedTokens(md.tokens.tokens);
        std::vector<Token>().swap(md.tokens.tokens);
    }

    // `each`, when given (a one-shot index), is called with each module on the thread that
    // resolved it, its references then let go.
    void Resolve(const std::vector<uint32_t> &which,
                 const std::function<void(uint32_t)> &each = nullptr) {
        // With `each`, up to 16: a resolver's scratch is as large as the name table, and
        // a one-shot index is there to keep the memory down.
        const unsigned workers = each ? std::min(WorkerCount(options.threads, which.size(), 4), 16u)
                                      : WorkerCount(options.threads, which.size(), 32);
        // Both vectors get their size before the threads start; each worker then uses the resolver
        // and the Unpacked of its own number, and nothing is reallocated under it.
        while (resolvers.size() < workers)
            resolvers.push_back(std::make_unique<Resolver>(tables));
        if (options.oneShot && unpacked.size() < workers) unpacked.resize(workers);
        ParallelFor(which.size(), workers, [&](size_t k, unsigned w) {
            if (!options.oneShot) return resolvers[w]->Resolve(which[k]);
            ModuleData &md = Module(which[k]);
            Unpacked &own = unpacked[w];
            md.packed.Unpack(own.tokens);
            ParseDeclarations(md.tokens, own.tokens, names, md.nameId, own.parsed);
            // The uses are lent to the module while the resolver runs and swapped back after it,
            // so the buffer stays with the worker for its next module and the module keeps none.
            md.parsed.uses.swap(own.parsed.uses);
            resolvers[w]->Resolve(which[k], &own.tokens);
            md.parsed.uses.swap(own.parsed.uses);
            // These two feed nameUsers and lookers, which a one-shot Build leaves unfilled.
            std::vector<NameId>().swap(md.globalDeps);
            std::vector<uint32_t>().swap(md.looked);
            // Without `each` the references stay with the module until ReleaseReferences drops
            // them.
            if (!each) return md.refs.shrink_to_fit();
            each(which[k]);
            std::vector<Reference>().swap(md.refs);
        });
        lastResolved = static_cast<uint32_t>(which.size());
    }

    void ResolveAll() {
        std::vector<uint32_t> all(tables.modules.size());
        for (uint32_t m = 0; m < all.size(); ++m)
            all[m] = m;
        Resolve(all);
        nameUsers.assign(names.size(), {});
        lookers.assign(all.size(), {});
        // Ascending module order leaves the lists sorted, as the binary searches in Insert, Erase
        // and Usages need.
        for (uint32_t m = 0; m < all.size(); ++m) {
            for (NameId n : Module(m).globalDeps)
                nameUsers[n].push_back(m);
            for (uint32_t l : Module(m).looked)
                lookers[l].push_back(m);
        }
    }

    // Keeps the list ascending and without duplicates: into 1, 4, 9 a 5 goes between 4 and 9, and
    // a second 4 changes nothing.
    static void Insert(std::vector<uint32_t> &list, uint32_t m) {
        auto it = std::lower_bound(list.begin(), list.end(), m);
        if (it == list.end() || *it != m) list.insert(it, m);
    }
    static void Erase(std::vector<uint32_t> &list, uint32_t m) {
        auto it = std::lower_bound(list.begin(), list.end(), m);
        if (it != list.end() && *it == m) list.erase(it);
    }
    // Takes m out of the lists by what its last resolution recorded, so it must run before Resolve
    // replaces globalDeps and looked; otherwise entries for names no longer used would stay
    // behind.
    void Unlist(uint32_t m) {
        for (NameId n : Module(m).globalDeps)
            Erase(nameUsers[n], m);
        for (uint32_t l : Module(m).looked)
            Erase(lookers[l], m);
    }
    void List(uint32_t m) {
        for (NameId n : Module(m).globalDeps)
            Insert(nameUsers[n], m);
        for (uint32_t l : Module(m).looked)
            Insert(lookers[l], m);
    }

    // What other modules can see of a module: its module-level declarations in
    // order, with their kinds, scopes and the names of their types. When it is
    // the same after a change, references into the module stay right.
    std::vector<uint64_t> Signature(uint32_t m) const {
        // Lines and columns are left out on purpose of the comparison: an edit that changes a
        // procedure's body or just moves declarations down gives an equal signature.
        const ModuleData &md = Module(m);
        std::vector<uint64_t> sig{md.nameId, static_cast<uint64_t>(md.type), md.parsed.moduleLevel};
        // Adds the names of a dotted type, Word, Dot, Word, hence the step of 2. The closing
        // kNoName marks the end, so that A.B followed by C differs from A followed by B.C; a
        // symbol without a type adds the mark alone.
        auto typeNames = [&](uint32_t token) {
            if (token == kNoIndex) return sig.push_back(kNoName);
            const std::vector<Token> &t = md.tokens.tokens;
            for (uint32_t i = token; i < t.size() && t[i].kind == TokenKind::Word; i += 2) {
                sig.push_back(t[i].name);
                if (i + 1 >= t.size() || t[i + 1].kind != TokenKind::Dot) break;
            }
            sig.push_back(kNoName);
        };
        for (uint32_t i = 1; i < md.parsed.moduleLevel; ++i) {
            const Symbol &s = md.parsed.symbols[i];
            const bool hasMembers = s.kind == SymbolKind::Type || s.kind == SymbolKind::Enum;
            sig.push_back(uint64_t{s.name} << 32 | uint64_t{s.parent});
            // Packs the small values side by side: kind from bit 56, scope from 48, flags from 40,
            // the procedure kind from 32 and the group in the low half. A field that outgrew its 8
            // bits would run into its neighbor and could hide a change.
            sig.push_back(uint64_t{static_cast<uint8_t>(s.kind)} << 56 |
                          uint64_t{static_cast<uint8_t>(s.scope)} << 48 | uint64_t{s.flags} << 40 |
                          uint64_t{static_cast<uint32_t>(s.procKind.code())} << 32 | s.group);
            sig.push_back(uint64_t{s.typeName} << 32 | s.parameters);
            sig.push_back(hasMembers ? uint64_t{s.membersBegin} << 32 | s.membersEnd : 0);
            typeNames(s.typeToken);
            typeNames(s.valueType);
        }
        return sig;
    }

    // The names a module's change can move in the project's tables.
    void TableNames(uint32_t m, std::vector<NameId> &out) const {
        const ModuleData &md = Module(m);
        out.push_back(md.nameId);
        // Private declarations are passed over; a change to one of them shows in Signature
        // instead, as that covers the whole module level.
        for (uint32_t i = 1; i < md.parsed.moduleLevel; ++i)
            if (md.parsed.symbols[i].scope != Scope::Private)
                out.push_back(md.parsed.symbols[i].name);
    }

    // What a name leads to in the project's tables as a module, a global and a type. Comparing two
    // of these tells whether a module that looked the name up could now get another answer.
    struct Entry {
        uint32_t module;
        SymbolId global, type;
        friend bool operator==(const Entry &, const Entry &) = default;
    };
    Entry EntryOf(NameId n) const {
        // A name interned since the last Rebuild lies past the end of the tables and counts as
        // having no entry.
        if (n >= tables.moduleByName.size()) return Entry{kNoIndex, {}, {}};
        return Entry{tables.moduleByName[n], tables.globalByName[n], tables.typeByName[n]};
    }

    // State of a module taken before it is overwritten; entries[i] belongs to names[i], so the two
    // must not be reordered apart.
    struct Before {
        std::vector<uint64_t> signature;
        std::vector<NameId> names;
        std::vector<Entry> entries;
    };
    Before Snapshot(uint32_t m) const {
        Before b{Signature(m), {}, {}};
        TableNames(m, b.names);
        for (NameId n : b.names)
            b.entries.push_back(EntryOf(n));
        return b;
    }

    // After module m changed: m is resolved again, and of the others those that
    // looked up a name whose entry in the project's tables moved, and, when what
    // m shows outside changed, those that read or named its declarations.
    void Changed(uint32_t m, const Before &before, bool added) {
        // Comes first: from here on EntryOf answers for the new state, while `before` holds the
        // old one.
        tables.Rebuild(names.size());
        nameUsers.resize(names.size());
        // A module just added gets an empty list here, which the code below and Insert index by
        // its id.
        lookers.resize(tables.modules.size());
        std::vector<char> mark(tables.modules.size(), 0);
        mark[m] = 1;
        auto users = [&](NameId n) {
            if (n < nameUsers.size())
                for (uint32_t u : nameUsers[n])
                    mark[u] = 1;
        };
        for (size_t i = 0; i < before.names.size(); ++i)
            if (!(EntryOf(before.names[i]) == before.entries[i])) users(before.names[i]);
        // The sorted copy serves the binary search; before.names keeps its order, which matches
        // its entries.
        std::vector<NameId> now, old = before.names;
        TableNames(m, now);
        std::sort(old.begin(), old.end());
        for (NameId n : now) // a name it did not declare before: its entry may be its now
            if (!std::binary_search(old.begin(), old.end(), n)) users(n);
        if (added || Signature(m) != before.signature)
            for (uint32_t l : lookers[m])
                mark[l] = 1;
        std::vector<uint32_t> affected;
        for (uint32_t i = 0; i < mark.size(); ++i)
            if (mark[i]) affected.push_back(i);
        // Unlist, Resolve and List must stay in this order: the first reads the old dependencies,
        // the second replaces them and the third enters the new ones.
        for (uint32_t a : affected)
            Unlist(a);
        Resolve(affected);
        for (uint32_t a : affected)
            List(a);
    }
};

Index::Index(Host host, IndexOptions options) : impl_(std::make_unique<Impl>()) {
    // Points at a member of the same heap object. Moving an Index moves just the unique_ptr, and
    // Build assigns to names in place, so the pointer stays good.
    impl_->tables.names = &impl_->names;
    impl_->host = host;
    impl_->options = options;
}
Index::Index(Index &&) noexcept = default;
Index &Index::operator=(Index &&) noexcept = default;
Index::~Index() = default;

void Index::Build(std::vector<ModuleSource> modules) {
    // Moves each source out of the vector, which works because the reader is asked once for each
    // index; different threads touch different elements.
    Build(modules.size(), [&](size_t i) { return std::optional(std::move(modules[i])); });
}

void Index::Build(size_t count, const ModuleReader &source) {
    Impl &d = *impl_;

    d.names = NameTable();
    // Resolvers of an earlier build go together with the name table and modules they worked on;
    // Resolve makes new ones.
    d.resolvers.clear();
    d.tables.modules.clear();
    const unsigned workers = WorkerCount(d.options.threads, count, 16);
    // Read a part at a time, each part's names merged before the next is read: a
    // module's own table holds the words and its names again, thousands of them
    // together would weigh as much as the tokens.
    constexpr size_t kPart = 512;
    std::vector<NameTable> locals;
    std::vector<ModuleData *> read;
    // With 1200 modules the parts hold 512, 512 and 176. Peak memory for the local tables is thus
    // bound to one part, not to the project.
    for (size_t first = 0; first < count; first += kPart) {
        const size_t n = std::min(kPart, count - first);
        std::vector<std::unique_ptr<ModuleData>> part(n);
        locals.assign(n, NameTable::Bare());
        ParallelFor(n, workers, [&](size_t i, unsigned) {
            // The reader is called from several threads and out of order, so it must allow that.
            // An empty answer skips the module, and those after it move down: if source 1 of 3 is
            // skipped, source 2 becomes module 1.
            std::optional<ModuleSource> src = source(first + i);
            if (!src) return;
            auto md = std::make_unique<ModuleData>();
            md->name = std::move(src->name);
            md->type = src->type;
            md->lines = std::move(src->lines);
            locals[i] = NameTable();
            Impl::Read(*md, locals[i], d.options.oneShot);
            part[i] = std::move(md);
        });
        read.clear();
        // Closes the gaps that skipped modules leave, because Merge pairs modules[i] with
        // locals[i]. If 0 and 2 were read and 1 was not, the table at 2 moves to 1.
        size_t kept = 0;
        for (size_t i = 0; i < n; ++i)
            if (part[i]) {
                read.push_back(part[i].get());
                if (kept != i) locals[kept] = std::move(locals[i]);
                ++kept;
            }
        locals.resize(kept);
        d.Merge(read, locals, workers);
        if (d.options.oneShot)
            ParallelFor(read.size(), workers, [&](size_t i, unsigned) { Impl::Pack(*read[i]); });
        for (std::unique_ptr<ModuleData> &md : part)
            if (md) d.tables.modules.push_back(std::move(md));
    }
    // Waits until the last part is merged, as the tables are indexed by name id and need the final
    // number of names.
    d.tables.Rebuild(d.names.size());
    // A one-shot index stops here, without references and with nameUsers and lookers unfilled;
    // ResolveReferences supplies the references later.
    if (d.options.oneShot) {
        d.lastResolved = 0;
        return;
    }
    d.ResolveAll();
}

void Index::ReplaceModule(uint32_t module, ModuleSource source) {
    Impl &d = *impl_;
    ModuleData &md = d.Module(module);
    // Must be taken before md is overwritten and ReadOne runs, since Changed compares it with the
    // new state to find the modules affected.
    const Impl::Before before = d.Snapshot(module);
    md.name = std::move(source.name);
    md.type = source.type;
    md.lines = std::move(source.lines);
    d.ReadOne(md);
    d.Changed(module, before, false);
}

void Index::UpdateModuleText(uint32_t module, std::vector<Text> lines) {
    const ModuleData &md = impl_->Module(module);
    ReplaceModule(module, ModuleSource{md.name, md.type, std::move(lines)});
}

uint32_t Index::AddModule(ModuleSource source) {
    Impl &d = *impl_;
    auto md = std::make_unique<ModuleData>();
    md->name = std::move(source.name);
    md->type = source.type;
    md->lines = std::move(source.lines);
    d.ReadOne(*md);
    // Appended, so existing module ids stay as they are, and done before Changed, which reaches
    // the module by its id.
    d.tables.modules.push_back(std::move(md));
    const uint32_t m = static_cast<uint32_t>(d.tables.modules.size() - 1);
    // With an empty Before no old entry is compared; all the names the module shows outside count
    // as new, so modules that looked one of them up are resolved again.
    d.Changed(m, Impl::Before{}, true);
    return m;
}

void Index::RemoveModule(uint32_t module) {
    Impl &d = *impl_;
    // Called for its range check alone: erase with an iterator past the end would be undefined.
    d.Module(module);
    d.tables.modules.erase(d.tables.modules.begin() + module);
    d.tables.Rebuild(d.names.size());
    d.ResolveAll(); // every later module's id moved
}

uint32_t Index::LastResolvedCount() const {
    return impl_->lastResolved;
}

void Index::ResolveReferences(uint32_t first, uint32_t count,
                              const std::function<void(uint32_t module)> &each) {
    Impl &d = *impl_;
    std::vector<uint32_t> which;
    // Comparing m - first with count avoids the overflow that first + count could have; first 10
    // with the largest count simply runs to the last module.
    for (uint32_t m = first; m < ModuleCount() && m - first < count; ++m)
        which.push_back(m);
    if (d.options.oneShot) return d.Resolve(which, each);
    // Here, too, `each` runs on several threads at once and in no fixed order.
    if (each) // resolved already
        ParallelFor(which.size(), WorkerCount(d.options.threads, which.size(), 4),
                    [&](size_t k, unsigned) { each(which[k]); });
}

void Index::ReleaseReferences(uint32_t first, uint32_t count) {
    Impl &d = *impl_;
    // An ordinary index keeps its references, since a later change resolves just some modules and
    // relies on the rest.
    if (!d.options.oneShot) return;
    for (uint32_t m = first; m < ModuleCount() && m - first < count; ++m)
        std::vector<Reference>().swap(d.Module(m).refs);
}

bool Index::OneShot() const {
    return impl_->options.oneShot;
}
Host Index::host() const {
    return impl_->host;
}
uint32_t Index::ModuleCount() const {
    return static_cast<uint32_t>(impl_->tables.modules.size());
}

std::optional<uint32_t> Index::FindModule(TextView name) const {
    const NameId n = impl_->names.FindName(name);
    // A name can be known to the table, say from a local variable, without being a module; the
    // entry is then kNoIndex.
    if (n == kNoName || n >= impl_->tables.moduleByName.size()) return std::nullopt;
    const uint32_t m = impl_->tables.moduleByName[n];
    return m == kNoIndex ? std::nullopt : std::optional<uint32_t>(m);
}

TextView Index::ModuleName(uint32_t module) const {
    return impl_->Module(module).name;
}
com::ComponentType Index::ModuleType(uint32_t module) const {
    return impl_->Module(module).type;
}
std::span<const Text> Index::Lines(uint32_t module) const {
    return impl_->Module(module).lines;
}
// In a one-shot index the token vector itself is empty after Build; single tokens are read through
// TokenAt.
const TokenizedModule &Index::Tokens(uint32_t module) const {
    return impl_->Module(module).tokens;
}
std::span<const Symbol> Index::Symbols(uint32_t module) const {
    return impl_->Module(module).parsed.symbols;
}
uint32_t Index::ModuleLevelCount(uint32_t module) const {
    return impl_->Module(module).parsed.moduleLevel;
}
std::span<const Reference> Index::References(uint32_t module) const {
    return impl_->Module(module).refs;
}

std::vector<uint32_t> Index::Implemented(uint32_t module) const {
    const ModuleData &md = impl_->Module(module);
    std::vector<uint32_t> out;
    for (uint32_t t : md.parsed.implemented) {
        // An interface that is not a module of the project has no entry and is left out, so the
        // result can be shorter than the list of Implements names.
        const uint32_t m = impl_->tables.moduleByName[md.TokenAt(t).name];
        if (m != kNoIndex) out.push_back(m);
    }
    return out;
}

bool Index::IsPrivateModule(uint32_t module) const {
    return impl_->Module(module).parsed.privateModule;
}

const Symbol &Index::At(SymbolId id) const {
    return impl_->Module(id.module).parsed.symbols.at(id.index);
}

Text Index::Spelling(SymbolId id) const {
    const ModuleData &md = impl_->Module(id.module);
    const Symbol &s = At(id);
    if (!impl_->options.oneShot || s.kind == SymbolKind::Module)
        return Impl::SpellingOf(md, impl_->names, id.index);
    // The extra entry at the end of spellingAt makes the index + 1 below valid for the last symbol
    // as well.
    const uint32_t at = md.spellingAt[id.index];
    return md.kept.substr(at, md.spellingAt[id.index + 1] - at);
}

Token Index::TokenAt(uint32_t module, uint32_t token) const {
    return impl_->Module(module).TokenAt(token);
}

void Index::ForEachString(uint32_t module, const std::function<void(TextView)> &take) const {
    const ModuleData &md = impl_->Module(module);
    if (impl_->options.oneShot) {
        for (size_t k = 0; k < md.stringAt.size(); ++k) {
            // A string ends where the next begins, and the last one at the end of kept.
            const uint32_t end = k + 1 < md.stringAt.size() ? md.stringAt[k + 1].second
                                                            : static_cast<uint32_t>(md.kept.size());
            take(TextView(md.kept).substr(md.stringAt[k].second, end - md.stringAt[k].second));
        }
        return;
    }
    const std::vector<Token> &t = md.tokens.tokens;
    for (uint32_t i = 0; i < t.size(); ++i)
        if (t[i].kind == TokenKind::String) take(Impl::StringIn(md, i));
}

TextView Index::StringText(uint32_t module, uint32_t token) const {
    const ModuleData &md = impl_->Module(module);
    if (!impl_->options.oneShot) return Impl::StringIn(md, token);
    // Finds the first entry at or after the token; the second value 0 sorts before any offset.
    // With entries (4, 20) and (9, 27) and 35 units kept, token 4 gives 7 units from 20 and token
    // 9 gives 8 from 27. Tokens without an entry give an empty view.
    auto it = std::lower_bound(md.stringAt.begin(), md.stringAt.end(),
                               std::pair<uint32_t, uint32_t>(token, 0));
    if (it == md.stringAt.end() || it->first != token) return {};
    const uint32_t end =
        it + 1 != md.stringAt.end() ? (it + 1)->second : static_cast<uint32_t>(md.kept.size());
    return TextView(md.kept).substr(it->second, end - it->second);
}

Text Index::TypeName(SymbolId id) const {
    const ModuleData &md = impl_->Module(id.module);
    const Symbol &s = At(id);
    if (s.kind == SymbolKind::Control)
        return s.typeName == kNoName ? Text() : Text(impl_->names.Text(s.typeName));
    // Each procedure of a property answers with the type found for the group's first one.
    const uint32_t first =
        s.kind == SymbolKind::Procedure ? md.Sym(s.group).valueType : s.typeToken;
    if (first == kNoIndex) return {};
    const uint32_t count = md.TokenCount();
    Text out;
    // Rebuilds a dotted name word by word. The length to copy comes from the folded name, which
    // takes as many units as the written one; without lines the folded form itself is the answer.
    for (uint32_t i = first; i < count && md.TokenAt(i).kind == TokenKind::Word; i += 2) {
        const uint32_t line = md.tokens.LineOf(i), col = md.tokens.ColOf(i, md.TokenAt(i));
        const TextView folded = impl_->names.Text(md.TokenAt(i).name);
        if (line == 0 || line > md.lines.size() || col == 0)
            out += folded; // a one-shot index keeps no lines
        else
            out += TextView(md.lines[line - 1]).substr(col - 1, folded.size());
        if (i + 2 >= count || md.TokenAt(i + 1).kind != TokenKind::Dot) break;
        out += u'.';
    }
    return out;
}

TextView Index::NameText(NameId id) const {
    return impl_->names.Text(id);
}
NameId Index::FindName(TextView name) const {
    return impl_->names.FindName(name);
}

std::vector<SymbolId> Index::FindSymbols(TextView name) const {
    std::vector<SymbolId> out;
    const NameId n = impl_->names.FindName(name);
    if (n == kNoName) return out;
    for (uint32_t m = 0; m < ModuleCount(); ++m) {
        const std::vector<Symbol> &syms = impl_->Module(m).parsed.symbols;
        // Compares ids, not text, over the whole symbol list, so parameters, locals and the
        // module's own symbol 0 are found as well.
        for (uint32_t i = 0; i < syms.size(); ++i)
            if (syms[i].name == n) out.push_back(SymbolId{m, i});
    }
    return out;
}

std::vector<SymbolId> Index::FindProcedures(TextView name) const {
    std::vector<SymbolId> out;
    const size_t dot = name.find(u'.');
    std::optional<uint32_t> only;
    if (dot != TextView::npos) {
        // Main.Run looks for Run in module Main alone; an unknown module gives an empty result
        // instead of a search through the project.
        only = FindModule(name.substr(0, dot));
        if (!only) return out;
        name = name.substr(dot + 1);
    }
    for (SymbolId s : FindSymbols(name))
        if (At(s).kind == SymbolKind::Procedure && (!only || s.module == *only)) out.push_back(s);
    return out;
}

// References name the first procedure of a property group, so a symbol must pass through here
// before it is compared with a reference's target.
SymbolId Index::Canonical(SymbolId id) const {
    const Symbol &s = At(id);
    return s.kind == SymbolKind::Procedure ? SymbolId{id.module, s.group} : id;
}

std::vector<SymbolId> Index::PropertyProcedures(SymbolId id) const {
    const SymbolId head = Canonical(id);
    if (At(head).kind != SymbolKind::Procedure) return {id};
    std::vector<SymbolId> out;
    const std::vector<Symbol> &syms = impl_->Module(id.module).parsed.symbols;
    // The head is the first of its group, so nothing before it needs a look, and the answer comes
    // in text order.
    for (uint32_t i = head.index; i < syms.size(); ++i)
        if (syms[i].kind == SymbolKind::Procedure && syms[i].group == head.index)
            out.push_back(SymbolId{id.module, i});
    return out;
}

std::vector<Usage> Index::Usages(SymbolId id) const {
    const SymbolId target = Canonical(id);
    std::vector<Usage> out;
    // Only the module itself and those that named its declarations can name it.
    auto scan = [&](uint32_t m) {
        for (const Reference &r : impl_->Module(m).refs)
            if (r.target == target) out.push_back(Usage{m, r});
    };
    // Locals and private names only from inside; a field or enum member of a
    // private type also through another module's chain (U.v.Field).
    const Symbol &s = At(target);
    const bool inside = s.kind == SymbolKind::Parameter || s.kind == SymbolKind::LocalVariable ||
                        s.kind == SymbolKind::LocalConstant ||
                        (s.scope == Scope::Private && s.kind != SymbolKind::TypeField &&
                         s.kind != SymbolKind::EnumMember);
    if (inside) {
        scan(target.module);
        return out;
    }
    const std::vector<uint32_t> &others = impl_->lookers.at(target.module);
    // The place of the target's own module among the others, so that usages come out in module
    // order. With others 1 and 4 and the target in 3, the scans go 1, 3, 4; if 3 is listed as
    // well, the last loop skips it.
    auto it = std::lower_bound(others.begin(), others.end(), target.module);
    for (auto o = others.begin(); o != it; ++o)
        scan(*o);
    scan(target.module);
    for (; it != others.end(); ++it)
        if (*it != target.module) scan(*it);
    return out;
}

std::optional<SymbolId> Index::SymbolAt(uint32_t module, uint32_t line, uint32_t col) const {
    const ModuleData &md = impl_->Module(module);
    // Relies on refs being sorted by line and column. It finds the first reference that starts
    // after the position, so the one before it is the last that can cover it. A reference at
    // column 5 with length 3 covers columns 5 to 7, and one of length 0 counts as one column.
    auto it = std::upper_bound(md.refs.begin(), md.refs.end(), std::pair(line, col),
                               [](const std::pair<uint32_t, uint32_t> &p, const Reference &r) {
                                   return p < std::pair(r.line, r.col);
                               });
    if (it != md.refs.begin()) {
        const Reference &r = *std::prev(it);
        if (r.line == line && col >= r.col && col < r.col + std::max<uint32_t>(r.length, 1))
            return r.target;
    }
    const std::vector<Symbol> &syms = md.parsed.symbols;
    // No reference covers the position, so it may lie on a declared name; the module symbol at 0
    // is passed over.
    for (uint32_t i = 1; i < syms.size(); ++i)
        if (syms[i].line == line && col >= syms[i].col && col < syms[i].col + syms[i].length)
            return SymbolId{module, i};
    return std::nullopt;
}

} // namespace qm::xref
