#pragma once
// Lines as bytes of a file, for the module scanner's fast path; decoding
// happens only for the text that is asked for. Relies on ASCII bytes standing
// for themselves in the code page and never occurring inside a multi-byte
// character at a line's start, and CR and LF never occurring inside one. The
// line rules are those of SplitLines, kept here in a compact index (8 bytes a
// line, sized exactly) that also knows which lines are plain ASCII.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/com/text.h"

namespace qm::sys {

// The lines of `bytes` one after another by the rules of SplitLines, without
// an index: each as its offsets into the bytes. The line ends are found 64
// bytes at a time and taken one by one from a bit mask, so a line costs a few
// instructions however long it is; Next is inline for the scanner's loop.
class ByteLineCursor {
public:
    explicit ByteLineCursor(std::string_view bytes) noexcept : p_(bytes.data()), n_(bytes.size()) {}
    struct Line {
        size_t begin = 0, end = 0; // the line without its end mark
    };
    // The next line; false after the last.
    [[gnu::always_inline]] bool Next(Line &line) noexcept {
        if (pos_ >= n_) return Last(line);
        while (ends_ == 0) {
            if (next_ >= n_) {
                line = {pos_, n_}; // a last line without an end mark
                any_ = true;
                pos_ = n_ + 1;
                return true;
            }
            base_ = next_;
            ends_ = EndsAt(base_);
            next_ = base_ + 64;
        }
        // k is a lone CR, a lone LF or the LF of a CR LF.
        const size_t k = base_ + static_cast<size_t>(std::countr_zero(ends_));
        ends_ &= ends_ - 1;
        const bool crLf = p_[k] == '\n' && k > pos_ && p_[k - 1] == '\r';
        line = {pos_, crLf ? k - 1 : k};
        any_ = true;
        pos_ = k + 1;
        return true;
    }
    // Passes over the lines from the next one on that do not begin with
    // `keyword` after their blanks (compared with each byte's ASCII letters
    // folded to lower case; `keyword` is lower case and holds no CR or LF), and
    // answers how many; Next then gives the first line that may (or one it
    // could not judge here). A line is always left. Each 64 bytes are judged
    // at once: their line starts, where each line's blanks end, and whether
    // the byte there is the keyword's first letter; only those lines are
    // compared with the keyword.
    size_t PassLinesNotBeginning(std::string_view keyword) noexcept {
        const char lower = keyword[0];
        const char upper = lower >= 'a' && lower <= 'z' ? static_cast<char>(lower - 32) : lower;
        size_t seen = 0;         // the line starts of the 64 bytes looked at before
        size_t lastStart = pos_; // the latest of them
        size_t stopAt = pos_, passed = 0;
        uint64_t startIn = 1;  // a line starts at the first byte
        uint64_t blankRun = 0; // 1 while the latest line has only blanks so far
        size_t at = pos_;
        for (;; at += 64) {
            if (at + 64 >= n_) { // the end of the text is left to Next
                stopAt = lastStart;
                passed = seen > 0 ? seen - 1 : 0;
                break;
            }
            const Masks m = MasksAt<true>(at, lower, upper);
            const uint64_t ends = Ends(at, m.cr, m.lf);
            const uint64_t starts = (ends << 1) | startIn;
            startIn = ends >> 63;
            // Where each line's blanks end: a start on a blank (or the latest
            // line's blanks going on) carries through its run of blanks to the
            // first byte that is not one.
            uint64_t sum;
            const bool over1 = __builtin_add_overflow(m.blank, starts & m.blank, &sum);
            const bool over2 = __builtin_add_overflow(sum, blankRun, &sum);
            blankRun = (over1 || over2) ? 1 : 0;
            const uint64_t first = (sum & ~m.blank) | (starts & ~m.blank);
            bool stop = false;
            for (uint64_t hits = first & m.letter; hits != 0; hits &= hits - 1) {
                const int hit = std::countr_zero(hits);
                if (!KeywordAt(at + static_cast<size_t>(hit), keyword)) continue;
                // Its line started here, or before these bytes as the latest line.
                const uint64_t before = starts & ((uint64_t{2} << hit) - 1);
                if (before) {
                    const int start = 63 - std::countl_zero(before);
                    stopAt = at + static_cast<size_t>(start);
                    passed = seen + Count(starts & ((uint64_t{1} << start) - 1));
                } else {
                    stopAt = lastStart;
                    passed = seen - 1;
                }
                stop = true;
                break;
            }
            if (stop) break;
            if (starts) {
                seen += Count(starts);
                lastStart = at + static_cast<size_t>(63 - std::countl_zero(starts));
            }
        }
        if (stopAt != pos_) {
            any_ = true;
            pos_ = stopAt;
            ends_ = 0; // the next line's 64 bytes are looked at from its start
            next_ = stopAt;
        }
        return passed;
    }
    // True once every line was given and every end mark was CR LF.
    bool EndedCrLfOnly() const noexcept { return any_ && !lone_ && pos_ >= n_; }

private:
    // After a last end mark (or the end of a last line) there is no further
    // line; an empty text is one empty line.
    bool Last(Line &line) noexcept {
        if (any_) return false;
        any_ = true;
        line = {n_, n_};
        pos_ = n_ + 1;
        return true;
    }
    // Bit i set where a line ends at byte at+i: a lone CR, a lone LF or the
    // LF of a CR LF. Notes a lone mark. Depends on the bytes alone, so the 64
    // bytes may start anywhere.
    [[gnu::always_inline]] uint64_t EndsAt(size_t at) noexcept {
        uint64_t cr = 0, lf = 0;
        if (at + 64 <= n_) {
            const Masks m = MasksAt<false>(at);
            cr = m.cr;
            lf = m.lf;
        } else {
            TailMarks(p_ + at, n_ - at, cr, lf);
        }
        return Ends(at, cr, lf);
    }
    [[gnu::always_inline]] uint64_t Ends(size_t at, uint64_t cr, uint64_t lf) noexcept {
        // A CR whose LF opens the next 64 bytes is no lone CR, nor an LF after
        // the CR that closes the 64 bytes before.
        const uint64_t lfAfter = at + 64 < n_ && p_[at + 64] == '\n' ? uint64_t{1} << 63 : 0;
        const uint64_t crBefore = at > 0 && p_[at - 1] == '\r' ? 1 : 0;
        const uint64_t loneCr = cr & ~((lf >> 1) | lfAfter);
        const uint64_t loneLf = lf & ~((cr << 1) | crBefore);
        if (loneCr | loneLf) lone_ = true;
        return lf | loneCr;
    }
    bool KeywordAt(size_t at, std::string_view keyword) const noexcept {
        if (n_ - at < keyword.size()) return false;
        for (size_t i = 0; i < keyword.size(); ++i) {
            const unsigned c = static_cast<unsigned char>(p_[at + i]);
            if ((c - 'A' < 26u ? c + 32u : c) != static_cast<unsigned char>(keyword[i]))
                return false;
        }
        return true;
    }
    // The bits set (without the POPCNT instruction, which x86-64 may lack).
    static size_t Count(uint64_t x) noexcept {
        x -= (x >> 1) & 0x5555555555555555u;
        x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
        x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
        return static_cast<size_t>((x * 0x0101010101010101u) >> 56);
    }
    struct Masks {
        uint64_t cr = 0, lf = 0, blank = 0, letter = 0;
    };
    // The CRs and LFs among the 64 bytes at `at`, all of which are there, and
    // with kLetters the blanks and tabs and the bytes equal to `lower` or `upper`.
    template <bool kLetters>
    [[gnu::always_inline]] Masks MasksAt(size_t at, char lower = 0, char upper = 0) const noexcept {
        Masks m;
#ifdef __SSE2__
        const __m128i crs = _mm_set1_epi8('\r'), lfs = _mm_set1_epi8('\n');
        const __m128i spaces = _mm_set1_epi8(' '), tabs = _mm_set1_epi8('\t');
        const __m128i lowers = _mm_set1_epi8(lower), uppers = _mm_set1_epi8(upper);
        const auto *q = reinterpret_cast<const __m128i *>(p_ + at);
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
        if constexpr (kLetters) {
            m.blank = gather([&](__m128i v) {
                return _mm_or_si128(_mm_cmpeq_epi8(v, spaces), _mm_cmpeq_epi8(v, tabs));
            });
            m.letter = gather([&](__m128i v) {
                return _mm_or_si128(_mm_cmpeq_epi8(v, lowers), _mm_cmpeq_epi8(v, uppers));
            });
        }
#else
        for (size_t i = 0; i < 64; ++i) {
            const char c = p_[at + i];
            const uint64_t bit = uint64_t{1} << i;
            if (c == '\r') m.cr |= bit;
            if (c == '\n') m.lf |= bit;
            if (kLetters && (c == ' ' || c == '\t')) m.blank |= bit;
            if (kLetters && (c == lower || c == upper)) m.letter |= bit;
        }
#endif
        return m;
    }
    static void TailMarks(const char *p, size_t count, uint64_t &cr, uint64_t &lf) noexcept;

