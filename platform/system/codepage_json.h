#pragma once
// Text of a code page decoded straight into a JSON string's UTF-8, without the
// UTF-16 text between: for writers of large texts (qmdump's JSON) that would
// otherwise decode, convert and escape every character in three passes.

#include <string>
#include <string_view>

#include "platform/com/text.h"

namespace qm::sys {

// Appends the body of a JSON string (no quotes) for Decode(bytes, codePage):
// byte for byte what escaping that UTF-16 text with json::Put* gives. Code page
// 0 is the ANSI code page, 65001 UTF-8.
void AppendJsonDecoded(std::string &out, std::string_view bytes, int codePage);

// How a JSON string writes one character, for the writers of both forms. Beyond
// what JSON asks, DEL, the C1 controls and the bidirectional controls are written
// as escapes too: the string reads back the same, and JSON shown on a terminal
// neither drives it nor shows a name reordered.
namespace json {

// True for a character written as \uXXXX although JSON would take it as it is.
constexpr bool EscapedBeyondJson(char32_t c) {
    return c == 0x7F || (c >= 0x80 && com::IsControlChar(c)) || com::IsBidiControl(c);
}

// Writes 6 bytes: \uXXXX.
inline char *PutEscape(char *o, char16_t unit) {
    constexpr char kHex[] = "0123456789abcdef";
    *o++ = '\\';
    *o++ = 'u';
    for (int shift = 12; shift >= 0; shift -= 4)
        *o++ = kHex[(unit >> shift) & 0xF];
    return o;
}

// Writes at most 6 bytes for a character below U+0080.
inline char *PutAscii(char *o, unsigned char c) {
    const char *pair = nullptr;
    switch (c) {
    case '"':
        pair = "\\\"";
        break;
    case '\\':
        pair = "\\\\";
        break;
    case '\n':
        pair = "\\n";
        break;
    case '\r':
        pair = "\\r";
        break;
    case '\t':
        pair = "\\t";
        break;
    default:
        if (c < 0x20 || c == 0x7F) return PutEscape(o, c);
        *o++ = static_cast<char>(c);
        return o;
    }
    *o++ = pair[0];
    *o++ = pair[1];
    return o;
}

// Writes at most 4 bytes: the character's UTF-8.
inline char *PutUtf8(char *o, char32_t c) {
    if (c < 0x80) {
        *o++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *o++ = static_cast<char>(0xC0 | (c >> 6));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *o++ = static_cast<char>(0xE0 | (c >> 12));
        *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *o++ = static_cast<char>(0xF0 | (c >> 18));
        *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return o;
}

// Writes at most 6 bytes for a character of U+0080 and above: a surrogate alone
// (never one of a pair) and the characters above as escapes, the rest as UTF-8.
inline char *PutWide(char *o, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || EscapedBeyondJson(c))
        return PutEscape(o, static_cast<char16_t>(c));
    return PutUtf8(o, c);
}

} // namespace json
} // namespace qm::sys
