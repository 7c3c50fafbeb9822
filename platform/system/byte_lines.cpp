#include "platform/system/byte_lines.h"

#include <algorithm>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/system/codepage.h"

namespace qm::sys {
namespace {

using com::Text;

void AppendWidened(Text &out, std::string_view ascii) {
    const size_t at = out.size();
    out.resize(at + ascii.size());
    char16_t *d = out.data() + at;
    for (size_t i = 0; i < ascii.size(); ++i)
        d[i] = static_cast<unsigned char>(ascii[i]);
}

} // namespace

ByteLines::ByteLines(std::string_view bytes, int codePage) : bytes_(bytes), codePage_(codePage) {
    Split();
}

com::Text ByteLines::Line(size_t i) const {
    const std::string_view l = View(i);
    if (IsAsciiLine(i)) {
        Text t;
        AppendWidened(t, l);
        return t;
    }
    return Decode(l, codePage_);
}

com::Text ByteLines::Join(size_t s, size_t e) const {
    const size_t b = lines_[s].begin, f = lines_[e].begin + length(e);
    return DecodeLines(bytes_.substr(b, f - b), codePage_);
}

void ByteLines::Split() {
    ByteLineCursor::Line line;
    size_t count = 0;
    for (ByteLineCursor c(bytes_); c.Next(line);)
        ++count;
    lines_.reserve(count);
    for (ByteLineCursor c(bytes_); c.Next(line);) {
        bool nonAscii = false;
        for (size_t k = line.begin; k < line.end && !nonAscii; ++k)
            nonAscii = static_cast<unsigned char>(bytes_[k]) >= 0x80;
        Push(line.begin, line.end, nonAscii);
    }
}

namespace {

// The first CR or LF at or after k, or n.
size_t NextMark(const char *p, size_t k, size_t n) noexcept {
#ifdef __SSE2__
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; k + 16 <= n; k += 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k));
        const int mask =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(w, cr), _mm_cmpeq_epi8(w, lf)));
        if (mask) return k + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    }
#endif
    while (k < n && p[k] != '\r' && p[k] != '\n')
        ++k;
    return k;
}

} // namespace

// CR LF, a lone CR and a lone LF end a line; a last line without an end mark
// is a line; an empty text is one empty line.
bool ByteLineCursor::Next(Line &line) noexcept {
    const char *const p = bytes_.data();
    const size_t n = bytes_.size();
    if (pos_ >= n) {
        // After a last end mark (or the end of a last line) there is no further line.
        if (any_) return false;
        any_ = true;
        line = {n, n};
        pos_ = n + 1;
        return true;
    }
    size_t k = NextMark(p, pos_, n);
    line = {pos_, k};
    any_ = true;
    if (k == n) {
        pos_ = n + 1; // a last line without an end mark
        return true;
    }
    if (p[k] == '\r' && k + 1 < n && p[k + 1] == '\n')
        ++k;
    else
        lone_ = true;
    pos_ = k + 1;
    return true;
}

com::Text DecodeCrLfLines(std::string_view lines, int codePage) {
    Text out;
    out.reserve(lines.size() + 2);
    DecodeAppend(lines, codePage, out); // CR LF decodes as itself
    out += u"\r\n";
    return out;
}

com::Text DecodeLines(std::string_view lines, int codePage) {
    const char *const p = lines.data();
    const size_t n = lines.size();
    // A lone CR or LF becomes two characters; nothing else gives more than its bytes.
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
    Text out;
    out.reserve(n + lone + 2);
    if (lone == 0) {
        DecodeAppend(lines, codePage, out); // CR LF decodes as itself
    } else {
        ByteLineCursor cursor(lines);
        ByteLineCursor::Line line;
        bool first = true;
        while (cursor.Next(line)) {
            if (!first) out += u"\r\n";
            first = false;
            DecodeAppend(lines.substr(line.begin, line.end - line.begin), codePage, out);
        }
        // A text that ends with an end mark has an empty last line.
        const char last = lines.back();
        if (last == '\r' || last == '\n') out += u"\r\n";
    }
    out += u"\r\n";
    return out;
}

} // namespace qm::sys
