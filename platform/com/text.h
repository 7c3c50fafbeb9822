#pragma once
// Text is UTF-16 throughout the engines, as VB strings were.

#include <string>
#include <string_view>

#include "platform/com/fold.h" // the case rules go with the text

// Classes whose type information must be one across component boundaries.
#define QM_COM_API __attribute__((visibility("default")))

namespace qm::com {

using Text = std::u16string;
using TextView = std::u16string_view;

Text FromUtf8(std::string_view utf8);
std::string ToUtf8(TextView text);
// The length of ToUtf8(text), without making it.
size_t Utf8Length(TextView text) noexcept;

// `pattern` with %1...%9 replaced by args[0...] in order; a % before anything else, or
// before a number with no argument, stays.
Text FillPattern(TextView pattern, const TextView *args, size_t count);

// Characters a terminal acts on rather than shows: the C0 controls, DEL and the C1
// controls (U+009B starts an escape sequence as ESC [ does).
constexpr bool IsControlChar(char32_t c) noexcept {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}
// The bidirectional controls (Unicode's Bidi_Control: marks, embeddings, overrides,
// isolates). Shown raw they reorder the text around them, so that a name reads as
// another ("abc<U+202E>sab.exe" shows as "abcexe.bas").
constexpr bool IsBidiControl(char32_t c) noexcept {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

} // namespace qm::com
