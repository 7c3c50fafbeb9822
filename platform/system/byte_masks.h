#pragma once
// The line cursor's 64-byte steps: the line ends and one letter among 64 bytes
// of a text as bit masks. The line rules are those of SplitLines: a
// line ends at an LF, at the LF of a CR LF, or at a lone CR.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/com/fold.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qm::sys::bytes64 {

struct Masks {
    uint64_t cr = 0, lf = 0, letter = 0;
};

// The CRs and LFs among the 64 bytes at `p`, all of which are there, and with
// kLetter the bytes equal to `first` (lower case) with their ASCII letters
// folded to lower case.
template <bool kLetter>
[[gnu::always_inline]] inline Masks MarksAt(const char *p, char first = 0) noexcept {
    Masks m;
    // Only an ASCII letter has a second form, one bit apart.
    const char fold = first >= 'a' && first <= 'z' ? 0x20 : 0;
#ifdef __SSE2__
    const __m128i crs = _mm_set1_epi8('\r'), lfs = _mm_set1_epi8('\n');
    const __m128i firsts = _mm_set1_epi8(first), folds = _mm_set1_epi8(fold);
    const auto *q = reinterpret_cast<const __m128i *>(p);
    const __m128i w[4] = {_mm_loadu_si128(q), _mm_loadu_si128(q + 1), _mm_loadu_si128(q + 2),
                          _mm_loadu_si128(q + 3)};
    auto gather = [&w](auto test) {
        return uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(test(w[0])))} |
               uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(test(w[1])))} << 16 |
               uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(test(w[2])))} << 32 |
               uint64_t{static_cast<uint16_t>(_mm_movemask_epi8(test(w[3])))} << 48;
    };
    m.cr = gather([&](__m128i v) { return _mm_cmpeq_epi8(v, crs); });
    m.lf = gather([&](__m128i v) { return _mm_cmpeq_epi8(v, lfs); });
    if constexpr (kLetter)
        m.letter =
            gather([&](__m128i v) { return _mm_cmpeq_epi8(_mm_or_si128(v, folds), firsts); });
#else
    for (size_t i = 0; i < 64; ++i) {
        const char c = p[i];
        const uint64_t bit = uint64_t{1} << i;
        if (c == '\r') m.cr |= bit;
        if (c == '\n') m.lf |= bit;
        if (kLetter && static_cast<char>(c | fold) == first) m.letter |= bit;
    }
#endif
    return m;
}

// Bit i set where a line of the n bytes at p ends at byte at+i, given the CRs
// and LFs there; `lone` is set when a lone CR or LF is among them. Depends on
// the bytes alone, so the 64 bytes may start anywhere.
[[gnu::always_inline]] inline uint64_t Ends(const char *p, size_t n, size_t at, uint64_t cr,
                                            uint64_t lf, bool &lone) noexcept {
    // A CR whose LF opens the next 64 bytes is no lone CR, nor an LF after
    // the CR that closes the 64 bytes before.
    const uint64_t lfAfter = at + 64 < n && p[at + 64] == '\n' ? uint64_t{1} << 63 : 0;
    const uint64_t crBefore = at > 0 && p[at - 1] == '\r' ? 1 : 0;
    const uint64_t loneCr = cr & ~((lf >> 1) | lfAfter);
    const uint64_t loneLf = lf & ~((cr << 1) | crBefore);
    if (loneCr | loneLf) lone = true;
    return lf | loneCr;
}

// Whether a line ends at byte j of the n bytes at p.
inline bool EndAt(const char *p, size_t n, size_t j) noexcept {
    return p[j] == '\n' || (p[j] == '\r' && (j + 1 == n || p[j + 1] != '\n'));
}

inline bool IsBlank(char c) noexcept {
    return c == ' ' || c == '\t';
}

// Whether the n bytes at p hold `keyword` at `at`, each byte's ASCII letters
// folded to lower case (`keyword` is lower case).
inline bool KeywordAt(const char *p, size_t n, size_t at, std::string_view keyword) noexcept {
    return com::StartsWithLower(std::string_view(p + at, n - at), keyword);
}

// The bits set (without the POPCNT instruction, which x86-64 may lack).
inline size_t Count(uint64_t x) noexcept {
    x -= (x >> 1) & 0x5555555555555555u;
    x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<size_t>((x * 0x0101010101010101u) >> 56);
}

} // namespace qm::sys::bytes64
