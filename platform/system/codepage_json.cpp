#include "platform/system/codepage_json.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/system/codepage.h"
#include "platform/system/codepage_table.h"

namespace qm::sys {
namespace {

constexpr int kUtf8 = 65001;
constexpr char32_t kReplacement = 0xFFFD;
constexpr size_t kLongestItem = 6; // \u00XX, for one byte in
constexpr size_t kOvershoot = 16;  // a plain run is copied 16 bytes at a time

using Byte = unsigned char;

// The output: `out` is kept with room for the rest of the input at one byte a
// byte (what plain ASCII writes) and the 16 a copy may overshoot. A character
// that writes more than it reads asks for room first; the room is made without
// zero-filling much more than is then written. The cursor is the caller's local,
// which the compiler keeps in a register (stores through it may alias memory).
class Sink {
public:
    Sink(std::string &out, size_t in) : out_(out) {
        const size_t at = out_.size();
        out_.resize(at + in + in / 4 + kOvershoot + kLongestItem);
        start_ = out_.data() + at;
        limit_ = out_.data() + out_.size();
    }
    char *start() const { return start_; }
    // Before a character: room for `rest` more bytes in and the longest item.
    void Room(char *&o, size_t rest) {
        if (static_cast<size_t>(limit_ - o) >= rest + kOvershoot + kLongestItem) return;
        const size_t used = static_cast<size_t>(o - out_.data());
        out_.resize(used + rest + rest / 2 + kOvershoot + kLongestItem + 64);
        o = out_.data() + used;
        limit_ = out_.data() + out_.size();
    }
    void Done(const char *o) { out_.resize(static_cast<size_t>(o - out_.data())); }

private:
    std::string &out_;
    char *start_ = nullptr;
    char *limit_ = nullptr;
};

// True for a byte that JSON writes as itself and that stands for itself in an
// ASCII-same code page.
inline bool Plain(Byte b) {
    return b >= 0x20 && b < 0x7F && b != '"' && b != '\\';
}

// Copies the run of plain bytes at p; returns where it stops.
inline const Byte *CopyPlain(const Byte *p, const Byte *stop, char *&o) {
#ifdef __SSE2__
    const __m128i space = _mm_set1_epi8(0x20), quote = _mm_set1_epi8('"'),
                  backslash = _mm_set1_epi8('\\'), del = _mm_set1_epi8(0x7F);
    while (stop - p >= 16) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(o), w);
        // As signed bytes, 0x80 and above are below 0x20 too.
        const __m128i special =
            _mm_or_si128(_mm_or_si128(_mm_cmplt_epi8(w, space), _mm_cmpeq_epi8(w, del)),
                         _mm_or_si128(_mm_cmpeq_epi8(w, quote), _mm_cmpeq_epi8(w, backslash)));
        const int mask = _mm_movemask_epi8(special);
        if (mask) {
            const int k = __builtin_ctz(static_cast<unsigned>(mask));
            o += k;
            return p + k;
        }
        o += 16;
        p += 16;
    }
#endif
    while (p < stop && Plain(*p))
        *o++ = static_cast<char>(*p++);
    return p;
}

// One decoded character as JSON writes its UTF-16: a unit that is a surrogate
// here stands alone (no page's table gives one, iconv refuses them) and is escaped.
inline char *PutChar(char *o, char32_t c) {
    if (c < 0x80) return json::PutAscii(o, static_cast<Byte>(c));
    return json::PutWide(o, c);
}

// CR LF as one step: module lines end in it.
inline bool PutCrLf(const Byte *&p, const Byte *stop, char *&o) {
    if (*p != '\r' || stop - p < 2 || p[1] != '\n') return false;
    std::memcpy(o, "\\r\\n", 4);
    o += 4;
    p += 2;
    return true;
}

// A page's characters as the UTF-8 that JSON writes for them, ready to store: the
// bytes in order from the lowest, their count in the top byte; 0 where the writer
// must look closer (ASCII, which may need an escape; a surrogate or another
// character written as an escape; a character beyond the BMP; no character).
// Made at the first JSON of the page.
struct Utf8Page {
    std::array<uint32_t, 256> single{};
    std::vector<std::array<uint32_t, 256>> trails;
};

uint32_t Ready(uint32_t c) {
    if (c < 0x80 || c >= 0x10000 || (c >= 0xD800 && c <= 0xDFFF) || json::EscapedBeyondJson(c))
        return 0;
    char b[4] = {};
    const size_t n = static_cast<size_t>(json::PutUtf8(b, c) - b);
    return static_cast<uint32_t>(static_cast<Byte>(b[0])) |
           static_cast<uint32_t>(static_cast<Byte>(b[1])) << 8 |
           static_cast<uint32_t>(static_cast<Byte>(b[2])) << 16 | static_cast<uint32_t>(n) << 24;
}

const Utf8Page &Utf8PageOf(const cp::DecodeView &t) {
    thread_local const cp::DecodeView *lastView = nullptr;
    thread_local const Utf8Page *last = nullptr;
    if (&t == lastView) return *last;
    static std::mutex lock;
    static std::map<const cp::DecodeView *, std::unique_ptr<Utf8Page>> pages;
    std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<Utf8Page> &page = pages[&t];
    if (!page) {
        page = std::make_unique<Utf8Page>();
        for (unsigned b = 0; b < 256; ++b)
            page->single[b] = t.single[b] == cp::kLead ? 0 : Ready(t.single[b]);
        page->trails.resize(t.trailCount);
        for (size_t k = 0; k < t.trailCount; ++k)
            for (unsigned b = 0; b < 256; ++b)
                page->trails[k][b] = t.trails[k][b] == cp::kInvalid ? 0 : Ready(t.trails[k][b]);
    }
    lastView = &t;
    last = page.get();
    return *last;
}

