/*
 * Answers the call hierarchy: which procedure stands at a position, who calls it and what it
 * calls. An item carries a file and a selection but no symbol id, so a later request first finds
 * its symbols again in the indexes. A file can belong to several projects, each with its own index
 * and ids; the calls are therefore gathered project by project and brought together by their place
 * in the text.
 */
#include <algorithm>
#include <map>

#include "client/workspace/code_navigation.h"
#include "client/workspace/symbol_hits.h"
#include "engine_common/xref/call_graph.h"

namespace qm::client {
namespace {

using nav::SymbolHit;

// Modules are included because code outside procedures can be a caller; PrepareCalls itself offers
// just procedures and Declares.
bool IsCallable(const xref::Symbol &s) {
    return s.kind == xref::SymbolKind::Procedure || s.kind == xref::SymbolKind::Declare ||
           s.kind == xref::SymbolKind::Module;
}

CallItem ItemOf(const Workspace &ws, const SymbolHit &hit) {
    const WorkspaceProject &p = ws.Project(hit.project);
    const xref::Index &index = p.index;
    const xref::Symbol &s = index.At(hit.id);
    CallItem item;
    item.kind = nav::KindOf(s);
    item.classMember = nav::InClassModule(index, hit.id.module);
    item.file = p.files.at(hit.id.module);
    const com::Text module(index.ModuleName(hit.id.module));
    if (s.kind == xref::SymbolKind::Module) {
        // A module's level: its declarations and the code outside procedures.
        item.name = module + u" (General)";
        item.detail = module;
        // The end is line n, column 0, just past the last line: a module of 10 lines gives 0 to
        // 10.
        const uint32_t n = static_cast<uint32_t>(index.Lines(hit.id.module).size());
        item.range = TextRange{{0, 0}, {n, 0}};
        item.selection = TextRange{};
        return item;
    }
    item.name = index.Spelling(hit.id);
    item.detail = module;
    item.selection = nav::RangeOf(s.line, s.col, s.length);
    item.range = s.kind == xref::SymbolKind::Procedure
                     ? nav::ProcedureRange(index, hit.id.module, s)
                     : item.selection;
    // Keeps the name's start from lying before the range, whichever of the two starts first.
    item.range.start = std::min(item.range.start, item.selection.start);
    return item;
}

// The item found again where it was prepared.
std::vector<SymbolHit> HitsOf(const Workspace &ws, const CallItem &item) {
    std::vector<SymbolHit> out;
    // An item naming a file the workspace does not have gives no hits, and so no calls.
    if (item.file >= ws.FileCount()) return out;
    if (item.kind == CodeKind::Module) {
        // Id 0 stands for the module itself, and each project that reads the file adds a hit of
        // its own.
        for (const ModuleRef r : ws.File(item.file).members)
            out.push_back({r.project, {r.module, 0}});
        return out;
    }
    for (const SymbolHit &h : nav::SymbolsAt(ws, item.file, item.selection.start)) {
        const xref::Symbol &s = ws.Project(h.project).index.At(h.id);
        // Named at its own head: the hit is the declaration itself.
        if (IsCallable(s)) out.push_back(h);
    }
    return out;
}

// The length is that of the callee's declared spelling.
TextRange CallRange(const xref::Index &index, const xref::Call &call) {
    const uint32_t length = static_cast<uint32_t>(index.Spelling(call.callee).size());
    return nav::RangeOf(call.line, call.col, length);
}

std::vector<CallsOf> Grouped(const Workspace &ws, uint32_t project,
                             const std::vector<xref::Call> &calls, bool byCaller) {
    const xref::Index &index = ws.Project(project).index;
    // Maps a symbol to its index in `out`, so the groups keep the order of their first call. Calls
    // to A, B, A give A with two ranges, then B with one.
    std::map<xref::SymbolId, size_t> at;
    std::vector<CallsOf> out;
    for (const xref::Call &c : calls) {
        const xref::SymbolId key = byCaller ? c.caller : c.callee;
        // out.size() is the index the new group gets from the push_back below; the two must stay
        // in step.
        auto [it, fresh] = at.emplace(key, out.size());
        if (fresh) out.push_back({ItemOf(ws, {project, key}), {}});
        out[it->second].ranges.push_back(CallRange(index, c));
    }
    return out;
}

} // namespace

std::vector<CallItem> PrepareCalls(const Workspace &ws, FileId file, TextPos pos) {
    std::vector<CallItem> out;
    for (const SymbolHit &hit : nav::SymbolsAt(ws, file, pos)) {
        const xref::Index &index = ws.Project(hit.project).index;
        // A property's use stands for the procedure it takes.
        const xref::SymbolId id = nav::CalledAt(ws, file, hit.project, pos).value_or(hit.id);
        const xref::Symbol &s = index.At(id);
        // A hit of another kind is passed over, and the next project's reading of the same place
        // gets its turn.
        if (s.kind != xref::SymbolKind::Procedure && s.kind != xref::SymbolKind::Declare) continue;
        out.push_back(ItemOf(ws, {hit.project, id}));
        break; // a file read by two projects: one item, its calls from both
    }
    return out;
}

std::vector<CallsOf> IncomingCalls(const Workspace &ws, const CallItem &item) {
    std::vector<CallsOf> out;
    for (const SymbolHit &hit : HitsOf(ws, item)) {
        std::vector<CallsOf> calls =
            Grouped(ws, hit.project, xref::Callers(ws.Project(hit.project).index, hit.id), true);
        for (CallsOf &c : calls) {
            // Ids differ between projects, so callers are compared by file and selection. One
            // already found through an earlier project keeps its entry, and the ranges are not
            // added twice.
            auto same = std::find_if(out.begin(), out.end(), [&](const CallsOf &o) {
                return o.item.file == c.item.file && o.item.selection == c.item.selection;
            });
            if (same == out.end()) out.push_back(std::move(c));
        }
    }
    return out;
}

std::vector<CallsOf> OutgoingCalls(const Workspace &ws, const CallItem &item) {
    std::vector<CallsOf> out;
    for (const SymbolHit &hit : HitsOf(ws, item)) {
        std::vector<CallsOf> calls =
            Grouped(ws, hit.project, xref::Callees(ws.Project(hit.project).index, hit.id), false);
        // The first project that resolves a call answers for all; one that finds none leaves it to
        // the next.
        if (!calls.empty()) return calls; // the caller's text is the same in every project
    }
    return out;
}

} // namespace qm::client
