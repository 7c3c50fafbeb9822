/*
 * Answers cross-reference questions about one or more projects from indexes, metrics and usage
 * rules worked out once in Build. The editor's side speaks in code positions; ModuleAt turns one
 * into a project and module, PositionOf turns them back, and between the two a symbol travels as
 * an XrefSymbol. The vectors of projects, bases, metrics and usage run in parallel, so one project
 * number selects the matching entry in each. Lists of usages, callers, callees and unused
 * procedures are built anew on each request.
 */
#include "client/xref/project_xref.h"

#include <algorithm>
#include <map>

#include "client/xref/symbol_words.h"

namespace qm::client {

using xref::SymbolId;
using xref::SymbolKind;

// A source with a project error gets no entry, so a project number counts the projects built, not
// the sources given. Whether this is a group is judged from all the sources, failed ones included.
// Cancelling ends the loop before the next source and keeps what was built so far.
ProjectXref ProjectXref::Build(const std::vector<IndexSource> &sources, IndexProgress *progress) {
    ProjectXref x;
    x.group_ = sources.size() > 1 || (!sources.empty() && sources.front().positionBase != 0);
    for (const IndexSource &s : sources) {
        if (s.projectError) continue;
        if (progress && progress->cancel.load()) break;
        x.projects_.push_back(BuildIndex(s, progress));
        x.bases_.push_back(s.positionBase);
        x.metrics_.push_back(MetricsRows(x.projects_.back().index));
        x.usage_.push_back(xref::ClassifyProcedures(x.projects_.back().index));
    }
    return x;
}

// Keeps what follows the last forward slash: "Sub/Member.vbp" gives "Member.vbp", and a name
// without a slash is returned whole.
com::Text ProjectXref::ProjectTitle(uint32_t project) const {
    const com::Text &f = projects_[project].file;
    const size_t slash = f.find_last_of(u'/');
    return slash == com::Text::npos ? f : f.substr(slash + 1);
}

// Takes the project's base off the position and searches its codes, which must be in ascending
// order. With base 100 and codes 1, 3, 5, position 103 is looked up as 3 and gives module 1. Only
// an exact match counts, and the first project that has one wins.
std::optional<ProjectXref::ModuleRef> ProjectXref::ModuleAt(int32_t position) const {
    for (uint32_t p = 0; p < projects_.size(); ++p) {
        const std::vector<int32_t> &codes = projects_[p].codes;
        const auto it = std::lower_bound(codes.begin(), codes.end(), position - bases_[p]);
        if (it != codes.end() && *it == position - bases_[p])
            return ModuleRef{p, static_cast<uint32_t>(it - codes.begin())};
    }
    return std::nullopt;
}

// The reverse of ModuleAt. Neither number is checked, so both must come from this object.
int32_t ProjectXref::PositionOf(uint32_t project, uint32_t module) const {
    return bases_[project] + projects_[project].codes[module];
}

std::optional<XrefSymbol> ProjectXref::SymbolAt(int32_t position, uint32_t line,
                                                uint32_t col) const {
    const std::optional<ModuleRef> m = ModuleAt(position);
    if (!m) return std::nullopt;
    const xref::Index &index = IndexOf(m->project);
    // Tries the column itself, then the one to its left, so a caret just behind a name's last
    // letter still finds the name. Columns count from 1; at column 1 the second try becomes 0 and
    // is skipped.
    for (const uint32_t c : {col, col > 1 ? col - 1 : 0u}) {
        if (c == 0) continue;
        if (const std::optional<SymbolId> s = index.SymbolAt(m->module, line, c))
            return XrefSymbol{m->project, *s};
    }
    return std::nullopt;
}

std::optional<XrefSymbol> ProjectXref::ProcedureIn(int32_t position, uint32_t first, uint32_t last,
                                                   std::optional<com::ProcKind> kind) const {
    const std::optional<ModuleRef> m = ModuleAt(position);
    if (!m) return std::nullopt;
    const xref::Index &index = IndexOf(m->project);
    const std::span<const xref::Symbol> syms = index.Symbols(m->module);
    const uint32_t level = index.ModuleLevelCount(m->module);
    std::optional<XrefSymbol> any;
    for (uint32_t i = 1; i < level && i < syms.size(); ++i) {
        const xref::Symbol &s = syms[i];
        if (s.kind != SymbolKind::Procedure || s.headLine < first || s.headLine > last) continue;
        const XrefSymbol found{m->project, SymbolId{m->module, i}};
        if (!kind || kind->IsGeneral() || s.procKind.word() == kind->word()) return found;
        if (!any) any = found;
    }
    return any;
}

std::optional<XrefSymbol> ProjectXref::ModuleLevel(int32_t position) const {
    const std::optional<ModuleRef> m = ModuleAt(position);
    if (!m) return std::nullopt;
    return XrefSymbol{m->project, SymbolId{m->module, 0}};
}

const xref::Symbol &ProjectXref::At(const XrefSymbol &s) const {
    return IndexOf(s.project).At(s.id);
}

XrefPlace ProjectXref::PlaceOf(uint32_t project, uint32_t module, uint32_t line, uint32_t col,
                               uint32_t length) const {
    return XrefPlace{PositionOf(project, module), line, col, length};
}

XrefPlace ProjectXref::DeclarationOf(const XrefSymbol &s) const {
    const xref::Symbol &sym = At(s);
    // A module's level has no name in the text to point at, so its place is the start of the code
    // with length 0.
    if (sym.kind == SymbolKind::Module) return PlaceOf(s.project, s.id.module, 1, 1, 0);
    return PlaceOf(s.project, s.id.module, sym.line, sym.col, sym.length);
}

com::Text ProjectXref::Label(const XrefSymbol &s) const {
    const xref::Index &index = IndexOf(s.project);
    const xref::Symbol &sym = index.At(s.id);
    if (sym.kind == SymbolKind::Module) return com::Text(index.ModuleName(s.id.module));
    // A symbol with a parent, such as a procedure's local, is labelled through it: the parent's
    // label, a dot, then its own name.
    if (sym.parent != xref::kNoIndex)
        return PlaceLabel(index, s.id.module, sym.parent) + u"." + index.Spelling(s.id);
    return PlaceLabel(index, s.id.module, s.id.index);
}

std::vector<UsageRow> ProjectXref::Usages(const XrefSymbol &s) const {
    const xref::Index &index = IndexOf(s.project);
    std::vector<UsageRow> out;
    for (const xref::Usage &u : index.Usages(s.id)) {
        UsageRow &row = out.emplace_back();
        row.place = PlaceOf(s.project, u.module, u.ref.line, u.ref.col, u.ref.length);
        row.module = com::Text(index.ModuleName(u.module));
        row.procedure = PlaceText(index, u.module, u.ref.place);
        row.flags = u.ref.flags;
        const std::span<const com::Text> lines = index.Lines(u.module);
        // Lines count from 1. A usage whose line is out of range keeps its row with empty text, so
        // the row count still agrees with UsageCount.
        if (u.ref.line >= 1 && u.ref.line <= lines.size()) {
            const com::Text &line = lines[u.ref.line - 1];
            size_t lead = 0;
            while (lead < line.size() && (line[lead] == u' ' || line[lead] == u'\t'))
                ++lead;
            row.text = line.substr(lead);
            // Moves the 1-based column to a 0-based offset in the trimmed text: column 9 after 4
            // leading blanks gives 4. The test keeps the unsigned subtraction from wrapping.
            row.markStart = u.ref.col > lead ? static_cast<uint32_t>(u.ref.col - 1 - lead) : 0;
        }
    }
    return out;
}

size_t ProjectXref::UsageCount(const XrefSymbol &s) const {
    return IndexOf(s.project).Usages(s.id).size();
}

std::vector<CallRow> ProjectXref::Rows(uint32_t project, const std::vector<xref::Call> &calls,
                                       bool callers) const {
    const xref::Index &index = IndexOf(project);
    std::vector<CallRow> out;
    std::map<SymbolId, size_t> at;
    for (const xref::Call &c : calls) {
        const SymbolId other = callers ? c.caller : c.callee;
        const auto [it, added] = at.try_emplace(other, out.size());
        if (added) {
            CallRow &row = out.emplace_back();
            row.procedure = XrefSymbol{project, other};
            row.label = PlaceLabel(index, other.module, other.index);
            const xref::Symbol &sym = index.At(other);
            if (sym.kind == SymbolKind::Procedure && sym.procKind.IsProperty())
                row.label += u" (" + com::Text(sym.procKind.Keyword()) + u")";
            // In both directions the place is where the call is written, in the caller's module,
            // and the length covers the callee's name.
            row.call = PlaceOf(project, c.caller.module, c.line, c.col,
                               static_cast<uint32_t>(index.Spelling(c.callee).size()));
        }
        ++out[it->second].calls;
    }
    return out;
}

std::vector<CallRow> ProjectXref::Callers(const XrefSymbol &s) const {
    const xref::Index &index = IndexOf(s.project);
    std::vector<xref::Call> calls;
    // A property's procedures are called apart (Get to read, Let or Set to write).
    for (const SymbolId p : index.PropertyProcedures(s.id)) {
        std::vector<xref::Call> c = xref::Callers(index, p);
        calls.insert(calls.end(), c.begin(), c.end());
    }
    // Assigns instead of appending, so whatever the loop gathered for a Declare is not counted
    // twice.
    if (index.At(s.id).kind == SymbolKind::Declare) calls = xref::Callers(index, s.id);
    // The calls of a property's procedures were appended one list after another. Sorting by place
    // makes Rows show each caller's earliest call.
    std::sort(calls.begin(), calls.end(), [](const xref::Call &a, const xref::Call &b) {
        return std::tie(a.caller.module, a.line, a.col) < std::tie(b.caller.module, b.line, b.col);
    });
    return Rows(s.project, calls, true);
}

// Unlike Callers, this takes the given symbol alone, without the other procedures of its property,
// and keeps the order xref::Callees returns.
std::vector<CallRow> ProjectXref::Callees(const XrefSymbol &s) const {
    return Rows(s.project, xref::Callees(IndexOf(s.project), s.id), false);
}

std::vector<UnusedRow> ProjectXref::Unused() const {
    std::vector<UnusedRow> out;
    for (uint32_t p = 0; p < projects_.size(); ++p) {
        const xref::Index &index = IndexOf(p);
        for (const xref::ProcedureUsage &u : usage_[p]) {
            if (!xref::IsUnused(u.rule)) continue;
            UnusedRow &row = out.emplace_back();
            row.procedure = XrefSymbol{p, u.procedure};
            row.module = com::Text(index.ModuleName(u.procedure.module));
            row.name = index.Spelling(u.procedure);
            row.rule = u.rule;
            const xref::Symbol &s = index.At(u.procedure);
            row.place = PlaceOf(p, u.procedure.module, s.line, s.col, s.length);
        }
    }
    return out;
}

// The binary search needs the usage list in symbol order. A symbol that was not classified, such
// as a variable, gives nothing instead of its neighbour's rule, thanks to the equality test after
// the search.
std::optional<xref::UsageRule> ProjectXref::RuleOf(const XrefSymbol &s) const {
    if (s.project >= usage_.size()) return std::nullopt;
    const std::vector<xref::ProcedureUsage> &all = usage_[s.project];
    const auto it = std::lower_bound(
        all.begin(), all.end(), s.id,
        [](const xref::ProcedureUsage &u, const SymbolId &id) { return u.procedure < id; });
    if (it == all.end() || it->procedure != s.id) return std::nullopt;
    return it->rule;
}

const std::vector<MetricsRow> &ProjectXref::Metrics(uint32_t project) const {
    return metrics_[project];
}

// Searches like RuleOf, so the rows must stay in symbol order; sorting them for display has to be
// done on a copy. The pointer returned is into this object's own rows and lasts no longer than
// they do.
const MetricsRow *ProjectXref::MetricsOf(const XrefSymbol &s) const {
    if (s.project >= metrics_.size()) return nullptr;
    const std::vector<MetricsRow> &rows = metrics_[s.project];
    const auto it =
        std::lower_bound(rows.begin(), rows.end(), s.id,
                         [](const MetricsRow &r, const SymbolId &id) { return r.procedure < id; });
    return it != rows.end() && it->procedure == s.id ? &*it : nullptr;
}

CallGraph ProjectXref::ModuleGraph(int32_t position) const {
    const std::optional<ModuleRef> m = ModuleAt(position);
    if (!m) return {};
    CallGraph g = client::ModuleCallGraph(IndexOf(m->project), m->module);
    // ModuleCallGraph sees a single index and marks everything as project 0. The real number is
    // put in here, or nodes of a group's later members would be looked up in the first one.
    for (GraphNode &n : g.nodes)
        n.project = m->project;
    for (GraphCluster &c : g.clusters)
        c.project = m->project;
    return g;
}

CallGraph ProjectXref::ProjectGraph() const {
    CallGraph g;
    // The member's name in brackets tells apart modules of the same name in a group; a single
    // project goes without it.
    for (uint32_t p = 0; p < projects_.size(); ++p)
        AddProjectGraph(g, IndexOf(p), p, group_ ? u"[" + ProjectTitle(p) + u"] " : com::Text());
    return g;
}

// Gives a size without building the graph. It counts metrics rows, so the module levels and
// Declares that ProjectGraph may add are not included.
size_t ProjectXref::ProjectGraphSize() const {
    size_t n = 0;
    for (const std::vector<MetricsRow> &rows : metrics_)
        n += rows.size();
    return n;
}

} // namespace qm::client
