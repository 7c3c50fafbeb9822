/*
 * Turns the index's references into calls and draws them as a DOT graph. CalledProcedure decides
 * whether a reference is a call and which procedure it lands on; the listing functions run it over
 * one module, the whole project or the usages of one symbol, so they agree on what a call is.
 * Lookups by name gather those lists for each matching procedure and put them in one order.
 * Nothing is kept between calls: results come straight from the index, whose references must be
 * resolved beforehand.
 */
#include "engine_common/xref/call_graph.h"

#include <algorithm>

namespace qm::xref {

using com::ProcWord;

namespace {

bool IsCallable(SymbolKind k) {
    return k == SymbolKind::Procedure || k == SymbolKind::Declare;
}

// Appends to out in the order of the module's references. An empty place takes the whole module;
// otherwise it is the symbol index of the enclosing procedure, with 0 for the module level.
void CallsOfModule(const Index &index, uint32_t m, std::optional<uint32_t> place,
                   std::vector<Call> &out) {
    for (const Reference &r : index.References(m)) {
        if (place && r.place != *place) continue;
        if (std::optional<SymbolId> callee = CalledProcedure(index, m, r))
            out.push_back(Call{SymbolId{m, r.place}, *callee, r.line, r.col});
    }
}

} // namespace

std::optional<SymbolId> CalledProcedure(const Index &index, uint32_t module, const Reference &ref) {
    (void)module;
    if (ref.flags & kRefSelf) return std::nullopt;
    const Symbol &target = index.At(ref.target);
    if (!IsCallable(target.kind)) return std::nullopt;
    if (target.kind == SymbolKind::Declare || !target.procKind.IsProperty()) return ref.target;
    // The property's procedures follow its first one among the module's symbols.
    std::span<const Symbol> syms = index.Symbols(ref.target.module);
    const uint32_t level = index.ModuleLevelCount(ref.target.module);
    std::optional<SymbolId> byWord[5];
    for (uint32_t i = ref.target.index; i < level; ++i)
        if (syms[i].kind == SymbolKind::Procedure && syms[i].group == ref.target.index) {
            // If a group holds two procedures of the same word, the earlier one keeps the slot.
            std::optional<SymbolId> &slot = byWord[static_cast<int>(syms[i].procKind.word())];
            if (!slot) slot = SymbolId{ref.target.module, i};
        }
    auto of = [&](ProcWord w) { return byWord[static_cast<int>(w)]; };
    std::optional<SymbolId> chosen;
    // A Set assignment prefers Property Set and a plain one Property Let, each falling back to the
    // other. With Get at symbol 4 and Let at 5, a plain assignment goes to 5 and a read to 4; a
    // Set also goes to 5, as the group has no Property Set.
    if (ref.flags & kRefWrite) {
        const bool set = ref.flags & kRefSet;
        chosen = of(set ? ProcWord::PropertySet : ProcWord::PropertyLet);
        if (!chosen) chosen = of(set ? ProcWord::PropertyLet : ProcWord::PropertySet);
    }
    if (!chosen) chosen = of(ProcWord::PropertyGet);
    // A read of a property without a Get still counts as a call, to the group's first procedure.
    return chosen ? chosen : std::optional<SymbolId>(ref.target);
}

std::vector<Call> AllCalls(const Index &index) {
    std::vector<Call> out;
    for (uint32_t m = 0; m < index.ModuleCount(); ++m)
        CallsOfModule(index, m, std::nullopt, out);
    return out;
}

std::vector<Call> Callees(const Index &index, SymbolId caller) {
    std::vector<Call> out;
    CallsOfModule(index, caller.module, caller.index, out);
    return out;
}

std::vector<Call> Callers(const Index &index, SymbolId callee) {
    std::vector<Call> out;
    // Usages answers for the whole property group, because references name its first procedure, so
    // the procedure called is worked out again for each usage. Asked about a Get, this drops the
    // assignments that go to the Let.
    for (const Usage &u : index.Usages(callee)) {
        std::optional<SymbolId> called = CalledProcedure(index, u.module, u.ref);
        if (called && *called == callee)
            out.push_back(Call{SymbolId{u.module, u.ref.place}, callee, u.ref.line, u.ref.col});
    }
    return out;
}

namespace {

std::vector<Call> OfName(const Index &index, com::TextView name, bool callers) {
    std::vector<Call> out;
    for (SymbolId p : index.FindProcedures(name)) {
        std::vector<Call> calls = callers ? Callers(index, p) : Callees(index, p);
        out.insert(out.end(), calls.begin(), calls.end());
    }
    // The lists of several procedures stand one after another here; sorting restores project and
    // text order and brings equal calls together, which unique needs.
    std::sort(out.begin(), out.end(), [](const Call &a, const Call &b) {
        return std::tie(a.caller.module, a.line, a.col, a.callee) <
               std::tie(b.caller.module, b.line, b.col, b.callee);
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace

std::vector<Call> CalleesOf(const Index &index, com::TextView name) {
    return OfName(index, name, false);
}
std::vector<Call> CallersOf(const Index &index, com::TextView name) {
    return OfName(index, name, true);
}

std::string DotQuoted(std::string_view utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

namespace {

// Built from numbers, m3_7 for symbol 7 of module 3, so procedures of the same name in two modules
// stay separate nodes.
std::string NodeId(SymbolId s) {
    return "\"m" + std::to_string(s.module) + "_" + std::to_string(s.index) + "\"";
}

} // namespace

std::string CallGraphDot(const Index &index) {
    const std::vector<Call> calls = AllCalls(index);
    std::vector<std::pair<SymbolId, SymbolId>> edges;
    edges.reserve(calls.size());
    std::vector<SymbolId> extra; // module levels and declares that take part
    for (const Call &c : calls) {
        edges.emplace_back(c.caller, c.callee);
        if (c.caller.index == 0) extra.push_back(c.caller);
        if (index.At(c.callee).kind == SymbolKind::Declare) extra.push_back(c.callee);
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::sort(extra.begin(), extra.end());
    extra.erase(std::unique(extra.begin(), extra.end()), extra.end());

    std::string out = "digraph calls {\n  node [shape=box];\n";
    size_t next = 0;
    for (uint32_t m = 0; m < index.ModuleCount(); ++m) {
        out += "  subgraph \"cluster_" + std::to_string(m) + "\" {\n    label=";
        out += DotQuoted(com::ToUtf8(index.ModuleName(m)));
        out += ";\n";
        std::span<const Symbol> syms = index.Symbols(m);
        // In sorted order a module's level, index 0, comes before its Declares, so next stands on
        // it when the module's turn comes.
        for (; next < extra.size() && extra[next].module == m && extra[next].index == 0; ++next)
            out += "    " + NodeId(extra[next]) + " [label=\"(General)\", style=dashed];\n";
        for (uint32_t i = 1; i < syms.size(); ++i) {
            const SymbolId id{m, i};
            // Past index 0 the list holds just Declares, so a hit means a Declare that some call
            // reaches.
            const bool declare = std::binary_search(extra.begin(), extra.end(), id);
            if (syms[i].kind != SymbolKind::Procedure && !declare) continue;
            out += "    " + NodeId(id) + " [label=";
            std::string label = com::ToUtf8(index.Spelling(id));
            if (syms[i].kind == SymbolKind::Procedure && syms[i].procKind.IsProperty()) {
                label += " (";
                label += com::ToUtf8(syms[i].procKind.Keyword());
                label += ")";
            }
            out += DotQuoted(label);
            if (declare) out += ", shape=ellipse";
            out += "];\n";
        }
        // Steps over the module's Declares, drawn above, so that next points at the entries of a
        // later module.
        while (next < extra.size() && extra[next].module == m)
            ++next;
        out += "  }\n";
    }
    for (const auto &[from, to] : edges)
        out += "  " + NodeId(from) + " -> " + NodeId(to) + ";\n";
    out += "}\n";
    return out;
}

} // namespace qm::xref
