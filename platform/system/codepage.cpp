/*
 * Converts between bytes in a code page and UTF-16, for file contents and for file names, and
 * holds the process-wide choice of ANSI code page. The public calls first turn page 0 into that
 * choice, then take one of three ways: UTF-8 directly, a lookup table from TableFor, or Latin-1
 * when the page has no table. Tables are built on demand, shared by all threads and kept, so plain
 * pointers to them can be handed out. File names take their own pair, DecodeName and EncodeName,
 * which carries undecodable bytes through as lone low surrogates.
 */
#include "platform/system/codepage.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/system/codepage_table.h"
#include "platform/system/source_text.h"

namespace qm::sys {
namespace {

using cp::kInvalid;
using cp::kLead;

constexpr int kUtf8 = 65001;
constexpr int kAnsi = 0; // CP_ACP, as the Windows calls take it
constexpr char16_t kReplacement = 0xFFFD;

// Single- and double-byte code pages, decoded by lookup. A generated page's
// decoding is its data; another page's is asked of iconv at its first use.
// The encoding is made at the first Encode of the page only.
class Table {
public:
    explicit Table(const cp::GeneratedPage &g) : decode_(g.decode), generated_(&g) { Init(); }
    // decode_ is declared before owned_, so View() runs while d still holds its object. With the
    // two members swapped it would be called through an emptied pointer.
    Table(int codePage, std::unique_ptr<cp::IconvDecoding> d)
        : decode_(d->View()), owned_(std::move(d)), codePage_(codePage) {
        Init();
    }

    const cp::DecodeView &decode() const noexcept { return decode_; }
    bool asciiSame() const noexcept { return asciiSame_; } // bytes 0x00-0x7F are U+0000-U+007F

    // Per UTF-16 unit: 0 when the page lacks it, else (length << 16) | bytes.
    const std::vector<uint32_t> &encode() const {
        // A table is const and shared between threads, so the first caller fills encode_ while
        // others wait. Afterwards the vector does not change and can be read without a lock.
        std::call_once(encodeOnce_, [this] {
            // One slot for each value of char16_t, so no unit can index past the end. Units
            // without a pair keep 0, which means the page lacks them.
            encode_.assign(0x10000, 0);
            auto fill = [&](const cp::EncodePair *p, size_t n) {
                for (size_t i = 0; i < n; ++i)
                    encode_[p[i].ch] = p[i].entry;
            };
            if (generated_) {
                fill(generated_->encode, generated_->encodeCount);
            } else {
                const std::vector<cp::EncodePair> pairs = cp::EncodingFromIconv(codePage_, decode_);
                fill(pairs.data(), pairs.size());
            }
        });
        return encode_;
    }

    // Bytes 0x00-0x7F decode to U+0000-U+007F and those encode back to them.
    // Asked once per module cut: found out once.
    bool asciiTransparent() const {
        std::call_once(transparentOnce_, [this] {
            // Returning here leaves transparent_ false and avoids building an encoding for a page
            // that already fails on decoding.
            if (!asciiSame_) return;
            // A generated page's encoding of U+0000-U+007F stands first in its
            // pairs: no need to make the whole encoding table for it.
            uint32_t ascii[0x80] = {};
            // The loop stops at the first pair from 0x80 up, so it depends on the pairs for ASCII
            // standing first in the generated data.
            if (generated_) {
                for (size_t i = 0; i < generated_->encodeCount && generated_->encode[i].ch < 0x80;
                     ++i)
                    ascii[generated_->encode[i].ch] = generated_->encode[i].entry;
            } else {
                // encode() has a once_flag of its own, so calling it inside this call_once does
                // not deadlock.
                std::copy_n(encode().begin(), 0x80, ascii);
            }
            transparent_ = true;
            // Byte 0x41 must have the entry 0x10041: length 1, then the byte. A character the page
            // lacks has 0 here and ends the loop with false.
            for (unsigned b = 0; transparent_ && b < 0x80; ++b)
                transparent_ = ascii[b] == cp::EncodedEntry(1, b);
        });
        return transparent_;
    }

private:
    void Init() {
        asciiSame_ = true;
        for (unsigned b = 0; b < 0x80; ++b)
            asciiSame_ = asciiSame_ && decode_.single[b] == b;
    }