    const char *p_;
    size_t n_;
    size_t pos_ = 0;    // where the next line starts
    size_t base_ = 0;   // the offset of ends_'s bit 0
    size_t next_ = 0;   // the offset of the next 64 bytes to look at
    uint64_t ends_ = 0; // the line ends not yet taken
    bool any_ = false;  // a line was given
    bool lone_ = false; // a lone CR or LF was met
};

// How many CR or LF of `lines` stand alone, not as part of a CR LF.
size_t CountLoneLineEnds(std::string_view lines) noexcept;

// `lines` in the pieces DecodeLines writes, for any writer of them: `piece` gets
// the text between end marks (the whole text when none stands alone), `lineEnd`
// is called for each end mark to be written as CR LF, but not for the one after
// the last line. `lone`: CountLoneLineEnds(lines) != 0.
template <class Piece, class LineEnd>
void ForEachCrLfPiece(std::string_view lines, bool lone, Piece piece, LineEnd lineEnd) {
    if (!lone) {
        piece(lines); // CR LF stays as it is
        return;
    }
    ByteLineCursor cursor(lines);
    ByteLineCursor::Line line;
    bool first = true;
    while (cursor.Next(line)) {
        if (!first) lineEnd();
        first = false;
        piece(lines.substr(line.begin, line.end - line.begin));
    }
    // A text that ends with an end mark has an empty last line.
    const char last = lines.back();
    if (last == '\r' || last == '\n') lineEnd();
}

// Lines of a text as bytes, from the start of one line to the end of another
// (without its end mark), decoded: each end mark inside as CR LF, and CR LF
// after the last line. An empty text is one empty line. As ByteLines, relies on
// CR and LF never occurring inside a character of the code page.
com::Text DecodeLines(std::string_view lines, int codePage);
// The same for lines known to end in CR LF only.
com::Text DecodeCrLfLines(std::string_view lines, int codePage);

class ByteLines {
public:
    ByteLines(std::string_view bytes, int codePage);

