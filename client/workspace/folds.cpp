/*
 * Finds the line ranges an editor can fold. Procedures, Types and Enums come from the index;
 * design blocks, conditional branches and runs of comment lines come from one pass over the text,
 * led by the index's line flags. Design blocks and directives each have a stack of open lines, so
 * the nesting of one does not disturb the other. The list is sorted and cleared of duplicates at
 * the end.
 */
#include <algorithm>

#include "client/workspace/code_navigation.h"
#include "client/workspace/symbol_hits.h"
#include "platform/com/fold.h"

namespace qm::client {
namespace {

com::TextView Trimmed(com::TextView l) {
    const size_t b = l.find_first_not_of(u" \t");
    return b == com::TextView::npos ? com::TextView() : l.substr(b);
}

// The first word of a line, up to a blank.
com::TextView FirstWord(com::TextView l) {
    l = Trimmed(l);
    const size_t e = l.find_first_of(u" \t");
    return e == com::TextView::npos ? l : l.substr(0, e);
}

void Add(std::vector<Fold> &out, uint32_t first, uint32_t last, FoldKind kind) {
    // A fold must reach past its first line, so one-line blocks and ranges with a last line of 0
    // are dropped here and the callers need not check.
    if (last > first) out.push_back({first, last, kind});
}

} // namespace

std::vector<Fold> Folds(const Workspace &ws, FileId file) {
    std::vector<Fold> out;
    if (file >= ws.FileCount() || ws.File(file).members.empty()) return out;
    const ModuleRef r = ws.File(file).members.front();
    const xref::Index &index = ws.Project(r.project).index;
    const std::span<const com::Text> lines = index.Lines(r.module);
    const std::vector<uint8_t> &flags = index.Tokens(r.module).lineFlags;

    for (const xref::Symbol &s : index.Symbols(r.module)) {
        const bool block = s.kind == xref::SymbolKind::Procedure ||
                           s.kind == xref::SymbolKind::Type || s.kind == xref::SymbolKind::Enum;
        // A block without an end line passes 0 as its last line, which is not above any first
        // line, so Add drops it.
        if (block && s.line > 0)
            Add(out, s.line - 1, s.endLine ? s.endLine - 1 : 0, FoldKind::Code);
    }

    std::vector<uint32_t> designOpen, directiveOpen;
    uint32_t commentRun = 0;
    bool inRun = false;
    for (uint32_t l = 0; l < lines.size(); ++l) {
        // A line beyond the flags counts as having none: it opens and closes no block, and it ends
        // a comment run.
        const uint8_t f = l < flags.size() ? flags[l] : 0;
        const com::TextView word = FirstWord(lines[l]);
        if (f & xref::kLineHeader) {
            // The design block: Begin ... End, and BeginProperty ... EndProperty inside it.
            if (com::EqualsLower(word, "begin") || com::EqualsLower(word, "beginproperty")) {
                designOpen.push_back(l);
            } else if ((com::EqualsLower(word, "end") || com::EqualsLower(word, "endproperty")) &&
                       !designOpen.empty()) {
                // The latest open line is closed first. Begin on 2, BeginProperty on 5,
                // EndProperty on 8 and End on 12 give the folds 5 to 8 and 2 to 12. An End with
                // nothing open is ignored.
                Add(out, designOpen.back(), l, FoldKind::Code);
                designOpen.pop_back();
            }
        }
        if (f & xref::kLineDirective) {
            // #If ... #ElseIf ... #Else ... #End If: each branch folds on its own.
            const com::TextView t = Trimmed(lines[l]);
            if (com::StartsWithLower(t, "#if")) {
                directiveOpen.push_back(l);
            } else if ((com::StartsWithLower(t, "#elseif") || com::StartsWithLower(t, "#else")) &&
                       !directiveOpen.empty()) {
                // The branch ends on the line before, and this line opens the next one. #If on 10,
                // #Else on 14 and #End If on 18 give 10 to 13 and 14 to 18.
                Add(out, directiveOpen.back(), l - 1, FoldKind::Code);
                directiveOpen.back() = l;
            } else if (com::StartsWithLower(t, "#end") && !directiveOpen.empty()) {
                Add(out, directiveOpen.back(), l, FoldKind::Code);
                directiveOpen.pop_back();
            }
        }
        // A comment behind code does not count, so such a line ends a run.
        const bool commentOnly = (f & xref::kLineComment) && !(f & xref::kLineCode);
        if (commentOnly && !inRun) commentRun = l;
        if (!commentOnly && inRun) Add(out, commentRun, l - 1, FoldKind::Comment);
        inRun = commentOnly;
    }
    // A run that reaches the last line has no later line to close it.
    if (inRun) Add(out, commentRun, static_cast<uint32_t>(lines.size()) - 1, FoldKind::Comment);
    std::sort(out.begin(), out.end(), [](const Fold &a, const Fold &b) {
        // Of two folds with the same start the longer comes first, so the outer one stands before
        // the inner.
        return a.startLine != b.startLine ? a.startLine < b.startLine : a.endLine > b.endLine;
    });
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

} // namespace qm::client
