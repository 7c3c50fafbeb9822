#pragma once
// The rows a window shows for a compared procedure: side by side (A's line and
// B's beside it, a changed line's words marked on both) or inline (kept lines once,
// then A's lines of a change before B's).

#include <optional>
#include <vector>

#include "client/compare/comparison.h"

namespace qm::client::compare {

struct DiffRow {
    enum class Kind : uint8_t { Same, Changed, Removed, Added };
    Kind kind = Kind::Same;
    std::optional<size_t> a, b;           // the line of each side it shows (0-based)
    std::vector<WordSpan> wordsA, wordsB; // changed words of a Changed row
};

// Side by side: within each change the i-th line taken out faces the i-th line put
// in (a Changed row); the rest of the longer side stands alone.
std::vector<DiffRow> SideBySideRows(const ProcPair &pair);

// Inline: the same rows with each Changed row made a Removed row, then later the
// Added rows of its change, as a unified diff orders them (its marks kept).
std::vector<DiffRow> InlineRows(const std::vector<DiffRow> &sideBySide);

} // namespace qm::client::compare