    cp::DecodeView decode_;
    bool asciiSame_ = false;
    // Set for a generated page and null for an iconv page, whose data owned_ keeps alive instead.
    // encode() picks its source by this.
    const cp::GeneratedPage *generated_ = nullptr;
    std::unique_ptr<cp::IconvDecoding> owned_;
    int codePage_ = 0;
    mutable std::once_flag encodeOnce_;
    mutable std::vector<uint32_t> encode_;
    mutable std::once_flag transparentOnce_;
    mutable bool transparent_ = false;
};

// Generated data wins over iconv for the same number. The result is null when neither has the
// page.
std::unique_ptr<Table> MakeTable(int codePage) {
    for (const cp::GeneratedPage &g : cp::GeneratedPages())
        if (g.codePage == codePage) return std::make_unique<Table>(g);
    std::unique_ptr<cp::IconvDecoding> d = cp::DecodingFromIconv(codePage);
    return d ? std::make_unique<Table>(codePage, std::move(d)) : nullptr;
}

// Tables live for the whole run; a thread remembers the last one it used.
const Table *TableFor(int codePage) {
    // The thread's last answer is returned without the lock, a null one included. Callers pass
    // positive numbers only, so the initial -1 matches no request.
    thread_local int lastPage = -1;
    thread_local const Table *last = nullptr;
    if (codePage == lastPage) return last;
    static std::mutex lock;
    static std::map<int, std::unique_ptr<Table>> tables;
    std::lock_guard<std::mutex> guard(lock);
    auto it = tables.find(codePage);
    // The lock is held while the table is made, so two threads cannot build the same page. An
    // unknown page is stored as null and iconv is not asked again. Entries are not erased, which
    // keeps the remembered pointers valid.
    if (it == tables.end()) it = tables.emplace(codePage, MakeTable(codePage)).first;
    lastPage = codePage;
    last = it->second.get();
    return last;
}

// A byte that starts no character, kept as a lone low surrogate (see DecodeName).
constexpr char16_t kKeptByteBase = 0xDC00;
char16_t KeptByte(unsigned char byte) {
    return static_cast<char16_t>(kKeptByteBase + byte);
}
// Only 0xDC80 to 0xDCFF count, since only bytes from 0x80 up are kept: byte 0x85 becomes 0xDC85.
bool IsKeptByte(char16_t c) {
    return c >= kKeptByteBase + 0x80 && c <= kKeptByteBase + 0xFF;
}

// Appends to `out`.
void DecodeWith(const Table &table, std::string_view bytes, com::Text &out,
                bool keepBytes = false) {
    const cp::DecodeView &t = table.decode();
    // At most one UTF-16 unit per byte, but for pairs that give a character outside the BMP.
    const size_t at = out.size();
    out.resize(at + bytes.size() + 1);
    char16_t *o = out.data() + at;
    char16_t *oEnd = out.data() + out.size();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p < end) {
        // Module text is mostly ASCII: take eight such bytes at a time, when the
        // code page maps them to themselves.
        if (table.asciiSame()) {
            while (end - p >= 8) {
                uint64_t w;
                std::memcpy(&w, p, 8);
                // A high bit in any of the eight bytes means a non-ASCII byte among them, and the
                // group is then left to the lookup below.
                if (w & 0x8080808080808080ull) break;
                for (int k = 0; k < 8; ++k)
                    o[k] = p[k];
                o += 8;
                p += 8;
            }
            // The groups of eight may have used up the input, and the lookup below would then read
            // past its end.
            if (p == end) break;
        }
        const uint32_t cp = t.single[*p];
        if (cp < 0x10000) {
            *o++ = static_cast<char16_t>(cp);
            ++p;
            continue;
        }
        // Values from 0x110000 up stand for no character, so U+FFFD is assumed until a valid trail
        // byte replaces it.
        uint32_t c = cp < 0x110000 ? cp : kReplacement;
        size_t len = 1;
        // A lead byte that is last, or whose trail is invalid, uses up one byte only. The byte
        // after it, perhaps a line end, is then decoded on its own.
        if (cp == kLead && p + 1 < end) {
            const uint32_t c2 = t.trails[t.leadIndex[*p]][p[1]];
            if (c2 != kInvalid) c = c2, len = 2;
        }
        // A valid pair has len 2 and is left alone. An undecodable byte below 0x80 stays U+FFFD,
        // because IsKeptByte would not recognise its unit.
        if (keepBytes && cp >= 0x110000 && len == 1 && *p >= 0x80) c = KeptByte(*p);
        p += len;
        if (c < 0x10000) {
            *o++ = static_cast<char16_t>(c);
            continue;
        }
        if (oEnd - o < 2) {
            // resize may move the buffer, so both pointers are worked out again from the number of
            // units written.
            const size_t used = static_cast<size_t>(o - out.data());
            out.resize(out.size() + static_cast<size_t>(end - p) + 2);
            o = out.data() + used;
            oEnd = out.data() + out.size();
        }
        // U+2000B leaves 0x1000B, which gives the units 0xD840 and 0xDC0B.
        c -= 0x10000;
        *o++ = static_cast<char16_t>(0xD800 + (c >> 10));
        *o++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
    out.resize(static_cast<size_t>(o - out.data()));
}

std::string EncodeWith(const Table &table, com::TextView text) {
    const std::vector<uint32_t> &encode = table.encode();
    // A unit writes at most two bytes, so this is room enough and the loop needs no checks.
    std::string out(text.size() * 2, '\0');
    char *o = out.data();
    const char16_t *p = text.data();
    const char16_t *const end = p + text.size();
    while (p < end) {
        const char16_t ch = *p++;
        if (ch >= 0xD800 && ch < 0xDC00 && p < end && *p >= 0xDC00 && *p < 0xE000) {
            ++p; // a character outside the BMP: one "?"
            *o++ = '?';
            continue;
        }
        // An entry 0x282A0 writes the bytes 0x82 0xA0, high byte first. U+0000 encoded as the byte
        // 0 has the entry 0x10000, so it is not taken for a missing character.
        const uint32_t e = encode[ch];
        if (e == 0) {
            *o++ = '?';
        } else if ((e >> 16) == 1) {
            *o++ = static_cast<char>(e & 0xFF);
        } else {
            *o++ = static_cast<char>((e >> 8) & 0xFF);
            *o++ = static_cast<char>(e & 0xFF);
        }
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

// Latin-1 when a code page is unknown: no byte is lost and nothing raises.
void DecodeLatin1(std::string_view bytes, com::Text &out) {
    const size_t at = out.size();
    out.resize(at + bytes.size());
    // Without the unsigned cast, byte 0xE9 could be sign-extended to 0xFFE9 instead of U+00E9.
    for (size_t i = 0; i < bytes.size(); ++i)
        out[at + i] = static_cast<unsigned char>(bytes[i]);
}

std::string EncodeLatin1(com::TextView text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t ch = text[i];
        // The low half is skipped while ch still holds the high one, so the pair gives a single
        // "?".
        if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            ++i;
        out.push_back(ch < 0x100 ? static_cast<char>(ch) : '?');
    }
    return out;
}

// UTF-8 one character at a time: a byte that starts no well-formed character
// (overlong forms and surrogates included) is kept as itself.
com::Text DecodeUtf8Name(std::string_view bytes) {
    com::Text out;
    out.reserve(bytes.size());
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out += static_cast<char16_t>(b);
            ++i;
            continue;
        }
        // The first byte only proposes a length. Continuation bytes, 0xC0, 0xC1 and those above
        // 0xF4 get 0 and are kept as they are.
        const size_t len = b >= 0xC2 && b <= 0xDF   ? 2
                           : b >= 0xE0 && b <= 0xEF ? 3
                           : b >= 0xF0 && b <= 0xF4 ? 4
                                                    : 0;
        if (len > 0 && i + len <= bytes.size() && IsUtf8WithNonAscii(bytes.substr(i, len))) {
            out += com::FromUtf8(bytes.substr(i, len));
            i += len;
            continue;
        }
        // Only this byte is used up: E3 81 41 gives 0xDCE3, 0xDC81 and "A", which EncodeName turns
        // back into the same three bytes.
        out += KeptByte(b);
        ++i;
    }
    return out;
}

int ReadAnsiCodePage() {
    const char *env = std::getenv("QUILLMAP_ACP");
    if (!env || !*env) return 932;
    char *end = nullptr;
    long v = std::strtol(env, &end, 10);
    // The whole value must be a number from 1 to 65535. Trailing text, as in "932x", or a number
    // too large for long falls back to 932.
    if (*end != '\0' || v <= 0 || v > 65535) return 932;
    int cp = static_cast<int>(v);
    // This runs while ChosenCodePage initialises its static, so nothing called here may ask for
    // AnsiCodePage(). With cp above 0, CodePageUsable does not.
    return CodePageUsable(cp) ? cp : 932;
}

} // namespace

