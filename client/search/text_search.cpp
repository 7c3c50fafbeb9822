/*
 * Splits a text into lines, finds the matcher's hits in each and drops those that fail the whole
 * word or comment option. SearchText drives SearchLine line by line and passes it a carry, the
 * colouring state left open by the line before, so lines must be searched in order from the start
 * of the text.
 */
#include "client/search/text_search.h"
#include "platform/com/fold.h"

#include <algorithm>

namespace qm::client {
namespace {

bool WholeWordAt(com::TextView line, const LineHit &h) noexcept {
    const size_t e = h.start + h.length;
    return (h.start == 0 || !IsNameChar(line[h.start - 1])) &&
           (e >= line.size() || !IsNameChar(line[e]));
}

// SearchLine asks this for a hit's first letter only, so a hit belongs wholly to the side it
// starts on.
bool InComment(const std::vector<ColourSpan> &spans, size_t at) noexcept {
    for (const ColourSpan &s : spans)
        if (s.colour == CodeColour::Comment && at >= s.start && at < s.start + s.length)
            return true;
    return false;
}

// Only a line ending in "_" can leave anything open.
bool MayCarry(com::TextView line) noexcept {
    size_t e = line.size();
    while (e > 0 && (line[e - 1] == u' ' || line[e - 1] == u'\t'))
        --e;
    return e > 0 && line[e - 1] == u'_';
}

} // namespace

// Folding the pattern once here leaves FindAll only the line's letters to fold.
PlainMatcher::PlainMatcher(com::TextView pattern, bool matchCase)
    : pattern_(pattern), matchCase_(matchCase) {
    if (!matchCase_)
        for (char16_t &c : pattern_)
            c = com::FoldAsciiAndFullWidth(c);
}

bool PlainMatcher::FindAll(com::TextView line, std::vector<LineHit> &out) const {
    const size_t m = pattern_.size();
    // Also keeps line.size() - m below from wrapping round.
    if (m == 0 || line.size() < m) return true;
    const char16_t first = pattern_[0];
    // The capital lies 32 below its small letter in ASCII and in full width alike, so most places
    // are ruled out without folding.
    const char16_t firstOther =
        matchCase_ ? first
        : (first >= u'a' && first <= u'z') || (first >= u'\uFF41' && first <= u'\uFF5A')
            ? static_cast<char16_t>(first - 32)
            : first;
    size_t i = 0;
    const size_t last = line.size() - m;
    while (i <= last) {
        const char16_t c = line[i];
        if (c != first && c != firstOther) {
            ++i;
            continue;
        }
        size_t k = 1;
        if (matchCase_) {
            while (k < m && line[i + k] == pattern_[k])
                ++k;
        } else {
            while (k < m && com::FoldAsciiAndFullWidth(line[i + k]) == pattern_[k])
                ++k;
        }
        if (k == m) {
            out.push_back({i, m});
            // Hits never overlap: "aa" in "aaaa" is found at 0 and 2. After a failed try the
            // search moves one letter only, so "aab" is still found in "aaab".
            i += m;
        } else {
            ++i;
        }
    }
    return true;
}

bool SearchLine(com::TextView line, const LineMatcher &matcher, const SearchOptions &options,
                LineCarry &carry, std::vector<LineHit> &hits) {
    hits.clear();
    const bool whole = matcher.FindAll(line, hits);
    // A line given up counts as having no hits, even if some were found first.
    if (!whole) hits.clear();
    if (options.wholeWord)
        std::erase_if(hits, [&](const LineHit &h) { return !WholeWordAt(line, h); });
    if (options.scope == SearchScope::Both) return whole;
    if (hits.empty() && !MayCarry(line)) {
        carry = LineCarry::None;
        return whole;
    }
    thread_local LineColours colours;
    ColourLine(line, carry, colours);
    // Kept even when no hit is left, as the next line's colouring starts from it.
    carry = colours.carry;
    const bool wantComments = options.scope == SearchScope::Comments;
    std::erase_if(
        hits, [&](const LineHit &h) { return InComment(colours.spans, h.start) != wantComments; });
    return whole;
}

// The sink gets a view into the text and a hit list that the next line overwrites, so it must copy
// the hits it keeps.
void SearchText(com::TextView text, const LineMatcher &matcher, const SearchOptions &options,
                const TextHitSink &sink, const TextWatch *watch) {
    std::vector<LineHit> hits;
    LineCarry carry = LineCarry::None;
    size_t b = 0, index = 0;
    while (b < text.size()) {
        size_t e = b;
        while (e < text.size() && text[e] != u'\r' && text[e] != u'\n')
            ++e;
        const com::TextView line = text.substr(b, e - b);
        // SearchLine stands first in the condition so that it runs with or without a watch.
        if (!SearchLine(line, matcher, options, carry, hits) && watch && watch->skipped)
            watch->skipped(index, line);
        if (!hits.empty()) sink(index, line, hits);
        if (watch && watch->lineDone && !watch->lineDone()) return;
        ++index;
        // CR LF is one break, a lone CR or LF also one; a break at the very end starts no further
        // line.
        if (e < text.size() && text[e] == u'\r' && e + 1 < text.size() && text[e + 1] == u'\n') ++e;
        b = e + 1;
    }
}

} // namespace qm::client
