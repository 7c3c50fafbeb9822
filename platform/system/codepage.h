#pragma once
// Code page conversion as Windows does it: decoding never fails, encoding
// writes "?" for a character the code page lacks.

#include <optional>
#include <string>
#include <string_view>

#include "platform/com/text.h"

namespace qm::sys {

// The ANSI code page: 932 unless QUILLMAP_ACP names another, or until the
// program chooses one (the viewer's menu, qmdump's --codepage).
int AnsiCodePage();
// False, and nothing changed, for a code page that cannot be the ANSI code page
// (CodePageUsable).
bool SetAnsiCodePage(int codePage);
// The code page QUILLMAP_ACP names, when it is a usable one: it holds over a remembered choice.
std::optional<int> AnsiCodePageFromEnvironment();
// QUILLMAP_ACP's value when it is set but names no usable code page (then unused).
std::optional<std::string> RefusedEnvironmentCodePage();

// Whether a code page can be the ANSI code page: iconv knows it, and it reads the
// bytes 0x00-0x7F as ASCII. A project's keys, paths and keywords are ASCII; in an
// EBCDIC page (037, 500, 875, 1026, 1047...) a project file reads as holding nothing.
bool CodePageUsable(int codePage);

// Any Windows code page that glibc's iconv knows (932, 936, 949, 950, 125x,
// 10000 Mac Roman, 65001 UTF-8, ...). A byte that does not start a valid
// character becomes one U+FFFD and decoding resumes at the next byte. For 932
// the five single bytes Windows maps and glibc refuses are mapped as Windows does.
com::Text Decode(std::string_view bytes, int codePage);
// The same, appended to `out`.
void DecodeAppend(std::string_view bytes, int codePage, com::Text &out);
std::string Encode(com::TextView text, int codePage);

// File names as bytes on disk: as Decode, but a byte from 0x80 up that starts no
// valid character becomes U+DC00 + the byte (a lone low surrogate, which no code
// page gives), and EncodeName writes such a unit back as its byte. A name that is
// valid neither in the code page nor as UTF-8 (unpacked from an old archive)
// thus comes back as its own bytes and opens.
com::Text DecodeName(std::string_view bytes, int codePage);
std::string EncodeName(com::TextView text, int codePage);

inline com::Text DecodeAnsi(std::string_view bytes) {
    return Decode(bytes, AnsiCodePage());
}
inline std::string EncodeAnsi(com::TextView text) {
    return Encode(text, AnsiCodePage());
}

// True when the bytes 0x00-0x7F decode to U+0000-U+007F and those characters encode
// back to the same bytes, as in every Windows ANSI code page: ASCII text then passes
// between two such code pages unchanged. Code page 0 is the ANSI code page.
bool AsciiTransparent(int codePage);

// True when the code page writes every character of the text (no "?" put in).
bool Encodable(com::TextView text, int codePage);

// The text in the ANSI code page, or, when that page cannot hold it, as UTF-8
// after a byte-order mark (which the source readers know) rather than with "?".
std::string EncodeAnsiOrMarkedUtf8(com::TextView text);

// False when iconv knows no such code page.
bool CodePageKnown(int codePage);

} // namespace qm::sys
