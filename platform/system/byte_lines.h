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

#include "platform/com/text.h"
#include "platform/system/byte_masks.h"
#include "platform/system/byte_pass.h"

namespace qm::sys {

// The lines of `bytes` one after another by the rules of SplitLines, without
// an index: each as its offsets into the bytes. The line ends are found 64
// bytes at a time and taken one by one from a bit mask, so a line costs a few
// instructions however long it is; Next is inline for the scanner's loop.
class ByteLineCursor {
public:
    explicit ByteLineCursor(std::string_view bytes) noexcept : p_(bytes.data()), n_(bytes.size()) {}
    // The lines from `from` on, the start of a line after the first (or the
    // end of a text that ends in an end mark, where no line is left).
    ByteLineCursor(std::string_view bytes, size_t from) noexcept
        : p_(bytes.data()), n_(bytes.size()), pos_(from), next_(from), any_(true) {}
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
    // could not judge here). A line is always left. See PassLines.
    size_t PassLinesNotBeginning(std::string_view keyword) noexcept {
        const PassStop stop = PassLines(p_, n_, pos_, keyword, lone_);
        return PassTo(stop.at, stop.ends);
    }
    // True once every line was given and every end mark was CR LF.
    bool EndedCrLfOnly() const noexcept { return any_ && !lone_ && pos_ >= n_; }
    // Where the next line starts (the end of the text after the last).
    size_t Position() const noexcept { return pos_ < n_ ? pos_ : n_; }
    // The two halves of EndedCrLfOnly, for a text walked in parts.
    bool Ended() const noexcept { return any_ && pos_ >= n_; }
    bool MetLoneEnd() const noexcept { return lone_; }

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
    size_t PassTo(size_t stopAt, size_t passed) noexcept {
        if (stopAt != pos_) {
            any_ = true;
            pos_ = stopAt;
            ends_ = 0; // the next line's 64 bytes are looked at from its start
            next_ = stopAt;
        }
        return passed;
    }
    // Bit i set where a line ends at byte at+i: a lone CR, a lone LF or the
    // LF of a CR LF. Notes a lone mark. Depends on the bytes alone, so the 64
    // bytes may start anywhere.
    [[gnu::always_inline]] uint64_t EndsAt(size_t at) noexcept {
        uint64_t cr = 0, lf = 0;
        if (at + 64 <= n_) {
            const bytes64::Masks m = bytes64::MarksAt<false>(p_ + at);
            cr = m.cr;
            lf = m.lf;
        } else {
            TailMarks(p_ + at, n_ - at, cr, lf);
        }
        return bytes64::Ends(p_, n_, at, cr, lf, lone_);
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
// after the last line. An empty text is one empty line. Relies on CR and LF
// never occurring inside a character of the code page.
com::Text DecodeLines(std::string_view lines, int codePage);
// The same for lines known to end in CR LF only.
com::Text DecodeCrLfLines(std::string_view lines, int codePage);

} // namespace qm::sys