// Page 0 is not resolved here, so the caller must do that first. Null means UTF-8 or no table. The
// view stays at one address for the run, and the JSON writer uses that address as a cache key.
const cp::DecodeView *cp::DecodingOf(int codePage, bool &asciiSame) {
    const Table *t = codePage > 0 && codePage != kUtf8 ? TableFor(codePage) : nullptr;
    asciiSame = t && t->asciiSame();
    return t ? &t->decode() : nullptr;
}

namespace {
std::atomic<int> &ChosenCodePage() {
    // The environment is read once, at the first use. Later changes to the variable do not alter
    // the chosen page.
    static std::atomic<int> cp{ReadAnsiCodePage()};
    return cp;
}
} // namespace

int AnsiCodePage() {
    return ChosenCodePage().load(std::memory_order_relaxed);
}

bool SetAnsiCodePage(int codePage) {
    if (!CodePageUsable(codePage)) return false;
    ChosenCodePage().store(codePage, std::memory_order_relaxed);
    return true;
}

std::optional<int> AnsiCodePageFromEnvironment() {
    const char *env = std::getenv("QUILLMAP_ACP");
    // 932 is also the fallback, so the number is written out and compared with the value: "abc"
    // reads as 932 but does not equal "932".
    if (!env || !*env || std::to_string(ReadAnsiCodePage()) != env) return std::nullopt;
    return ReadAnsiCodePage();
}

