/*
 * Decides for one file whether its bytes are Unicode or in the ANSI code page given, then turns
 * them into lines of text. DetectSource looks at the byte-order marks first and falls back on
 * IsUtf8WithNonAscii, which checks the byte patterns. DecodeSourceLines passes that answer to
 * DecodeEachLine, which splits before it decodes. Nothing is kept between calls.
 */
#include "platform/system/source_text.h"

#include <cstdint>

#include "platform/com/text.h"
#include "platform/system/byte_pass.h"
#include "platform/system/codepage.h"
#include "platform/system/lines.h"

namespace qm::sys {
namespace {

constexpr int kUtf8 = 65001;

bool StartsWith(std::string_view s, std::string_view head) {
    return s.size() >= head.size() && s.substr(0, head.size()) == head;
}

std::string Utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    com::Text text;
    text.reserve(bytes.size() / 2);
    // Takes two bytes per unit, so a lone last byte of an odd length is left out. A file FE FF 00
    // 41 reaches here as 00 41 with bigEndian set and gives U+0041.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        text.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
    }
    return com::ToUtf8(text);
}

} // namespace

bool IsUtf8WithNonAscii(std::string_view bytes) {
    // Runs of ASCII are passed over many bytes at a time; only what is not ASCII
    // is read byte by byte. A file that is all ASCII is not UTF-8 with non-ASCII.
    const size_t ascii = AsciiPrefix(bytes.data(), bytes.size());
    if (ascii == bytes.size()) return false;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data()) + ascii;
    const unsigned char *const end =
        reinterpret_cast<const unsigned char *>(bytes.data()) + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            p += AsciiPrefix(reinterpret_cast<const char *>(p), static_cast<size_t>(end - p));
            continue;
        }
        // n counts the bytes that must follow the lead byte, min is the smallest code point that
        // needs this length, cp gathers the bits. For C3 A9, n is 1 and cp starts as 3, then
        // becomes (3 << 6) | 0x29 = 0xE9.
        size_t n;
        uint32_t min, cp;
        if ((c & 0xE0) == 0xC0) {
            n = 1, min = 0x80, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, min = 0x800, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, min = 0x10000, cp = c & 0x07;
        } else {
            return false;
        }
        if (static_cast<size_t>(end - p) <= n) return false;
        for (size_t k = 1; k <= n; ++k) {
            if ((p[k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[k] & 0x3F);
        }
        // Without the test against min, C0 80 would pass as U+0000 written in two bytes.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return false;
        p += n + 1;
    }
    return true;
}

SourceText DetectSource(std::string_view file, int ansiCodePage) {
    SourceText s;
    if (StartsWith(file, "\xEF\xBB\xBF")) {
        s.codePage = kUtf8;
        s.markLength = 3;
    } else if (StartsWith(file, "\xFF\xFE") || StartsWith(file, "\xFE\xFF")) {
        s.codePage = kUtf8;
        // markLength stays 0 here: Bytes answers the converted copy, from which the mark is
        // already cut.
        s.utf8 = Utf16ToUtf8(file.substr(2), file[0] == '\xFE');
    } else {
        s.codePage = IsUtf8WithNonAscii(file) ? kUtf8 : ansiCodePage;
    }
    return s;
}

std::vector<com::Text> DecodeEachLine(std::string_view bytes, int codePage) {
    const std::vector<std::string_view> views = SplitLines(bytes);
    std::vector<com::Text> lines;
    lines.reserve(views.size());
    for (std::string_view line : views)
        lines.push_back(Decode(line, codePage));
    return lines;
}

std::vector<com::Text> DecodeSourceLines(std::string_view file, int ansiCodePage) {
    const SourceText detected = DetectSource(file, ansiCodePage);
    // detected must live through this call, since for a UTF-16 file the bytes are a view into its
    // own utf8 string.
    return DecodeEachLine(detected.Bytes(file), detected.codePage);
}

bool ReadInPlace(std::string_view file, int ansiCodePage) {
    if (StartsWith(file, "\xFF\xFE") || StartsWith(file, "\xFE\xFF")) return false;
    return StartsWith(file, "\xEF\xBB\xBF") || AsciiTransparent(ansiCodePage);
}

} // namespace qm::sys
