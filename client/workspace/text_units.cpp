/*
 * Converts between UTF-16 offsets and columns in the editor's encoding. Step measures one
 * character in both units, and the public functions walk the line with it from character to
 * character. UTF-16 columns need no walk and are answered directly.
 */
#include "client/workspace/text_units.h"

#include <algorithm>

namespace qm::client {
namespace {

bool IsHigh(char16_t c) noexcept {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLow(char16_t c) noexcept {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// The UTF-16 units and the `encoding` units of the character at `i`.
void Step(com::TextView line, size_t i, PositionEncoding encoding, size_t &units16,
          uint32_t &units) noexcept {
    const char16_t c = line[i];
    // A high surrogate at the line's end, or without a low one after it, counts as a character of
    // its own.
    const bool pair = IsHigh(c) && i + 1 < line.size() && IsLow(line[i + 1]);
    units16 = pair ? 2 : 1;
    switch (encoding) {
    case PositionEncoding::Utf16:
        units = static_cast<uint32_t>(units16);
        return;
    case PositionEncoding::Utf32:
        units = 1;
        return;
    case PositionEncoding::Utf8:
        // A lone surrogate is written as U+FFFD, three bytes.
        units = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        return;
    }
}

} // namespace

uint32_t UnitsOf(com::TextView line, size_t offset, size_t length,
                 PositionEncoding encoding) noexcept {
    offset = std::min(offset, line.size());
    // The run is cut at the line's end, so an offset past it gives 0.
    const size_t end = std::min(line.size(), offset + length);
    if (encoding == PositionEncoding::Utf16) return static_cast<uint32_t>(end - offset);
    uint32_t total = 0;
    for (size_t i = offset; i < end;) {
        size_t n16 = 1;
        uint32_t n = 1;
        Step(line, i, encoding, n16, n);
        total += n;
        i += n16;
    }
    return total;
}

uint32_t ColumnOf(com::TextView line, size_t offset, PositionEncoding encoding) noexcept {
    return UnitsOf(line, 0, offset, encoding);
}

size_t OffsetOf(com::TextView line, uint32_t column, PositionEncoding encoding) noexcept {
    if (encoding == PositionEncoding::Utf16) {
        size_t at = std::min<size_t>(column, line.size());
        // Between the halves of a pair, step back to the pair's start.
        if (at > 0 && at < line.size() && IsLow(line[at]) && IsHigh(line[at - 1])) --at;
        return at;
    }
    size_t i = 0;
    uint32_t col = 0;
    while (i < line.size()) {
        size_t n16 = 1;
        uint32_t n = 1;
        Step(line, i, encoding, n16, n);
        // For "a" followed by U+00E9, UTF-8 column 2 lies inside the second character: 1 + 2
        // exceeds 2, so the result is offset 1.
        if (col + n > column) break;
        col += n;
        i += n16;
    }
    return i;
}

} // namespace qm::client
