#pragma once
// The character classes of VB source shared by the tokenizer and the string scan.

#include "platform/com/text.h"

namespace qm::xref {

// Blanks between tokens: the ideographic space and a stray byte-order mark too.
constexpr bool IsBlank(char16_t c) noexcept {
    return c == u' ' || c == u'\t' || c == 0x3000 || c == 0xA0 || c == 0xFEFF || c == u'\f' ||
           c == u'\v' || c == u'\r' || c == 0;
}
constexpr bool IsDigit(char16_t c) noexcept {
    return c >= u'0' && c <= u'9';
}
constexpr bool IsAsciiLetter(char16_t c) noexcept {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
// Any character beyond ASCII that is not a blank is a letter: Japanese VB takes
// double-byte characters in names.
constexpr bool IsNameStart(char16_t c) noexcept {
    return IsAsciiLetter(c) || (c >= 0x80 && !IsBlank(c));
}
constexpr bool IsNameChar(char16_t c) noexcept {
    return IsNameStart(c) || IsDigit(c) || c == u'_';
}
constexpr bool IsTypeSuffix(char16_t c) noexcept {
    return c == u'%' || c == u'&' || c == u'!' || c == u'#' || c == u'@' || c == u'$' || c == u'^';
}

} // namespace qm::xref