// Stores the 4 bytes of a ready entry and moves on by its count.
inline char *PutReady(char *o, uint32_t ready) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(o, &ready, 4);
    } else {
        o[0] = static_cast<char>(ready & 0xFF);
        o[1] = static_cast<char>((ready >> 8) & 0xFF);
        o[2] = static_cast<char>((ready >> 16) & 0xFF);
    }
    return o + (ready >> 24);
}

// As DecodeWith in codepage.cpp: a byte that starts no character, or a lead
// byte without a valid trail, is one U+FFFD and decoding goes on at the next byte.
char *AppendTable(Sink &s, char *o, const Byte *p, const Byte *stop, const cp::DecodeView &t,
                  bool asciiSame) {
    const Utf8Page &ready = Utf8PageOf(t);
    while (p < stop) {
        if (asciiSame) {
            p = CopyPlain(p, stop, o);
            if (p == stop) break;
        }
        // The characters up to the next plain run.
        do {
            s.Room(o, static_cast<size_t>(stop - p));
            const uint32_t c = t.single[*p];
            if (c == cp::kLead && p + 1 < stop) {
                const uint16_t row = t.leadIndex[*p];
                if (const uint32_t r = ready.trails[row][p[1]]) {
                    o = PutReady(o, r);
                    p += 2;
                    continue;
                }
                const uint32_t pair = t.trails[row][p[1]];
                if (pair != cp::kInvalid) {
                    o = PutChar(o, pair);
                    p += 2;
                    continue;
                }
            } else if (const uint32_t r = ready.single[*p]) {
                o = PutReady(o, r);
                ++p;
                continue;
            } else if (asciiSame && PutCrLf(p, stop, o)) {
                continue;
            } else if (c < 0x110000) {
                o = PutChar(o, c);
                ++p;
                continue;
            }
            o = json::PutUtf8(o, kReplacement);
            ++p;
        } while (p < stop && !(asciiSame && Plain(*p)));
    }
    return o;
}

bool Continuation(const Byte *p, const Byte *stop) {
    return p < stop && (*p & 0xC0) == 0x80;
}

// The length of the well-formed UTF-8 character at p, or 0, by the rules of
// com::FromUtf8 (which gives one U+FFFD for a byte that starts none).
size_t Utf8Length(const Byte *p, const Byte *stop) {
    const Byte c = *p;
    if (c >= 0xC2 && c < 0xE0) return Continuation(p + 1, stop) ? 2 : 0;
    if (c >= 0xE0 && c < 0xF0) {
        if (!Continuation(p + 1, stop) || !Continuation(p + 2, stop)) return 0;
        const uint32_t cp = ((c & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
        return cp < 0x800 || (cp >= 0xD800 && cp < 0xE000) ? 0 : 3;
    }
    if (c >= 0xF0 && c < 0xF5) {
        if (!Continuation(p + 1, stop) || !Continuation(p + 2, stop) || !Continuation(p + 3, stop))
            return 0;
        const uint32_t cp =
            ((c & 0x07u) << 18) | ((p[1] & 0x3Fu) << 12) | ((p[2] & 0x3Fu) << 6) | (p[3] & 0x3Fu);
        return cp < 0x10000 || cp > 0x10FFFF ? 0 : 4;
    }
    return 0;
}

// A well-formed character is its own bytes again; anything else one U+FFFD.
char *AppendUtf8(Sink &s, char *o, const Byte *p, const Byte *stop) {
    while (p < stop) {
        p = CopyPlain(p, stop, o);
        if (p == stop) break;
        do {
            s.Room(o, static_cast<size_t>(stop - p));
            if (PutCrLf(p, stop, o)) continue;
            if (*p < 0x80) {
                o = json::PutAscii(o, *p++);
                continue;
            }
            const size_t len = Utf8Length(p, stop);
            if (len == 0) {
                o = json::PutUtf8(o, kReplacement);
                ++p;
                continue;
            }
            // The C1 controls start with C2, the bidirectional controls with D8 or E2.
            if (*p == 0xC2 || *p == 0xD8 || *p == 0xE2) {
                const char32_t c =
                    len == 2 ? ((*p & 0x1Fu) << 6) | (p[1] & 0x3Fu)
                             : ((*p & 0x0Fu) << 12) | ((p[1] & 0x3Fu) << 6) | (p[2] & 0x3Fu);
                if (json::EscapedBeyondJson(c)) {
                    o = json::PutEscape(o, static_cast<char16_t>(c));
                    p += len;
                    continue;
                }
            }
            std::memcpy(o, p, len);
            o += len;
            p += len;
        } while (p < stop && !Plain(*p));
    }
    return o;
}

// A page iconv does not know is Latin-1, as in Decode.
char *AppendLatin1(Sink &s, char *o, const Byte *p, const Byte *stop) {
    while (p < stop) {
        p = CopyPlain(p, stop, o);
        if (p == stop) break;
        s.Room(o, static_cast<size_t>(stop - p));
        o = PutChar(o, *p++);
    }
    return o;
}

} // namespace

void AppendJsonDecoded(std::string &out, std::string_view bytes, int codePage) {
    if (codePage == 0) codePage = AnsiCodePage();
    const auto *p = reinterpret_cast<const Byte *>(bytes.data());
    const Byte *const stop = p + bytes.size();
    Sink s(out, bytes.size());
    char *o = s.start();
    bool asciiSame = false;
    if (codePage == kUtf8)
        o = AppendUtf8(s, o, p, stop);
    else if (const cp::DecodeView *t = cp::DecodingOf(codePage, asciiSame))
        o = AppendTable(s, o, p, stop, *t, asciiSame);
    else
        o = AppendLatin1(s, o, p, stop);
    s.Done(o);
}

} // namespace qm::sys
