/*
 * Indexes the lines of a byte text in place and turns them into UTF-16 when asked. ByteLines walks
 * its text with ByteLineCursor while it is constructed, and from then on Line and Join work from
 * the stored offsets. The index holds a view, so the bytes must outlive it. Joined text goes
 * through DecodeLines, which writes lone CR or LF marks as CR LF and ends the last line the same
 * way.
 */
#include "platform/system/byte_lines.h"

#include <algorithm>
#include <cstring>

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
    // Needs s <= e < size(). The end mark of line e stays out of the slice, since DecodeLines adds
    // its own CR LF.
    const size_t b = lines_[s].begin, f = lines_[e].begin + length(e);
    return DecodeLines(bytes_.substr(b, f - b), codePage_);
}

void ByteLines::Split() {
    ByteLineCursor::Line line;
    size_t count = 0;
    for (ByteLineCursor c(bytes_); c.Next(line);)
        ++count;
    // The first walk is there to count, so that the index is allocated once at its final size.
    lines_.reserve(count);
    for (ByteLineCursor c(bytes_); c.Next(line);) {
        bool nonAscii = false;
        for (size_t k = line.begin; k < line.end && !nonAscii; ++k)
            nonAscii = static_cast<unsigned char>(bytes_[k]) >= 0x80;
        Push(line.begin, line.end, nonAscii);
    }
}

// EndsAt calls this for the rest of a text, fewer than 64 bytes; a shift by 64 would be undefined.
void ByteLineCursor::TailMarks(const char *p, size_t count, uint64_t &cr, uint64_t &lf) noexcept {
    for (size_t i = 0; i < count; ++i) {
        if (p[i] == '\r') cr |= uint64_t{1} << i;
        if (p[i] == '\n') lf |= uint64_t{1} << i;
    }
}

com::Text DecodeCrLfLines(std::string_view lines, int codePage) {
    Text out;
    out.reserve(lines.size() + 2);
    DecodeAppend(lines, codePage, out); // CR LF decodes as itself
    out += u"\r\n";
    return out;
}

// In "a\r\nb\nc\r" the LF at 4 has no CR before it and the CR at 6 is the last byte, so the answer
// is 2.
size_t CountLoneLineEnds(std::string_view lines) noexcept {
    const char *const p = lines.data();
    const size_t n = lines.size();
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
    return lone;
}

com::Text DecodeLines(std::string_view lines, int codePage) {
    // A lone CR or LF becomes two characters; nothing else gives more than its bytes.
    const size_t lone = CountLoneLineEnds(lines);
    Text out;
    // "a\nb" reserves 3 + 1 + 2 = 6, just what a, CR LF, b, CR LF takes.
    out.reserve(lines.size() + lone + 2);
    ForEachCrLfPiece(
        lines, lone != 0, [&](std::string_view piece) { DecodeAppend(piece, codePage, out); },
        [&] { out += u"\r\n"; });
    out += u"\r\n";
    return out;
}

} // namespace qm::sys
