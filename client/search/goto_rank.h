#pragma once
// Go to procedure: which names match what the user typed, best first, as
// editors' symbol search does (the letters in order, not necessarily together).

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "platform/com/text.h"

namespace qm::client {

// How well `query` matches `name` as a subsequence without regard to letter
// case; nothing when it does not. Higher is better: letters together, at the
// start of the name or of a word in it ("_", a capital after a small letter)
// count more; letters skipped count against.
std::optional<int> SubsequenceScore(com::TextView query, com::TextView name);

// The positions of `names` that match `query`, best first; equal scores keep
// the shorter name first, then the list order. An empty query keeps them all
// in list order. At most `limit`; `matched`, where given, gets how many match in all.
std::vector<size_t> RankByName(com::TextView query, std::span<const com::Text> names, size_t limit,
                               size_t *matched = nullptr);

} // namespace qm::client
