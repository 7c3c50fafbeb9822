/*
 * Scores names against the letters typed and sorts them for a pick list. SubsequenceScore keeps,
 * for each letter of the query, the best score ending at each place in the name, so it finds the
 * best way to lay the letters and not just the first. RankByName scores all names with it, sorts
 * the hits and cuts them to the limit.
 */
#include "client/search/goto_rank.h"
#include "platform/com/fold.h"

#include <algorithm>
#include <limits>

namespace qm::client {
namespace {

constexpr int kMatch = 16;
constexpr int kTogether = 15;
constexpr int kWordStart = 20;
constexpr int kNameStart = 10;
constexpr int kWhole = 40;
// Marks "no match ends here" and is compared exactly, so the code tests for it before adding or
// taking off points.
constexpr int kNone = std::numeric_limits<int>::min() / 2;
// Longer names are matched by their first letters only; no procedure name is that long.
constexpr size_t kLongest = 255;

bool IsLower(char16_t c) noexcept {
    return c >= u'a' && c <= u'z';
}
bool IsUpper(char16_t c) noexcept {
    return c >= u'A' && c <= u'Z';
}
bool IsDigit(char16_t c) noexcept {
    return c >= u'0' && c <= u'9';
}

// In "GetItem2" the G earns 30, the I 20 and the 2 earns 10; a capital after a capital earns
// nothing.
int StartBonus(com::TextView name, size_t j) noexcept {
    if (j == 0) return kWordStart + kNameStart;
    const char16_t p = name[j - 1], c = name[j];
    if (p == u'_' || p == u' ' || p == u'.') return kWordStart;
    if (IsUpper(c) && (IsLower(p) || IsDigit(p))) return kWordStart;
    if (IsDigit(c) && !IsDigit(p)) return kWordStart / 2;
    return 0;
}

} // namespace

std::optional<int> SubsequenceScore(com::TextView query, com::TextView name) {
    if (query.empty()) return 0;
    name = name.substr(0, std::min(name.size(), kLongest));
    const size_t q = query.size(), n = name.size();
    if (q > n) return std::nullopt;
    // best[j]: the best score with the query's letters so far, the last at name[j].
    std::vector<int> best(n, kNone), next(n, kNone);
    for (size_t j = 0; j < n; ++j)
        if (com::FoldAsciiAndFullWidth(name[j]) == com::FoldAsciiAndFullWidth(query[0]))
            best[j] = kMatch + StartBonus(name, j) - static_cast<int>(j);
    for (size_t i = 1; i < q; ++i) {
        std::fill(next.begin(), next.end(), kNone);
        // The best earlier end, with one point off for every letter skipped since.
        int carried = kNone;
        for (size_t j = 1; j < n; ++j) {
            // Taken off before the nearest end is let in, so that an end directly before name[j]
            // costs nothing.
            if (carried != kNone) --carried;
            if (best[j - 1] != kNone) carried = std::max(carried, best[j - 1]);
            if (com::FoldAsciiAndFullWidth(name[j]) != com::FoldAsciiAndFullWidth(query[i]))
                continue;
            int score = kNone;
            if (best[j - 1] != kNone) score = best[j - 1] + kTogether;
            if (carried != kNone) score = std::max(score, carried);
            if (score != kNone) next[j] = score + kMatch + StartBonus(name, j);
        }
        best.swap(next);
    }
    int top = kNone;
    for (size_t j = 0; j < n; ++j)
        if (best[j] != kNone) top = std::max(top, best[j] - static_cast<int>(n - 1 - j));
    if (top == kNone) return std::nullopt;
    if (q == n) top += kWhole;
    return top;
}

std::vector<size_t> RankByName(com::TextView query, std::span<const com::Text> names, size_t limit,
                               size_t *matched) {
    struct Hit {
        int score;
        size_t at;
    };
    std::vector<Hit> hits;
    for (size_t k = 0; k < names.size(); ++k)
        if (const auto s = SubsequenceScore(query, names[k])) hits.push_back({*s, k});
    // Counted before the limit cuts the list.
    if (matched) *matched = hits.size();
    std::stable_sort(hits.begin(), hits.end(), [&](const Hit &a, const Hit &b) {
        if (a.score != b.score) return a.score > b.score;
        return names[a.at].size() < names[b.at].size();
    });
    // An empty query scores every name 0, so the sort above has ordered them by length; this
    // restores the list order.
    if (query.empty())
        std::sort(hits.begin(), hits.end(), [](const Hit &a, const Hit &b) { return a.at < b.at; });
    std::vector<size_t> out;
    for (size_t k = 0; k < hits.size() && out.size() < limit; ++k)
        out.push_back(hits[k].at);
    return out;
}

} // namespace qm::client