    size_t size() const noexcept { return lines_.size(); }
    const char *data(size_t i) const noexcept { return bytes_.data() + lines_[i].begin; }
    size_t length(size_t i) const noexcept { return lines_[i].length & kLengthMask; }

    // Line i decoded.
    com::Text Line(size_t i) const;
    // Lines s..e, each followed by CR LF.
    com::Text Join(size_t s, size_t e) const;

    // Offsets are 32-bit; larger files take the decoded-lines path.
    static bool Fits(std::string_view bytes) noexcept { return bytes.size() < kLengthMask; }

private:
    static constexpr uint32_t kNonAscii = 0x80000000u;
    static constexpr uint32_t kLengthMask = 0x7FFFFFFFu;
    struct Span {
        uint32_t begin;
        uint32_t length; // with kNonAscii when a byte is 0x80 or above
    };

    std::string_view View(size_t i) const noexcept {
        return bytes_.substr(lines_[i].begin, length(i));
    }
    bool IsAsciiLine(size_t i) const noexcept { return !(lines_[i].length & kNonAscii); }

    // The end mark between line j and line j+1.
    std::string_view Gap(size_t j) const noexcept {
        const size_t a = lines_[j].begin + length(j);
        return bytes_.substr(a, lines_[j + 1].begin - a);
    }

    void Split();
    void Push(size_t begin, size_t end, bool nonAscii) {
        lines_.push_back({static_cast<uint32_t>(begin),
                          static_cast<uint32_t>(end - begin) | (nonAscii ? kNonAscii : 0u)});
    }

    std::string_view bytes_;
    int codePage_;
    std::vector<Span> lines_;
};

} // namespace qm::sys
