#pragma once
// Line and word differences between two texts, through dtl (an O(NP) diff):
// the edit script, the unified form with its context, a similarity figure and
// the words that changed inside a changed line.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "client/compare/compare_options.h"
#include "platform/com/text.h"

namespace qm::client::compare {

// One step of the edit script from A to B: a line kept, taken out of A or put in from B.
struct LineEdit {
    enum class Op : uint8_t { Keep, Delete, Add };
    Op op = Op::Keep;
    size_t a = 0; // the line of A (0-based); for Add, the A line it comes before
    size_t b = 0; // the line of B (0-based); for Delete, the B line it comes before
    friend bool operator==(const LineEdit &, const LineEdit &) = default;
};

// The edit script over lines as the options see them (deletions before additions
// in each change).
std::vector<LineEdit> DiffLines(const LineViews &a, const LineViews &b,
                                const CompareOptions &options);

// The same over lines already made comparable.
std::vector<LineEdit> DiffComparable(const LineViews &a, const LineViews &b);

bool HasChanges(std::span<const LineEdit> edits);

// How alike the two sides are: the share of their lines kept, 2 * kept / (|A| + |B|);
// 1 for two empty texts.
double Similarity(std::span<const LineEdit> edits, size_t aLines, size_t bLines);

// The unified diff of the edit script: "--- headerA", "+++ headerB", then hunks
// "@@ -l,n +l,n @@" (lines counted from 1 in each text) with `context` lines around
// each change, A's own lines for what is kept. LF after every line; empty without a
// change.
std::string UnifiedDiff(const LineViews &a, const LineViews &b, std::span<const LineEdit> edits,
                        com::TextView headerA, com::TextView headerB, size_t context = 3);

// A span of characters in a line.
struct WordSpan {
    size_t start = 0, length = 0;
    friend bool operator==(const WordSpan &, const WordSpan &) = default;
};

// The words (names, numbers, runs of blanks, single other characters) of line A
// that B does not keep and those B puts in, merged where they touch.
struct WordChanges {
    std::vector<WordSpan> a, b;
};
WordChanges DiffWords(com::TextView a, com::TextView b);

} // namespace qm::client::compare
