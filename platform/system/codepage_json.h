#pragma once
// Text of a code page decoded straight into a JSON string's UTF-8, without the
// UTF-16 text between: for writers of large texts (qmdump's JSON) that would
// otherwise decode, convert and escape every character in three passes.

#include <string>
#include <string_view>

namespace qm::sys {

// Appends the body of a JSON string (no quotes) for Decode(bytes, codePage):
// byte for byte what escaping that UTF-16 text with json::Put* gives. Code page
// 0 is the ANSI code page, 65001 UTF-8.
void AppendJsonDecoded(std::string &out, std::string_view bytes, int codePage);

// How a JSON string writes one character, for the writers of both forms.
namespace json {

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
        if (c < 0x20) return PutEscape(o, c);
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

} // namespace json
} // namespace qm::sys
