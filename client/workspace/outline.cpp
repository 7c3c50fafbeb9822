/*
 * Builds two lists from the index: the outline of one file, with the members of a Type or Enum as
 * children, and the matches of a name search over the whole workspace. Both take their symbols
 * through IsModuleLevel. An outline item has a full range and, inside it, a selection on its name;
 * the items stay in the order of the index. The search first gathers candidates from every
 * project, then lets RankByName put them in order and takes from the front until the limit is
 * reached.
 */
#include <algorithm>

#include "client/search/goto_rank.h"
#include "client/workspace/code_navigation.h"
#include "client/workspace/symbol_hits.h"
#include "engine_common/xref/reading.h"

namespace qm::client {
namespace {

using nav::RangeOf;

bool IsModuleLevel(const xref::Symbol &s) {
    // A symbol with a parent belongs to another one and is not listed by itself; Outline adds the
    // members of a Type or Enum as children.
    return s.kind != xref::SymbolKind::Module && s.kind != xref::SymbolKind::Control &&
           s.parent == xref::kNoIndex;
}

com::Text ScopeWord(const xref::Symbol &s) {
    switch (s.scope) {
    case xref::Scope::Public:
        return u"Public";
    case xref::Scope::Private:
        return u"Private";
    case xref::Scope::Friend:
        return u"Friend";
    }
    return {};
}

com::Text DetailOf(const xref::Symbol &s) {
    using K = xref::SymbolKind;
    com::Text word;
    switch (s.kind) {
    case K::Procedure:
        word = com::Text(s.procKind.Keyword());
        break;
    case K::Variable:
        // The scope word goes in front whatever the source wrote, so a public variable reads
        // `Public Dim`.
        word = (s.flags & xref::kSymbolWithEvents) ? u"WithEvents" : u"Dim";
        break;
    case K::Constant:
        word = u"Const";
        break;
    case K::Type:
        word = u"Type";
        break;
    case K::Enum:
        word = u"Enum";
        break;
    case K::Declare:
        word = u"Declare";
        break;
    case K::Event:
        word = u"Event";
        break;
    default:
        // A kind without a word gets an empty detail, with no scope word either.
        return {};
    }
    return ScopeWord(s) + u" " + word;
}

// The whole line of a one-line declaration.
TextRange LineRange(std::span<const com::Text> lines, uint32_t line) {
    const uint32_t l = line ? line - 1 : 0;
    const uint32_t len = l < lines.size() ? static_cast<uint32_t>(lines[l].size()) : 0;
    return TextRange{{l, 0}, {l, len}};
}

// Where the engines' cut starts the record of the procedure whose head is on `line`.
uint32_t RecordStart(const xref::ModuleReading &reading, uint32_t line) {
    for (const xref::ReadRecord &r : reading.records)
        if (!r.kind.IsGeneral() && r.lineCount && r.firstLine <= line &&
            line < r.firstLine + r.lineCount)
            return r.firstLine;
    return 0;
}

} // namespace

std::vector<OutlineItem> Outline(const Workspace &ws, FileId file) {
    std::vector<OutlineItem> out;
    if (file >= ws.FileCount() || ws.File(file).members.empty()) return out;
    const ModuleRef r = ws.File(file).members.front();
    const xref::Index &index = ws.Project(r.project).index;
    const std::span<const xref::Symbol> syms = index.Symbols(r.module);
    const std::span<const com::Text> lines = index.Lines(r.module);
    const bool member = nav::InClassModule(index, r.module);
    // Read once for the module, as RecordStart searches the same records for each procedure.
    const xref::ModuleReading reading = xref::ReadAsTheEngineDoes(lines, index.host());

    for (uint32_t i = 1; i < syms.size(); ++i) {
        const xref::Symbol &s = syms[i];
        if (!IsModuleLevel(s)) continue;
        OutlineItem item;
        item.name = index.Spelling({r.module, i});
        item.detail = DetailOf(s);
        item.kind = nav::KindOf(s);
        item.classMember = member;
        item.selection = RangeOf(s.line, s.col, s.length);
        if (s.kind == xref::SymbolKind::Procedure) {
            // The record may start above the head, so the start of the record is handed over along
            // with the symbol.
            item.range = nav::ProcedureRange(index, r.module, s, RecordStart(reading, s.line));
        } else if (s.kind == xref::SymbolKind::Type || s.kind == xref::SymbolKind::Enum) {
            item.range = LineRange(lines, s.line);
            // Without an end line, or with one on the same line, the range stays the first line
            // alone.
            if (s.endLine > s.line) item.range.end = LineRange(lines, s.endLine).end;
            // The members are a half-open run in the same symbol list; the second test keeps k
            // inside that list.
            for (uint32_t k = s.membersBegin; k < s.membersEnd && k < syms.size(); ++k) {
                const xref::Symbol &m = syms[k];
                OutlineItem child;
                child.name = index.Spelling({r.module, k});
                child.kind = nav::KindOf(m);
                child.classMember = member;
                child.selection = RangeOf(m.line, m.col, m.length);
                child.range = LineRange(lines, m.line);
                item.children.push_back(std::move(child));
            }
        } else {
            item.range = LineRange(lines, s.line);
        }
        // Widens the range where needed so that it holds the selection, even if the line lookup
        // gave an empty or shorter one.
        item.range.start = std::min(item.range.start, item.selection.start);
        item.range.end = std::max(item.range.end, item.selection.end);
        out.push_back(std::move(item));
    }
    return out;
}

std::vector<FoundSymbol> FindWorkspaceSymbols(const Workspace &ws, com::TextView query,
                                              size_t limit) {
    // Procedures of every module, and what other modules can name: the public
    // declarations of each module's level.
    std::vector<FoundSymbol> all;
    std::vector<com::Text> names;
    for (uint32_t p = 0; p < ws.ProjectCount(); ++p) {
        const WorkspaceProject &wp = ws.Project(p);
        const xref::Index &index = wp.index;
        for (uint32_t m = 0; m < index.ModuleCount(); ++m) {
            const std::span<const xref::Symbol> syms = index.Symbols(m);
            const bool member = nav::InClassModule(index, m);
            for (uint32_t i = 1; i < syms.size(); ++i) {
                const xref::Symbol &s = syms[i];
                if (!IsModuleLevel(s)) continue;
                const bool procedure = s.kind == xref::SymbolKind::Procedure;
                // Only Private is turned away, so Friend declarations pass, and procedures pass
                // with any scope.
                if (!procedure && s.scope == xref::Scope::Private) continue;
                FoundSymbol f;
                f.name = index.Spelling({m, i});
                f.container = com::Text(index.ModuleName(m));
                f.kind = nav::KindOf(s);
                f.classMember = member;
                f.place = FileRange{wp.files[m], RangeOf(s.line, s.col, s.length)};
                // `names` and `all` grow in step, so a position in one is valid in the other; the
                // ranking below relies on it. The name is copied before f is moved away.
                names.push_back(f.name);
                all.push_back(std::move(f));
            }
        }
    }
    std::vector<FoundSymbol> out;
    // A module two projects read gives its symbols once.
    std::vector<FileRange> seen;
    // The full ranking is asked for because repeated places are dropped only afterwards. With a
    // limit of 2 and the ranked places A, A, B, a ranking cut at 2 would leave only A, while this
    // loop gives A and B.
    for (size_t k : RankByName(query, names, SIZE_MAX)) {
        if (out.size() >= limit) break;
        if (std::find(seen.begin(), seen.end(), all[k].place) != seen.end()) continue;
        // The place is copied first, as the next line moves the symbol out of `all`.
        seen.push_back(all[k].place);
        out.push_back(std::move(all[k]));
    }
    return out;
}

} // namespace qm::client
