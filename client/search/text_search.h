#pragma once
// Finding text in procedure texts: the matchers and the rules that keep or drop
// a match (whole word, code or comments). Plain code, shared by the find bar
// of the text pane and the search over a whole project.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "client/vb_colouring.h"
#include "platform/com/text.h"

namespace qm::client {

enum class SearchScope : uint8_t { Code, Comments, Both };

struct SearchOptions {
    com::Text pattern;
    bool regex = false;
    bool matchCase = false; // off: compared as VB compares names
    bool wholeWord = false;
    SearchScope scope = SearchScope::Both;
};

struct LineHit {
    size_t start = 0, length = 0;
    friend bool operator==(const LineHit &, const LineHit &) = default;
};

// Finds the places of one pattern in a line, left to right, not overlapping.
class LineMatcher {
public:
    virtual ~LineMatcher() = default;
    // False when the line was given up, over the matcher's budget of work for one
    // line (a regular expression that backtracks without end): its hits are then
    // unknown and `out` is left empty.
    virtual bool FindAll(com::TextView line, std::vector<LineHit> &out) const = 0;
};

// The pattern as written. Without match case, ASCII and full-width Latin
// letters are compared folded.
class PlainMatcher final : public LineMatcher {
public:
    PlainMatcher(com::TextView pattern, bool matchCase);
    bool FindAll(com::TextView line, std::vector<LineHit> &out) const override;

private:
    com::Text pattern_; // folded when !matchCase_
    bool matchCase_;
};

// The hits of `matcher` in `line` that `options` keep. `carry` is what the
// line before left open and becomes what this line leaves open (for comments
// continued with " _"); it is only looked at for the code or comments scope.
// False, with no hits, when the matcher gave the line up.
bool SearchLine(com::TextView line, const LineMatcher &matcher, const SearchOptions &options,
                LineCarry &carry, std::vector<LineHit> &hits);

// Every line of `text` (lines end in CR LF, CR or LF) with a kept hit:
// its 0-based index, the line and the hits in it.
using TextHitSink =
    std::function<void(size_t lineIndex, com::TextView line, const std::vector<LineHit> &hits)>;
// What a search of a text says besides its hits, and what stops it.
struct TextWatch {
    // A line the matcher gave up, by its 0-based index.
    std::function<void(size_t lineIndex, com::TextView line)> skipped;
    // After every line; false stops the search of the text there (a cancel).
    std::function<bool()> lineDone;
};
void SearchText(com::TextView text, const LineMatcher &matcher, const SearchOptions &options,
                const TextHitSink &sink, const TextWatch *watch = nullptr);

} // namespace qm::client
