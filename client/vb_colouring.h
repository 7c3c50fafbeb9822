#pragma once
// The colouring rules of the text pane over one line of VB source: keywords,
// comments, string literals, numbers and conditional-compilation directives.
// Plain code; the pane's highlighter only paints the spans.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/com/text.h"

namespace qm::client {

enum class CodeColour : uint8_t { Keyword, Comment, String, Number, Directive };

struct ColourSpan {
    size_t start = 0, length = 0;
    CodeColour colour = CodeColour::Keyword;
    friend bool operator==(const ColourSpan &, const ColourSpan &) = default;
};

// What the line before left open: a comment or a statement continued with " _".
enum class LineCarry : uint8_t { None, Comment, Statement };

struct LineColours {
    std::vector<ColourSpan> spans; // in line order, never overlapping
    LineCarry carry = LineCarry::None;
};

LineColours ColourLine(com::TextView line, LineCarry before = LineCarry::None);
// The same into `out`, whose room is used again (the search colours many lines).
void ColourLine(com::TextView line, LineCarry before, LineColours &out);

// True for the letters, digits and "_" of VB names (Japanese names included).
bool IsNameChar(char16_t c) noexcept;

} // namespace qm::client