std::optional<std::string> RefusedEnvironmentCodePage() {
    const char *env = std::getenv("QUILLMAP_ACP");
    if (!env || !*env || AnsiCodePageFromEnvironment()) return std::nullopt;
    return std::string(env);
}

bool CodePageUsable(int codePage) {
    // Page 0 fails the first test, so AsciiTransparent is not reached with it and cannot answer
    // for the current ANSI page.
    return CodePageKnown(codePage) && AsciiTransparent(codePage);
}

bool Encodable(com::TextView text, int codePage) {
    // Resolved once here, so both directions below use the same page even if the choice changes
    // meanwhile.
    if (codePage == kAnsi) codePage = AnsiCodePage();
    if (codePage == kUtf8) return true;
    // A lost character comes back as "?" and differs from the original, while a real "?" comes
    // back equal.
    return Decode(Encode(text, codePage), codePage) == text;
}

bool CodePageKnown(int codePage) {
    return codePage == kUtf8 || (codePage > 0 && TableFor(codePage) != nullptr);
}

bool AsciiTransparent(int codePage) {
    if (codePage == kAnsi) codePage = AnsiCodePage();
    if (codePage == kUtf8) return true;
    const Table *t = codePage > 0 ? TableFor(codePage) : nullptr;
    return t ? t->asciiTransparent() : true; // without a table: Latin-1, which keeps ASCII
}

com::Text Decode(std::string_view bytes, int codePage) {
    if (codePage == kAnsi) codePage = AnsiCodePage();
    if (codePage == kUtf8) return com::FromUtf8(bytes);
    com::Text out;
    DecodeAppend(bytes, codePage, out);
    return out;
}

void DecodeAppend(std::string_view bytes, int codePage, com::Text &out) {
    if (codePage == kAnsi) codePage = AnsiCodePage();
    if (codePage == kUtf8) {
        out += com::FromUtf8(bytes);
        return;
    }
    const Table *t = codePage > 0 ? TableFor(codePage) : nullptr;
    if (t)
        DecodeWith(*t, bytes, out);
    else
        DecodeLatin1(bytes, out);
}

std::string Encode(com::TextView text, int codePage) {
    if (codePage == kAnsi) codePage = AnsiCodePage();
    if (codePage == kUtf8) return com::ToUtf8(text);
    const Table *t = codePage > 0 ? TableFor(codePage) : nullptr;
    return t ? EncodeWith(*t, text) : EncodeLatin1(text);
}

std::string EncodeAnsiOrMarkedUtf8(com::TextView text) {
    // With 65001 as the ANSI page the test passes, so the text is then written as UTF-8 without
    // the mark.
    if (!Encodable(text, AnsiCodePage())) return "\xEF\xBB\xBF" + com::ToUtf8(text);
    return EncodeAnsi(text);
}

com::Text DecodeName(std::string_view bytes, int codePage) {
    if (codePage == kAnsi) codePage = AnsiCodePage();
    if (codePage == kUtf8) return DecodeUtf8Name(bytes);
    const Table *t = codePage > 0 ? TableFor(codePage) : nullptr;
    com::Text out;
    // Latin-1 gives each byte a unit of its own, so only the table way needs to keep bytes.
    if (t)
        DecodeWith(*t, bytes, out, true);
    else
        DecodeLatin1(bytes, out);
    return out;
}

std::string EncodeName(com::TextView text, int codePage) {
    std::string out;
    size_t run = 0; // start of the characters to encode as Encode does
    for (size_t i = 0; i < text.size(); ++i) {
        // A low surrogate after a high one is half of a character: in 0xD840 0xDC8B the second
        // unit lies in the kept range but belongs to U+2008B.
        const bool afterHigh = i > 0 && text[i - 1] >= 0xD800 && text[i - 1] < 0xDC00;
        if (!IsKeptByte(text[i]) || afterHigh) continue;
        // The run is empty when two kept bytes stand side by side, and then adds nothing.
        out += Encode(text.substr(run, i - run), codePage);
        out += static_cast<char>(text[i] - kKeptByteBase);
        run = i + 1;
    }
    // The characters after the last kept byte, or the whole name when it has none.
    out += Encode(text.substr(run), codePage);
    return out;
}

} // namespace qm::sys
