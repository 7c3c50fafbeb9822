/*
 * Translates between editor places, which count from 0, and the symbol index, which counts from 1.
 * SymbolsAt and ReferenceAt go from a place to what stands there, while DeclarationOf and PlaceOf
 * go back from the index to a file range. A file can be a module of several projects, so lookups
 * go through its member list and may give one answer per project.
 */
#include "client/workspace/symbol_hits.h"

#include <algorithm>

#include "engine_common/xref/call_graph.h"

namespace qm::client::nav {

std::vector<SymbolHit> SymbolsAt(const Workspace &ws, FileId file, TextPos pos) {
    std::vector<SymbolHit> out;
    if (file >= ws.FileCount()) return out;
    for (const ModuleRef r : ws.File(file).members) {
        const xref::Index &index = ws.Project(r.project).index;
        std::optional<xref::SymbolId> s = index.SymbolAt(r.module, pos.line + 1, pos.col + 1);
        // The second try looks one character to the left, which finds a name the cursor has just
        // passed. At column 0 there is nothing to the left.
        if (!s && pos.col > 0) s = index.SymbolAt(r.module, pos.line + 1, pos.col);
        if (s) out.push_back({r.project, *s});
    }
    return out;
}

const xref::Reference *ReferenceAt(const xref::Index &index, uint32_t module, TextPos pos) {
    const std::span<const xref::Reference> refs = index.References(module);
    // Same order as in SymbolsAt: the character at the cursor first, then the one before it. For a
    // name in 1-based columns 5 to 7, a cursor at 0-based column 7 misses with 8 and hits with 7.
    for (uint32_t col : {pos.col + 1, pos.col}) {
        if (col == 0) continue;
        // Needs the references sorted by line and column. It finds the first one past the place,
        // so only the one before it can cover the place.
        auto it =
            std::upper_bound(refs.begin(), refs.end(), std::pair(pos.line + 1, col),
                             [](const std::pair<uint32_t, uint32_t> &p, const xref::Reference &r) {
                                 return p < std::pair(r.line, r.col);
                             });
        if (it == refs.begin()) continue;
        const xref::Reference &r = *std::prev(it);
        // A reference of length 0 is treated as one character wide, otherwise no place could hit
        // it.
        if (r.line == pos.line + 1 && col >= r.col && col < r.col + std::max<uint32_t>(r.length, 1))
            return &r;
    }
    return nullptr;
}

std::optional<xref::SymbolId> CalledAt(const Workspace &ws, FileId file, uint32_t project,
                                       TextPos pos) {
    const xref::Index &index = ws.Project(project).index;
    // The first reference found in this project decides, even when it is not a call.
    for (const ModuleRef r : ws.File(file).members)
        if (r.project == project)
            if (const xref::Reference *ref = ReferenceAt(index, r.module, pos))
                return xref::CalledProcedure(index, r.module, *ref);
    return std::nullopt;
}

FileRange DeclarationOf(const Workspace &ws, const SymbolHit &hit) {
    const WorkspaceProject &p = ws.Project(hit.project);
    const xref::Symbol &s = p.index.At(hit.id);
    return FileRange{p.files.at(hit.id.module), RangeOf(s.line, s.col, s.length)};
}

FileRange PlaceOf(const Workspace &ws, uint32_t project, uint32_t module,
                  const xref::Reference &ref) {
    return FileRange{ws.Project(project).files.at(module), RangeOf(ref.line, ref.col, ref.length)};
}

CodeKind KindOf(const xref::Symbol &s) {
    using K = xref::SymbolKind;
    switch (s.kind) {
    case K::Module:
        return CodeKind::Module;
    case K::Procedure:
        switch (s.procKind.word()) {
        case com::ProcWord::Sub:
            return CodeKind::Sub;
        case com::ProcWord::Function:
            return CodeKind::Function;
        case com::ProcWord::PropertyGet:
            return CodeKind::PropertyGet;
        case com::ProcWord::PropertyLet:
            return CodeKind::PropertyLet;
        case com::ProcWord::PropertySet:
            return CodeKind::PropertySet;
        // A procedure kind not listed above is shown as a Sub.
        default:
            return CodeKind::Sub;
        }
    case K::Variable:
        return CodeKind::Variable;
    case K::Constant:
        return CodeKind::Constant;
    case K::Type:
        return CodeKind::Type;
    case K::TypeField:
        return CodeKind::TypeField;
    case K::Enum:
        return CodeKind::Enum;
    case K::EnumMember:
        return CodeKind::EnumMember;
    case K::Declare:
        return CodeKind::Declare;
    case K::Event:
        return CodeKind::Event;
    case K::Parameter:
        return CodeKind::Parameter;
    case K::LocalVariable:
        return CodeKind::LocalVariable;
    case K::LocalConstant:
        return CodeKind::LocalConstant;
    case K::Control:
        return CodeKind::Control;
    }
    // Reached only by a value that is none of the listed kinds.
    return CodeKind::Variable;
}

bool InClassModule(const xref::Index &index, uint32_t module) {
    return index.ModuleType(module) != com::ComponentType::Standard;
}

TextRange ProcedureRange(const xref::Index &index, uint32_t module, const xref::Symbol &s,
                         uint32_t firstLine) {
    const std::span<const com::Text> lines = index.Lines(module);
    // `firstLine` is used only when it is set and not below the head; otherwise the range starts
    // at the head.
    const uint32_t first = firstLine && firstLine <= s.line ? firstLine : s.line;
    const uint32_t last = std::max(s.endLine, s.line);
    // An end line outside the text gets length 0 instead of reading past the lines.
    const uint32_t lastLen =
        last >= 1 && last <= lines.size() ? static_cast<uint32_t>(lines[last - 1].size()) : 0;
    return TextRange{{first ? first - 1 : 0, 0}, {last ? last - 1 : 0, lastLen}};
}

// The order is by file and then start. After sorting, a range equal to the one before it is
// dropped.
void SortUnique(std::vector<FileRange> &ranges) {
    std::sort(ranges.begin(), ranges.end(), [](const FileRange &a, const FileRange &b) {
        if (a.file != b.file) return a.file < b.file;
        return a.range.start < b.range.start;
    });
    ranges.erase(std::unique(ranges.begin(), ranges.end()), ranges.end());
}

} // namespace qm::client::nav
