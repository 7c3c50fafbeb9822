/*
 * Computes edit scripts over lines or words and derives the unified text, the similarity figure
 * and the changed word spans from them. Both kinds of sequence go through DiffSequences, which
 * numbers the distinct items, and DiffIds, which lets dtl compare the numbers and turns its result
 * into 0-based LineEdits. DiffLines first rewrites the lines when an option asks to ignore case or
 * space. HasChanges, Similarity and UnifiedDiff take a finished script, and UnifiedDiff indexes
 * its lines by it, so script and lines must belong together.
 */
#include "client/compare/line_diff.h"

#include <dtl/dtl.hpp>

#include <unordered_map>

#include "client/vb_colouring.h"

namespace qm::client::compare {
namespace {

using com::Text;
using com::TextView;

// Lines are diffed as numbers, one per distinct line: dtl compares numbers
// only, and a long line is hashed once.
std::vector<LineEdit> DiffIds(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b) {
    std::vector<LineEdit> out;
    if (a.empty() && b.empty()) return out;
    dtl::Diff<uint32_t> diff(a, b, /*deletesFirst=*/true);
    diff.compose();
    const auto ses = diff.getSes().getSequence();
    out.reserve(ses.size());
    // The next unread line of each side, used as the position on the side an edit does not touch.
    // Lines x, y against x, z give Keep 0/0, Delete 1/1, Add 2/1.
    size_t nextA = 0, nextB = 0;
    for (const auto &[elem, info] : ses) {
        (void)elem;
        LineEdit e;
        if (info.type == dtl::SES_COMMON) {
            // dtl counts positions from 1, LineEdit from 0.
            e = {LineEdit::Op::Keep, static_cast<size_t>(info.beforeIdx - 1),
                 static_cast<size_t>(info.afterIdx - 1)};
        } else if (info.type == dtl::SES_DELETE) {
            e = {LineEdit::Op::Delete, static_cast<size_t>(info.beforeIdx - 1), nextB};
        } else {
            e = {LineEdit::Op::Add, nextA, static_cast<size_t>(info.afterIdx - 1)};
        }
        if (e.op != LineEdit::Op::Add) nextA = e.a + 1;
        if (e.op != LineEdit::Op::Delete) nextB = e.b + 1;
        out.push_back(e);
    }
    return out;
}

template <typename Seq> std::vector<LineEdit> DiffSequences(const Seq &a, const Seq &b) {
    // One map numbers both sides, so equal items get equal numbers: x, y, x against y, z becomes
    // 0, 1, 0 against 1, 2. Where the keys are views, the text behind them must outlive this call.
    std::unordered_map<typename Seq::value_type, uint32_t> ids;
    auto number = [&](const Seq &lines) {
        std::vector<uint32_t> out;
        out.reserve(lines.size());
        for (const auto &l : lines)
            out.push_back(ids.try_emplace(l, static_cast<uint32_t>(ids.size())).first->second);
        return out;
    };
    const std::vector<uint32_t> ia = number(a);
    const std::vector<uint32_t> ib = number(b);
    return DiffIds(ia, ib);
}

// Takes a 0-based start and writes it counted from 1: start 4 gives "5,3" for three lines, "5" for
// one and "4,0" for none.
void AppendRange(std::string &out, size_t start, size_t count) {
    // As diff writes it: an empty range names the line before it.
    out += std::to_string(count == 0 ? start : start + 1);
    if (count != 1) out += "," + std::to_string(count);
}

void AppendLine(std::string &out, char mark, TextView line) {
    out += mark;
    out += com::ToUtf8(line);
    out += '\n';
}

// Names and numbers are one word, a run of blanks is one, anything else a word of its own.
std::vector<TextView> Words(TextView line) {
    std::vector<TextView> out;
    size_t i = 0;
    while (i < line.size()) {
        // Each word takes at least one character, so the loop ends and the words cover the line
        // without gaps. DiffWords relies on this when it adds up lengths to find where words
        // start.
        size_t j = i + 1;
        if (IsNameChar(line[i])) {
            while (j < line.size() && IsNameChar(line[j]))
                ++j;
        } else if (line[i] == u' ' || line[i] == u'\t') {
            while (j < line.size() && (line[j] == u' ' || line[j] == u'\t'))
                ++j;
        }
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Expects spans in ascending order, as an edit script yields them. After {4, 3}, two characters at
// 7 extend the span to {4, 5}, while two at 8 start a new one.
void AddSpan(std::vector<WordSpan> &spans, size_t start, size_t length) {
    if (!spans.empty() && spans.back().start + spans.back().length == start)
        spans.back().length += length;
    else
        spans.push_back({start, length});
}

} // namespace

std::vector<LineEdit> DiffComparable(const LineViews &a, const LineViews &b) {
    return DiffSequences(a, b);
}

std::vector<LineEdit> DiffLines(const LineViews &a, const LineViews &b,
                                const CompareOptions &options) {
    if (!options.ignoreCase && !options.ignoreSpace) return DiffComparable(a, b);
    // These texts must stay alive while the views on them are compared. They can go on return,
    // since the script holds only positions.
    const std::vector<Text> ca = ComparableLines(a, options), cb = ComparableLines(b, options);
    return DiffComparable(ViewsOf(ca), ViewsOf(cb));
}

bool HasChanges(std::span<const LineEdit> edits) {
    for (const LineEdit &e : edits)
        if (e.op != LineEdit::Op::Keep) return true;
    return false;
}

double Similarity(std::span<const LineEdit> edits, size_t aLines, size_t bLines) {
    // Two empty texts would otherwise divide zero by zero. With 4 lines against 6 and 4 kept, the
    // result is 8 / 10 = 0.8.
    if (aLines + bLines == 0) return 1.0;
    size_t kept = 0;
    for (const LineEdit &e : edits)
        kept += e.op == LineEdit::Op::Keep;
    return 2.0 * static_cast<double>(kept) / static_cast<double>(aLines + bLines);
}

std::string UnifiedDiff(const LineViews &a, const LineViews &b, std::span<const LineEdit> edits,
                        TextView headerA, TextView headerB, size_t context) {
    std::string out;
    if (!HasChanges(edits)) return out;
    out += "--- " + com::ToUtf8(headerA) + "\n+++ " + com::ToUtf8(headerB) + "\n";
    size_t i = 0;
    const size_t n = edits.size();
    while (i < n) {
        while (i < n && edits[i].op == LineEdit::Op::Keep)
            ++i;
        if (i == n) break;
        // A hunk: from `context` kept lines before this change to `context` after the
        // last change that lies within 2 * context kept lines of the one before.
        const size_t first = i >= context ? i - context : 0;
        size_t last = i; // one past the hunk's last edit
        // Kept lines since the last change. With a context of 3, a gap of six is bridged, because
        // the context after one change meets that before the next; a seventh kept line ends the
        // hunk.
        size_t keptRun = 0;
        for (size_t j = i; j < n; ++j) {
            if (edits[j].op != LineEdit::Op::Keep) {
                keptRun = 0;
                last = j + 1;
            } else if (++keptRun > 2 * context) {
                break;
            }
        }
        const size_t end = std::min(n, last + context);
        size_t aStart = 0, bStart = 0, aCount = 0, bCount = 0;
        // The first edit gives the start on both sides, even when it is an Add or a Delete,
        // because those also record where they fall in the other text.
        const LineEdit &head = edits[first];
        aStart = head.a;
        bStart = head.b;
        for (size_t j = first; j < end; ++j) {
            aCount += edits[j].op != LineEdit::Op::Add;
            bCount += edits[j].op != LineEdit::Op::Delete;
        }
        out += "@@ -";
        AppendRange(out, aStart, aCount);
        out += " +";
        AppendRange(out, bStart, bCount);
        out += " @@\n";
        for (size_t j = first; j < end; ++j) {
            const LineEdit &e = edits[j];
            switch (e.op) {
            case LineEdit::Op::Keep:
                AppendLine(out, ' ', a[e.a]);
                break;
            case LineEdit::Op::Delete:
                AppendLine(out, '-', a[e.a]);
                break;
            case LineEdit::Op::Add:
                AppendLine(out, '+', b[e.b]);
                break;
            }
        }
        // `end` lies past at least one change, so the loop advances. The next hunk's leading
        // context cannot overlap this one, as more than 2 * context kept lines separate their
        // changes.
        i = end;
    }
    return out;
}

WordChanges DiffWords(TextView a, TextView b) {
    const std::vector<TextView> wa = Words(a), wb = Words(b);
    WordChanges out;
    size_t atA = 0, atB = 0;
    // Character offset of each word, to turn word positions in the script back into spans. For "x
    // = 10" against "x = 25" only the fifth word differs, which gives {4, 2} on both sides.
    std::vector<size_t> startA, startB;
    for (TextView w : wa) {
        startA.push_back(atA);
        atA += w.size();
    }
    for (TextView w : wb) {
        startB.push_back(atB);
        atB += w.size();
    }
    for (const LineEdit &e : DiffSequences(wa, wb)) {
        if (e.op == LineEdit::Op::Delete) AddSpan(out.a, startA[e.a], wa[e.a].size());
        if (e.op == LineEdit::Op::Add) AddSpan(out.b, startB[e.b], wb[e.b].size());
    }
    return out;
}

} // namespace qm::client::compare
