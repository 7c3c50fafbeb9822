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

// CR LF, a lone CR and a lone LF end a line; a last line without an end
// mark is a line; an empty text is one empty line. Eight bytes at a time
// where a word holds no end mark; one pass counts, one pass fills.
template <class OnLine> void ForEachLine(std::string_view bytes, OnLine onLine) {
    constexpr uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    auto hasByte = [](uint64_t w, uint64_t pattern) {
        const uint64_t x = w ^ pattern;
        return ((x - kOnes) & ~x & kHigh) != 0;
    };
    const char *const p = bytes.data();
    const size_t n = bytes.size();
    size_t k = 0, start = 0;
    uint64_t acc = 0;
    bool any = false;
    while (k < n) {
        while (k + 8 <= n) {
            uint64_t w;
            std::memcpy(&w, p + k, 8);
            if (hasByte(w, 0x0A * kOnes) || hasByte(w, 0x0D * kOnes)) break;
            acc |= w;
            k += 8;
        }
        const size_t stop = std::min(n, k + 8);
        for (; k < stop; ++k) {
            const unsigned char c = static_cast<unsigned char>(p[k]);
            if (c != '\r' && c != '\n') {
                acc |= c;
                continue;
            }
            onLine(start, k, (acc & kHigh) != 0);
            any = true;
            if (c == '\r' && k + 1 < n && p[k + 1] == '\n') ++k;
            start = k + 1;
            acc = 0;
            ++k;
            break;
        }
    }
    if (start < n || !any) onLine(start, n, (acc & kHigh) != 0);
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
    size_t bound = 0;
    for (size_t i = s; i <= e; ++i)
        bound += length(i) + 2;
    Text out(bound, u'\0');
    size_t used = 0;
    auto room = [&](size_t more) {
        if (used + more > out.size()) out.resize(used + more);
        return out.data() + used;
    };
    size_t i = s;
    while (i <= e) {
        if (IsAsciiLine(i)) {
            const std::string_view l = View(i);
            char16_t *o = room(l.size() + 2);
            for (size_t k = 0; k < l.size(); ++k)
                o[k] = static_cast<unsigned char>(l[k]);
            o[l.size()] = u'\r';
            o[l.size() + 1] = u'\n';
            used += l.size() + 2;
            ++i;
            continue;
        }
        // A run of lines with other characters is decoded in one call;
        // the line ends between them are decoded along.
        size_t j = i;
        bool crlfOnly = true;
        while (j < e && !IsAsciiLine(j + 1)) {
            crlfOnly = crlfOnly && Gap(j) == "\r\n";
            ++j;
        }
        const size_t b = lines_[i].begin, f = lines_[j].begin + length(j);
        const Text decoded = Decode(bytes_.substr(b, f - b), codePage_);
        if (crlfOnly) {
            char16_t *o = room(decoded.size() + 2);
            std::copy(decoded.begin(), decoded.end(), o);
            used += decoded.size();
        } else {
            // Each end mark inside the run becomes CR LF.
            char16_t *o = room(2 * decoded.size() + 2);
            size_t k = 0;
            for (size_t d = 0; d < decoded.size(); ++d) {
                const char16_t c = decoded[d];
                if (c == u'\r' || c == u'\n') {
                    if (c == u'\r' && d + 1 < decoded.size() && decoded[d + 1] == u'\n') ++d;
                    o[k++] = u'\r';
                    o[k++] = u'\n';
                } else {
                    o[k++] = c;
                }
            }
            used += k;
        }
        char16_t *o = room(2);
        o[0] = u'\r';
        o[1] = u'\n';
        used += 2;
        i = j + 1;
    }
    out.resize(used);
    return out;
}

void ByteLines::Split() {
    size_t count = 0;
    ForEachLine(bytes_, [&](size_t, size_t, bool) { ++count; });
    lines_.reserve(count);
    ForEachLine(bytes_, [&](size_t b, size_t e, bool nonAscii) { Push(b, e, nonAscii); });
}

} // namespace qm::sys
