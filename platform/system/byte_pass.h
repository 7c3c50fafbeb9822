#pragma once
// The line cursor's pass over lines that do not begin with a keyword, out of
// line so that it can be built for more than one kind of processor and the
// fastest one this processor runs is taken.

#include <cstddef>
#include <span>
#include <string_view>

namespace qm::sys {

struct PassStop {
    size_t at = 0;   // the start of the line it stopped before
    size_t ends = 0; // the line ends from where it started to there
};

// From `pos`, a line's start in the n bytes at p: passes the lines that do not
// begin with `keyword` after their blanks (each byte's ASCII letters folded
// to lower case; `keyword` is lower case and holds no CR or LF), and stops
// at the start of the first line that may, or of a line near the end that it
// leaves to be judged line by line. Sets `lone` when it meets a lone CR or LF.
PassStop PassLines(const char *p, size_t n, size_t pos, std::string_view keyword,
                   bool &lone) noexcept;

// Every form of PassLines built here that this processor runs, the one it
// takes among them: for tests that hold them to one another.
using PassFn = PassStop (*)(const char *, size_t, size_t, std::string_view, bool &) noexcept;
std::span<const PassFn> PassForms() noexcept;

// How many of the n bytes at p, from the first, are ASCII (below 0x80): 16 or 64
// bytes at a time, in the same forms as PassLines.
size_t AsciiPrefix(const char *p, size_t n) noexcept;
using AsciiFn = size_t (*)(const char *, size_t) noexcept;
std::span<const AsciiFn> AsciiForms() noexcept;

} // namespace qm::sys
