#pragma once
// Which code page reads a source file, decided per file: a UTF-8 or UTF-16
// byte-order mark, or text that is valid UTF-8 and holds non-ASCII sequences, is
// Unicode; anything else is in the ANSI code page. Real projects mix Shift-JIS,
// Windows-1252 and UTF-8 files, so one setting for all cannot read them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/text.h"

namespace qm::sys {

struct SourceText {
    int codePage = 0;                // 65001 or the ANSI code page given
    size_t markLength = 0;           // bytes of a UTF-8 byte-order mark to skip
    std::optional<std::string> utf8; // a UTF-16 file, already as UTF-8
    // The bytes to decode with codePage; `file` is what DetectSource was given.
    std::string_view Bytes(std::string_view file) const {
        return utf8 ? std::string_view(*utf8) : file.substr(markLength);
    }
};

SourceText DetectSource(std::string_view file, int ansiCodePage);

// A module file's lines as the engines read them: in the code page DetectSource
// chooses, split as SplitLines splits them, each decoded with Decode (a byte that
// starts no character is one U+FFFD, not kept as itself as in a file name), so
// that a column counted on these lines is one on the engines' record texts.
std::vector<com::Text> DecodeSourceLines(std::string_view file, int ansiCodePage);
// The same for bytes whose code page is known (after DetectSource).
std::vector<com::Text> DecodeEachLine(std::string_view bytes, int codePage);

// Whether a module's cut reads the file where it lies: not UTF-16 (which
// DetectSource copies as UTF-8) and not in a code page that is decoded whole
// before the cut (one that does not read ASCII as ASCII). False for a file its
// reader would have to hold a copy of.
bool ReadInPlace(std::string_view file, int ansiCodePage);

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF) and at least one is not ASCII.
bool IsUtf8WithNonAscii(std::string_view bytes);

} // namespace qm::sys
