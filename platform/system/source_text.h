#pragma once
// Which code page reads a source file, decided per file: a UTF-8 or UTF-16
// byte-order mark, or text that is valid UTF-8 and holds non-ASCII sequences, is
// Unicode; anything else is in the ANSI code page. Real projects mix Shift-JIS,
// Windows-1252 and UTF-8 files, so one setting for all cannot read them.

#include <optional>
#include <string>
#include <string_view>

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

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF) and at least one is not ASCII.
bool IsUtf8WithNonAscii(std::string_view bytes);

} // namespace qm::sys
