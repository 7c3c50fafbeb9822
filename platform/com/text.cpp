#include "platform/com/text.h"

namespace qm::com {

Text FromUtf8(std::string_view s) {
    Text out;
    out.reserve(s.size());
    size_t i = 0;
    const size_t n = s.size();
    auto byteAt = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    auto cont = [&](size_t k) { return k < n && (byteAt(k) & 0xC0) == 0x80; };
    while (i < n) {
        unsigned char c = byteAt(i);
        char32_t cp;
        size_t len;
        if (c < 0x80) {
            cp = c, len = 1;
        } else if (c >= 0xC2 && c < 0xE0 && cont(i + 1)) {
            cp = ((c & 0x1F) << 6) | (byteAt(i + 1) & 0x3F), len = 2;
        } else if (c >= 0xE0 && c < 0xF0 && cont(i + 1) && cont(i + 2)) {
            cp = ((c & 0x0F) << 12) | ((byteAt(i + 1) & 0x3F) << 6) | (byteAt(i + 2) & 0x3F),
            len = 3;
            if (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000)) cp = 0xFFFD, len = 1;
        } else if (c >= 0xF0 && c < 0xF5 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
            cp = ((c & 0x07) << 18) | ((byteAt(i + 1) & 0x3F) << 12) |
                 ((byteAt(i + 2) & 0x3F) << 6) | (byteAt(i + 3) & 0x3F);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD, len = 1;
        } else {
            cp = 0xFFFD, len = 1; // a stray byte: one replacement, go on with the next
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

namespace {

// The code point at t[i] and how many units it takes; a lone surrogate is U+FFFD.
char32_t CodePointAt(TextView t, size_t i, size_t &units) {
    char32_t cp = t[i];
    units = 1;
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < t.size() && t[i + 1] >= 0xDC00 &&
        t[i + 1] < 0xE000) {
        units = 2;
        return 0x10000 + ((cp - 0xD800) << 10) + (t[i + 1] - 0xDC00);
    }
    return cp >= 0xD800 && cp < 0xE000 ? 0xFFFD : cp;
}

size_t Utf8Bytes(char32_t cp) {
    return cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
}

} // namespace

size_t Utf8Length(TextView t) noexcept {
    size_t n = 0;
    for (size_t i = 0, units; i < t.size(); i += units) {
        if (t[i] < 0x80) {
            ++n;
            units = 1;
        } else {
            n += Utf8Bytes(CodePointAt(t, i, units));
        }
    }
    return n;
}

std::string ToUtf8(TextView t) {
    // Sized once and written in place: names and paths are mostly ASCII, and
    // growing the string byte by byte showed in every path's encoding.
    std::string out(Utf8Length(t), '\0');
    char *o = out.data();
    for (size_t i = 0, units; i < t.size(); i += units) {
        if (t[i] < 0x80) {
            *o++ = static_cast<char>(t[i]);
            units = 1;
            continue;
        }
        const char32_t cp = CodePointAt(t, i, units);
        if (cp < 0x800) {
            *o++ = static_cast<char>(0xC0 | (cp >> 6));
        } else if (cp < 0x10000) {
            *o++ = static_cast<char>(0xE0 | (cp >> 12));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        } else {
            *o++ = static_cast<char>(0xF0 | (cp >> 18));
            *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        }
        *o++ = static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

Text FillPattern(TextView pattern, const TextView *args, size_t count) {
    Text out;
    out.reserve(pattern.size());
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' &&
            pattern[i + 1] <= u'9') {
            const size_t n = pattern[i + 1] - u'1';
            if (n < count) {
                out += args[n];
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

} // namespace qm::com
