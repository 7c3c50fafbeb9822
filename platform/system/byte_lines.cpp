/*
 * Decodes runs of byte lines to text with CR LF line ends; CountLoneLineEnds settles whether a run
 * is decoded whole or cut at its line ends and rejoined.
 */
#include "platform/system/byte_lines.h"

#include <cstring>

#include "platform/system/codepage.h"

namespace qm::sys {

using com::Text;

// `count` must stay below 64, as a shift by 64 is undefined; EndsAt comes here only when fewer
// than 64 bytes remain.
void ByteLineCursor::TailMarks(const char *p, size_t count, uint64_t &cr, uint64_t &lf) noexcept {
    for (size_t i = 0; i < count; ++i) {
        if (p[i] == '\r') cr |= uint64_t{1} << i;
        if (p[i] == '\n') lf |= uint64_t{1} << i;
    }
}

com::Text DecodeCrLfLines(std::string_view lines, int codePage) {
    Text out;
    out.reserve(lines.size() + 2);
    DecodeAppend(lines, codePage, out); // CR LF decodes as itself
    out += u"\r\n";
    return out;
}

size_t CountLoneLineEnds(std::string_view lines) noexcept {
    const char *const p = lines.data();
    const size_t n = lines.size();
    // For CR LF LF CR the answer is 2: the LF at 2 follows an LF, and the CR at 3 is the last
    // byte.
    size_t lone = 0;
    auto each = [&](char mark, auto isLone) {
        for (size_t k = 0; k < n;) {
            const void *hit = std::memchr(p + k, mark, n - k);
            if (!hit) break;
            k = static_cast<size_t>(static_cast<const char *>(hit) - p);
            lone += isLone(k);
            ++k;
        }
    };
    each('\n', [&](size_t k) { return k == 0 || p[k - 1] != '\r'; });
    each('\r', [&](size_t k) { return k + 1 == n || p[k + 1] != '\n'; });
    return lone;
}

com::Text DecodeLines(std::string_view lines, int codePage) {
    // A lone CR or LF becomes two characters; nothing else gives more than its bytes.
    const size_t lone = CountLoneLineEnds(lines);
    Text out;
    // For a, LF, b this reserves 3 + 1 + 2 = 6, the exact length of a CR LF b CR LF.
    out.reserve(lines.size() + lone + 2);
    ForEachCrLfPiece(
        lines, lone != 0, [&](std::string_view piece) { DecodeAppend(piece, codePage, out); },
        [&] { out += u"\r\n"; });
    out += u"\r\n";
    return out;
}

} // namespace qm::sys
