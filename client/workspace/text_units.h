#pragma once
// Columns in the units an editor counts: the text is UTF-16 here, as VB's was; an
// editor may count UTF-8 bytes or whole characters instead. A column inside a
// character (the second half of a surrogate pair, the middle of a UTF-8 sequence)
// stands for that character's start; one past the line's end for its end.

#include <cstddef>
#include <cstdint>

#include "platform/com/text.h"

namespace qm::client {

enum class PositionEncoding : uint8_t { Utf16, Utf8, Utf32 };

// The column, in `encoding` units, of the UTF-16 offset `offset` of `line`.
uint32_t ColumnOf(com::TextView line, size_t offset, PositionEncoding encoding) noexcept;
// The UTF-16 offset of a column given in `encoding` units.
size_t OffsetOf(com::TextView line, uint32_t column, PositionEncoding encoding) noexcept;
// How many `encoding` units the UTF-16 run [offset, offset + length) of `line` takes.
uint32_t UnitsOf(com::TextView line, size_t offset, size_t length,
                 PositionEncoding encoding) noexcept;

} // namespace qm::client
