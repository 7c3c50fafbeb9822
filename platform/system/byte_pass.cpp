/*
 * Passes over lines and measures ASCII prefixes with the fastest form the running processor
 * supports. The pass body is included twice, once in `base` and once in `avx2`, each time after
 * that namespace's own MarksAt and Count. Forms lists the usable results, slowest first, and the
 * public functions take the last one on their first call and keep it.
 */
#include "platform/system/byte_pass.h"

#include <bit>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/system/byte_masks.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QM_PASS_AVX2 1
#endif

namespace qm::sys {
namespace {

// Every x86-64 has SSE2.
namespace base {
inline bytes64::Masks MarksAt(const char *p, char first) noexcept {
    return bytes64::MarksAt<true>(p, first);
}
inline size_t Count(uint64_t x) noexcept {
    return bytes64::Count(x);
}
#include "platform/system/byte_pass_body.inc"

size_t AsciiPrefix(const char *p, size_t n) noexcept {
    size_t i = 0;
#ifdef __SSE2__
    for (; i + 16 <= n; i += 16) {
        // Bit i is the top bit of byte i, so the lowest set bit marks the first byte that is not
        // ASCII: with 0x80 at offset 18, the second step gives bit 2 and the answer 16 + 2.
        const auto high = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i))));
        if (high != 0) return i + static_cast<size_t>(std::countr_zero(high));
    }
#else
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        // Only leaves the loop; the byte loop below finds the exact place, so the machine's byte
        // order does not matter.
        if (w & 0x8080808080808080u) break;
    }
#endif
    while (i < n && static_cast<unsigned char>(p[i]) < 0x80)
        ++i;
    return i;
}
} // namespace base

#ifdef QM_PASS_AVX2
// AVX2 takes the 64 bytes in two loads and each mask in two steps, and counts
// bits in one instruction. Only what is written between these lines is built
// for it; all of it stays inside this file.
#ifdef __clang__
#pragma clang attribute push(__attribute__((target("avx2,popcnt,bmi"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,popcnt,bmi")
#endif
namespace avx2 {
inline bytes64::Masks MarksAt(const char *p, char first) noexcept {
    // Folding must be off when `first` is no letter: '_' (0x5F) with 0x20 set is 0x7F and would
    // never match.
    const char fold = first >= 'a' && first <= 'z' ? 0x20 : 0;
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + 32));
    auto gather = [&](auto test) {
        // The cast to 32 bits unsigned comes first because movemask returns an int: a hit in byte
        // 31 would otherwise spread its sign over the upper half.
        return uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(test(lo)))} |
               uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(test(hi)))} << 32;
    };
    const __m256i crs = _mm256_set1_epi8('\r'), lfs = _mm256_set1_epi8('\n');
    const __m256i firsts = _mm256_set1_epi8(first), folds = _mm256_set1_epi8(fold);
    bytes64::Masks m;
    m.cr = gather([&](__m256i v) { return _mm256_cmpeq_epi8(v, crs); });
    m.lf = gather([&](__m256i v) { return _mm256_cmpeq_epi8(v, lfs); });
    m.letter =
        gather([&](__m256i v) { return _mm256_cmpeq_epi8(_mm256_or_si256(v, folds), firsts); });
    return m;
}
inline size_t Count(uint64_t x) noexcept {
    return static_cast<size_t>(__builtin_popcountll(x));
}
#include "platform/system/byte_pass_body.inc"

size_t AsciiPrefix(const char *p, size_t n) noexcept {
    size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i));
        const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p + i + 32));
        // One test covers both halves; the separate masks are needed only in the block where the
        // scan ends.
        if (_mm256_movemask_epi8(_mm256_or_si256(lo, hi)) == 0) continue;
        const uint64_t high = uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(lo))} |
                              uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(hi))} << 32;
        return i + static_cast<size_t>(std::countr_zero(high));
    }
    // Fewer than 64 bytes are left, and the count from there is added to the i already passed.
    return i + base::AsciiPrefix(p + i, n - i);
}
} // namespace avx2
#ifdef __clang__
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

// Slot 0 runs on any processor this is built for; slots from `count` on stay null and must not be
// called.
struct Forms {
    PassFn all[2] = {base::Pass, nullptr};
    AsciiFn ascii[2] = {base::AsciiPrefix, nullptr};
    size_t count = 1;
    Forms() noexcept {
#ifdef QM_PASS_AVX2
        __builtin_cpu_init();
        // All three are required, since the compiler may use any of them throughout `avx2`.
        if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt") &&
            __builtin_cpu_supports("bmi")) {
            all[count] = avx2::Pass;
            // Both tables share `count`, so it moves on only after the second is filled.
            ascii[count++] = avx2::AsciiPrefix;
        }
#endif
    }
};

const Forms &Built() noexcept {
    // Built on first use, so callers in other static initializers find it ready, and concurrent
    // first calls build it once.
    static const Forms forms;
    return forms;
}

} // namespace

PassStop PassLines(const char *p, size_t n, size_t pos, std::string_view keyword,
                   bool &lone) noexcept {
    static const PassFn pass = Built().all[Built().count - 1]; // the last runs fastest
    return pass(p, n, pos, keyword, lone);
}

std::span<const PassFn> PassForms() noexcept {
    // The span views the static table, so it stays valid after the call.
    return {Built().all, Built().count};
}

size_t AsciiPrefix(const char *p, size_t n) noexcept {
    static const AsciiFn ascii = Built().ascii[Built().count - 1];
    return ascii(p, n);
}

std::span<const AsciiFn> AsciiForms() noexcept {
    return {Built().ascii, Built().count};
}

} // namespace qm::sys
