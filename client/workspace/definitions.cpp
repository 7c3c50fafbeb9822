/*
 * Answers an editor's questions about the name at a position: where it is defined, where it is
 * used, what to highlight in the same file and what to show on hover. Each query starts from
 * nav::SymbolsAt, which can give several hits, and turns symbols into file ranges. Definitions and
 * References merge the places of all hits, while Highlights stops at the first hit that yields
 * something and Hover takes only the first one. No state is kept between calls.
 */
#include <algorithm>

#include "client/workspace/code_navigation.h"
#include "client/workspace/symbol_hits.h"
#include "engine_common/xref/call_graph.h"
#include "engine_common/xref/listing.h"

namespace qm::client {
namespace {

using nav::SymbolHit;

// Where a module's own symbol stands: its VB_Name line, else its first line.
FileRange ModulePlace(const Workspace &ws, const SymbolHit &hit) {
    const WorkspaceProject &p = ws.Project(hit.project);
    const std::span<const com::Text> lines = p.index.Lines(hit.id.module);
    // The search ends after 64 lines, so a long module without the attribute costs little; one
    // further down is not found and the fallback below is used.
    for (uint32_t l = 0; l < lines.size() && l < 64; ++l) {
        const size_t q = lines[l].find(u'"');
        if (com::StartsWithLower(com::TextView(lines[l]), "attribute vb_name") &&
            q != com::Text::npos) {
            const size_t e = lines[l].find(u'"', q + 1);
            // The range covers the name between the quotes, or the rest of the line when the
            // closing quote is missing. In `Attribute VB_Name = "Main"` the quotes are at 20 and
            // 25, so the length is 4 and the range runs from column 21 to 25.
            const uint32_t len =
                static_cast<uint32_t>(e == com::Text::npos ? lines[l].size() - q - 1 : e - q - 1);
            return FileRange{
                p.files[hit.id.module],
                {{l, static_cast<uint32_t>(q + 1)}, {l, static_cast<uint32_t>(q + 1) + len}}};
        }
    }
    return FileRange{p.files[hit.id.module], {}};
}

FileRange Place(const Workspace &ws, const SymbolHit &hit) {
    if (ws.Project(hit.project).index.At(hit.id).kind == xref::SymbolKind::Module)
        return ModulePlace(ws, hit);
    return nav::DeclarationOf(ws, hit);
}

// Every declaration of what the hit names: a property's procedures, else itself.
std::vector<FileRange> Declarations(const Workspace &ws, const SymbolHit &hit) {
    std::vector<FileRange> out;
    const xref::Index &index = ws.Project(hit.project).index;
    for (const xref::SymbolId id : index.PropertyProcedures(hit.id))
        out.push_back(Place(ws, {hit.project, id}));
    return out;
}

// The comment lines directly above `line` (1-based), their marks taken off.
com::Text LeadingComment(std::span<const com::Text> lines, uint32_t line) {
    std::vector<com::Text> found;
    for (uint32_t l = line; l > 1; --l) {
        com::TextView t = lines[l - 2];
        const size_t b = t.find_first_not_of(u" \t");
        if (b == com::TextView::npos) break;
        t.remove_prefix(b);
        // Rem counts only when it stands alone or a space follows it, so a line that starts with
        // `Remove` ends the run instead of losing three letters.
        if (t.starts_with(u"'")) {
            t.remove_prefix(1);
        } else if (com::StartsWithLower(t, "rem") && (t.size() == 3 || t[3] == u' ')) {
            t.remove_prefix(3);
        } else {
            break;
        }
        // Only one space goes, so deeper indentation inside the comment is kept.
        if (t.starts_with(u" ")) t.remove_prefix(1);
        found.emplace_back(t);
    }
    com::Text out;
    // The nearest line was found first, so reading backwards restores the order of the source.
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        if (!out.empty()) out += u'\n';
        out += *it;
    }
    return out;
}

bool Continued(com::TextView t) {
    // Trailing blanks are ignored, but the space before the underscore is required: a line that
    // ends in `total_` is not continued, and neither is one with nothing but an underscore in its
    // first column.
    const size_t e = t.find_last_not_of(u" \t");
    return e != com::TextView::npos && e >= 1 && t[e] == u'_' && t[e - 1] == u' ';
}

// The logical line that holds `line`: its physical lines continued with " _".
com::Text HeadLine(std::span<const com::Text> lines, uint32_t line) {
    while (line > 1 && line - 1 <= lines.size() && Continued(lines[line - 2]))
        --line;
    com::Text out;
    for (uint32_t l = line; l >= 1 && l <= lines.size(); ++l) {
        com::TextView t = lines[l - 1];
        if (!out.empty()) {
            // Continuation lines trade their own indent for four blanks, so the shown declaration
            // is laid out evenly; the " _" marks stay.
            const size_t b = t.find_first_not_of(u" \t");
            t.remove_prefix(b == com::TextView::npos ? t.size() : b);
            out += u'\n';
            out += u"    ";
        }
        out += t;
        if (!Continued(t)) break;
    }
    return out;
}

} // namespace

