#pragma once
// Lines as bytes of a file, for the module scanner's fast path; decoding
// happens only for the text that is asked for. Relies on ASCII bytes standing
// for themselves in the code page and never occurring inside a multi-byte
// character at a line's start, and CR and LF never occurring inside one. The
// line rules are those of SplitLines, kept here in a compact index (8 bytes a
// line, sized exactly) that also knows which lines are plain ASCII.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/com/text.h"

namespace qm::sys {

// The lines of `bytes` one after another by the rules of SplitLines, without
// an index: each as its offsets into the bytes.
class ByteLineCursor {
public:
    explicit ByteLineCursor(std::string_view bytes) noexcept : bytes_(bytes) {}
    struct Line {
        size_t begin = 0, end = 0; // the line without its end mark
    };
    // The next line; false after the last.
    bool Next(Line &line) noexcept;
    // True once every line was given and every end mark was CR LF.
    bool EndedCrLfOnly() const noexcept { return any_ && !lone_ && pos_ >= bytes_.size(); }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
    bool any_ = false;  // a line was given
    bool lone_ = false; // a lone CR or LF was met
};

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
