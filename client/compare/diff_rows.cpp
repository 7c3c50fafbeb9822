/*
 * Turns the edit script of a compared procedure pair into rows for display. SideBySideRows gives
 * each kept line a row and, within a change, faces deleted and added lines by their order, with
 * DiffWords marking the words that differ. InlineRows reorders those finished rows and needs
 * neither the edits nor the text, so it runs second. Rows carry line numbers and word spans, not
 * text, so a reader of them needs the pair's lines too.
 */
#include "client/compare/diff_rows.h"

namespace qm::client::compare {

std::vector<DiffRow> SideBySideRows(const ProcPair &pair) {
    std::vector<DiffRow> rows;
    const LineViews la = pair.a ? pair.a->Lines() : LineViews();
    const LineViews lb = pair.b ? pair.b->Lines() : LineViews();
    using Kind = DiffRow::Kind;
    if (!pair.a || !pair.b || !HasChanges(pair.edits)) {
        // One side alone, or the same text: every line as it stands.
        const bool same = pair.a && pair.b;
        // Facing lines by index works because a script of kept lines alone means both sides are
        // equally long.
        for (size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
            DiffRow r;
            r.kind = same ? Kind::Same : pair.a ? Kind::Removed : Kind::Added;
            if (pair.a && i < la.size()) r.a = i;
            if (pair.b && i < lb.size()) r.b = i;
            rows.push_back(std::move(r));
        }
        return rows;
    }
    const std::vector<LineEdit> &edits = pair.edits;
    size_t i = 0;
    while (i < edits.size()) {
        if (edits[i].op == LineEdit::Op::Keep) {
            rows.push_back({Kind::Same, edits[i].a, edits[i].b, {}, {}});
            ++i;
            continue;
        }
        // A change runs up to the next kept line. Deletions 4, 5, 6 with addition 4 give one
        // Changed row 4/4, then Removed rows 5 and 6.
        std::vector<size_t> out, in;
        for (; i < edits.size() && edits[i].op != LineEdit::Op::Keep; ++i)
            (edits[i].op == LineEdit::Op::Delete ? out : in)
                .push_back(edits[i].op == LineEdit::Op::Delete ? edits[i].a : edits[i].b);
        for (size_t k = 0; k < std::max(out.size(), in.size()); ++k) {
            DiffRow r;
            if (k < out.size() && k < in.size()) {
                r.kind = Kind::Changed;
                r.a = out[k];
                r.b = in[k];
                WordChanges w = DiffWords(la[out[k]], lb[in[k]]);
                r.wordsA = std::move(w.a);
                r.wordsB = std::move(w.b);
            } else if (k < out.size()) {
                r.kind = Kind::Removed;
                r.a = out[k];
            } else {
                r.kind = Kind::Added;
                r.b = in[k];
            }
            rows.push_back(std::move(r));
        }
    }
    return rows;
}

std::vector<DiffRow> InlineRows(const std::vector<DiffRow> &sideBySide) {
    std::vector<DiffRow> rows, added;
    auto flush = [&] {
        for (DiffRow &r : added)
            rows.push_back(std::move(r));
        added.clear();
    };
    for (const DiffRow &r : sideBySide) {
        switch (r.kind) {
        case DiffRow::Kind::Same:
            flush();
            rows.push_back(r);
            break;
        case DiffRow::Kind::Changed:
            rows.push_back({DiffRow::Kind::Removed, r.a, std::nullopt, r.wordsA, {}});
            // B's half waits until the change is over: Changed 2/2 and Changed 3/3 come out as
            // Removed 2, Removed 3, Added 2, Added 3.
            added.push_back({DiffRow::Kind::Added, std::nullopt, r.b, {}, r.wordsB});
            break;
        case DiffRow::Kind::Removed:
            rows.push_back(r);
            break;
        case DiffRow::Kind::Added:
            added.push_back(r);
            break;
        }
    }
    // A change at the very end, or a procedure only B has, meets no Same row that would release
    // its added lines.
    flush();
    return rows;
}

} // namespace qm::client::compare