std::vector<FileRange> Definitions(const Workspace &ws, FileId file, TextPos pos) {
    std::vector<FileRange> out;
    for (const SymbolHit &hit : nav::SymbolsAt(ws, file, pos)) {
        // A property's use goes to the procedure it takes: Let or Set when it is written.
        const std::optional<xref::SymbolId> called = nav::CalledAt(ws, file, hit.project, pos);
        if (called) {
            out.push_back(Place(ws, {hit.project, *called}));
        } else {
            // Without a called procedure at the position, a property gives the places of all its
            // procedures, and the caller may get more than one range.
            const std::vector<FileRange> d = Declarations(ws, hit);
            out.insert(out.end(), d.begin(), d.end());
        }
    }
    // Projects that share a file can give the same place more than once.
    nav::SortUnique(out);
    return out;
}

std::vector<FileRange> References(const Workspace &ws, FileId file, TextPos pos,
                                  bool includeDeclaration) {
    std::vector<FileRange> out;
    for (const SymbolHit &hit : nav::SymbolsAt(ws, file, pos)) {
        const xref::Index &index = ws.Project(hit.project).index;
        if (includeDeclaration) {
            std::vector<FileRange> d = Declarations(ws, hit);
            out.insert(out.end(), d.begin(), d.end());
        }
        for (const xref::Usage &u : index.Usages(hit.id))
            out.push_back(nav::PlaceOf(ws, hit.project, u.module, u.ref));
    }
    nav::SortUnique(out);
    return out;
}

std::vector<Highlight> Highlights(const Workspace &ws, FileId file, TextPos pos) {
    std::vector<Highlight> out;
    for (const SymbolHit &hit : nav::SymbolsAt(ws, file, pos)) {
        const xref::Index &index = ws.Project(hit.project).index;
        // The declarations of a property may lie elsewhere, so each one is checked against the
        // file asked for.
        for (const FileRange &d : Declarations(ws, hit))
            if (d.file == file) out.push_back({d.range, HighlightKind::Text});
        for (const xref::Usage &u : index.Usages(hit.id)) {
            const FileRange place = nav::PlaceOf(ws, hit.project, u.module, u.ref);
            if (place.file != file) continue;
            out.push_back({place.range, (u.ref.flags & xref::kRefWrite) ? HighlightKind::Write
                                                                        : HighlightKind::Read});
        }
        if (!out.empty()) break; // a file read by two projects has the same names in both
    }
    std::sort(out.begin(), out.end(),
              [](const Highlight &a, const Highlight &b) { return a.range.start < b.range.start; });
    out.erase(
        std::unique(out.begin(), out.end(),
                    [](const Highlight &a, const Highlight &b) { return a.range == b.range; }),
        out.end());
    return out;
}

std::optional<HoverText> Hover(const Workspace &ws, FileId file, TextPos pos) {
    const std::vector<SymbolHit> hits = nav::SymbolsAt(ws, file, pos);
    if (hits.empty()) return std::nullopt;
    const SymbolHit &hit = hits.front();
    const xref::Index &index = ws.Project(hit.project).index;
    const xref::Symbol &s = index.At(hit.id);
    HoverText out;
    out.what = com::FromUtf8(std::string(xref::SymbolKindName(s.kind)) + " " +
                             xref::QualifiedName(index, hit.id));
    // A module, or a symbol without a line, gets only its kind and name; code and comment stay
    // empty.
    if (s.kind != xref::SymbolKind::Module && s.line > 0) {
        const std::span<const com::Text> lines = index.Lines(hit.id.module);
        uint32_t line = s.line;
        // HeadLine climbs by itself, but LeadingComment does not. Started from a parameter on a
        // continued line, it would meet the code line above and find no comment, so both are given
        // the first line of the declaration.
        while (line > 1 && line - 1 <= lines.size() && Continued(lines[line - 2]))
            --line;
        // A parameter or a field is shown with its whole declaration line.
        out.code = HeadLine(lines, line);
        out.comment = LeadingComment(lines, line);
    }
    // The name's own range where the cursor is.
    for (const ModuleRef r : ws.File(file).members) {
        // `index` belongs to the project of the hit, so a module number from another project must
        // not be looked up in it.
        if (r.project != hit.project) continue;
        if (const xref::Reference *ref = nav::ReferenceAt(index, r.module, pos)) {
            out.range = nav::RangeOf(ref->line, ref->col, ref->length);
            return out;
        }
    }
    // With no reference at the cursor, as on the declaration itself, the symbol's own place is the
    // range.
    out.range = nav::RangeOf(s.line, s.col, s.length);
    return out;
}

} // namespace qm::client
