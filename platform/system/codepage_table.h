#pragma once
// The lookup tables behind code page conversion (codepage.h). Those of the
// pages used most are generated at build time from iconv (codepage_tables_gen);
// the others are asked of iconv when a run first needs them.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace qm::sys::cp {

// Decode entries: a code point, or one of these markers.
inline constexpr uint32_t kInvalid = 0xFFFFFFFFu;
inline constexpr uint32_t kLead = 0xFFFFFFFEu;

using Trail = std::array<uint32_t, 256>;

// Decoding: `single` per first byte; a lead byte's trails are at trails[leadIndex[b]].
struct DecodeView {
    const uint32_t *single;
    const uint16_t *leadIndex;
    const Trail *trails;
    size_t trailCount;
};

// Encoding: (length << 16) | bytes for one character, 0 when the page lacks it.
constexpr uint32_t EncodedEntry(unsigned len, unsigned bytes) {
    return (len << 16) | bytes;
}
struct EncodePair {
    char16_t ch;
    uint32_t entry;
};

// A page's tables as the generator writes them.
struct GeneratedPage {
    int codePage;
    DecodeView decode;
    const EncodePair *encode; // by character, ascending
    size_t encodeCount;
};
// The generated pages (codepage_tables.cpp in the build folder).
std::span<const GeneratedPage> GeneratedPages();

// The iconv name of a Windows code page ("CP932", "MACINTOSH", ...).
std::string IconvName(int codePage);

// A decoding built from iconv, owning its tables; null when iconv knows no such page.
struct IconvDecoding {
    std::array<uint32_t, 256> single{};
    std::array<uint16_t, 256> leadIndex{};
    std::vector<Trail> trails;
    DecodeView View() const {
        return {single.data(), leadIndex.data(), trails.data(), trails.size()};
    }
};
std::unique_ptr<IconvDecoding> DecodingFromIconv(int codePage);
// The encoding of every character that `decode` yields, ascending: where several
// byte sequences give one character, the one iconv's own encoder writes.
std::vector<EncodePair> EncodingFromIconv(int codePage, const DecodeView &decode);

// The decoding that Decode uses for a page, kept for the whole run, and whether its
// bytes 0x00-0x7F are U+0000-U+007F; null for UTF-8 and for a page iconv does not
// know (which Decode reads as Latin-1).
const DecodeView *DecodingOf(int codePage, bool &asciiSame);

} // namespace qm::sys::cp
