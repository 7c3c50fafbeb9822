#include "platform/system/codepage.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qm::sys {
namespace {

constexpr int kUtf8 = 65001;
constexpr int kAnsi = 0; // CP_ACP, as the Windows calls take it

// Decode table entries: a code point, or one of these markers.
constexpr uint32_t kInvalid = 0xFFFFFFFFu;
constexpr uint32_t kLead = 0xFFFFFFFEu;
constexpr char16_t kReplacement = 0xFFFD;

// Encode table entries: 0 = not in the code page, else (length << 16) | bytes.
constexpr uint32_t EncodedEntry(unsigned len, unsigned bytes) {
    return (len << 16) | bytes;
}

// Windows code pages whose iconv name is not "CP" and the number.
struct NamedPage {
    int codePage;
    const char *name;
};
constexpr NamedPage kNamedPages[] = {
    {10000, "MACINTOSH"}, {20127, "ANSI_X3.4-1968"}, {20866, "KOI8-R"}, {21866, "KOI8-U"},
    {20932, "EUC-JP"},    {51932, "EUC-JP"},         {51949, "EUC-KR"},
};

std::string IconvName(int codePage) {
    for (const NamedPage &n : kNamedPages)
        if (n.codePage == codePage) return n.name;
    if (codePage >= 28591 && codePage <= 28605) // ISO 8859 parts
        return "ISO-8859-" + std::to_string(codePage - 28590);
    return "CP" + std::to_string(codePage);
}

// Bytes Windows maps in code page 932 that glibc's CP932 refuses.
struct ExtraByte {
    unsigned char byte;
    char16_t ch;
};
constexpr std::array<ExtraByte, 5> kExtra932 = {
    {{0x80, 0x0080}, {0xA0, 0xF8F0}, {0xFD, 0xF8F1}, {0xFE, 0xF8F2}, {0xFF, 0xF8F3}}};

class Converter {
public:
    Converter(const char *to, const char *from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

    enum class Result { Done, Incomplete, Invalid };
    // Converts all of `in` from the start state, flushing any held-back output.
    Result Run(const char *in, size_t inLen, std::string &out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char buf[64];
        char *inPtr = const_cast<char *>(in);
        char *outPtr = buf;
        size_t outLeft = sizeof buf;
        size_t r = iconv(cd_, &inPtr, &inLen, &outPtr, &outLeft);
        if (r == static_cast<size_t>(-1))
            return errno == EINVAL ? Result::Incomplete : Result::Invalid;
        if (iconv(cd_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
            return Result::Invalid;
        out.assign(buf, static_cast<size_t>(outPtr - buf));
        return Result::Done;
    }

private:
    iconv_t cd_;
};

// One code point from UTF-32LE output, or kInvalid when it is not exactly one.
uint32_t SingleCodePoint(const std::string &utf32) {
    if (utf32.size() != 4) return kInvalid;
    auto b = [&](int k) { return static_cast<uint32_t>(static_cast<unsigned char>(utf32[k])); };
    uint32_t cp = b(0) | (b(1) << 8) | (b(2) << 16) | (b(3) << 24);
    return cp < 0x110000 ? cp : kInvalid;
}

// Single- and double-byte code pages, decoded by lookup. The tables are built
// once by asking iconv about every byte and every lead/trail pair.
struct Table {
    std::array<uint32_t, 256> single{};
    std::array<uint16_t, 256> leadIndex{};
    std::vector<std::array<uint32_t, 256>> trails;
    std::vector<uint32_t> encode = std::vector<uint32_t>(0x10000, 0);
    bool asciiSame = false; // bytes 0x00-0x7F are U+0000-U+007F
};

void AddEncoding(Table &t, char16_t ch, uint32_t entry) {
    if (t.encode[ch] == 0) t.encode[ch] = entry;
}

std::unique_ptr<Table> BuildTable(int codePage) {
    const std::string name = IconvName(codePage);
    Converter dec("UTF-32LE", name.c_str());
    if (!dec.ok()) return nullptr;
    auto t = std::make_unique<Table>();
    std::string out;
    for (unsigned b = 0; b < 256; ++b) {
        const char in[1] = {static_cast<char>(b)};
        switch (dec.Run(in, 1, out)) {
        case Converter::Result::Done:
            t->single[b] = SingleCodePoint(out);
            break;
        case Converter::Result::Incomplete:
            t->single[b] = kLead;
            break;
        case Converter::Result::Invalid:
            t->single[b] = kInvalid;
            break;
        }
        if (t->single[b] != kLead) continue;
        std::array<uint32_t, 256> trail;
        for (unsigned tb = 0; tb < 256; ++tb) {
            const char pair[2] = {static_cast<char>(b), static_cast<char>(tb)};
            trail[tb] =
                dec.Run(pair, 2, out) == Converter::Result::Done ? SingleCodePoint(out) : kInvalid;
        }
        t->leadIndex[b] = static_cast<uint16_t>(t->trails.size());
        t->trails.push_back(trail);
    }
    t->asciiSame = true;
    for (unsigned b = 0; b < 0x80; ++b)
        t->asciiSame = t->asciiSame && t->single[b] == b;
    if (codePage == 932) {
        for (const ExtraByte &e : kExtra932)
            if (t->single[e.byte] == kInvalid) t->single[e.byte] = e.ch;
    }

    // Where several byte sequences decode to one character, iconv's own encoder
    // knows which one Windows writes (e.g. 932's NEC and IBM duplicates).
    Converter enc(name.c_str(), "UTF-32LE");
    auto preferred = [&](uint32_t cp, uint32_t fallback) {
        if (!enc.ok()) return fallback;
        const char in[4] = {static_cast<char>(cp & 0xFF), static_cast<char>((cp >> 8) & 0xFF),
                            static_cast<char>((cp >> 16) & 0xFF), 0};
        if (enc.Run(in, 4, out) != Converter::Result::Done || out.empty() || out.size() > 2)
            return fallback;
        unsigned bytes = 0;
        for (char c : out)
            bytes = (bytes << 8) | static_cast<unsigned char>(c);
        // Accept it only when it decodes back to the same character.
        uint32_t back = out.size() == 1 ? t->single[bytes]
                        : t->single[bytes >> 8] == kLead
                            ? t->trails[t->leadIndex[bytes >> 8]][bytes & 0xFF]
                            : kInvalid;
        return back == cp ? EncodedEntry(static_cast<unsigned>(out.size()), bytes) : fallback;
    };
    for (unsigned b = 0; b < 256; ++b) {
        uint32_t cp = t->single[b];
        if (cp < 0x10000)
            AddEncoding(*t, static_cast<char16_t>(cp), preferred(cp, EncodedEntry(1, b)));
        if (cp != kLead) continue;
        const auto &trail = t->trails[t->leadIndex[b]];
        for (unsigned tb = 0; tb < 256; ++tb) {
            uint32_t c2 = trail[tb];
            if (c2 < 0x10000)
                AddEncoding(*t, static_cast<char16_t>(c2),
                            preferred(c2, EncodedEntry(2, (b << 8) | tb)));
        }
    }
    return t;
}

// Tables live for the whole run; a thread remembers the last one it used.
const Table *TableFor(int codePage) {
    thread_local int lastPage = -1;
    thread_local const Table *last = nullptr;
    if (codePage == lastPage) return last;
    static std::mutex lock;
    static std::map<int, std::unique_ptr<Table>> tables;
    std::lock_guard<std::mutex> guard(lock);
    auto it = tables.find(codePage);
    if (it == tables.end()) it = tables.emplace(codePage, BuildTable(codePage)).first;
    lastPage = codePage;
    last = it->second.get();
    return last;
}

com::Text DecodeWith(const Table &t, std::string_view bytes) {
    // At most one UTF-16 unit per byte, but for pairs that give a character outside the BMP.
    com::Text out(bytes.size() + 1, u'\0');
    char16_t *o = out.data();
    char16_t *const oEnd = o + out.size();
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    while (p < end) {
        // Module text is mostly ASCII: take eight such bytes at a time, when the
        // code page maps them to themselves.
        if (t.asciiSame) {
            while (end - p >= 8) {
                uint64_t w;
                std::memcpy(&w, p, 8);
                if (w & 0x8080808080808080ull) break;
                for (int k = 0; k < 8; ++k)
                    o[k] = p[k];
                o += 8;
                p += 8;
            }
            if (p == end) break;
        }
        const uint32_t cp = t.single[*p];
        if (cp < 0x10000) {
            *o++ = static_cast<char16_t>(cp);
            ++p;
            continue;
        }
        uint32_t c = cp < 0x110000 ? cp : kReplacement;
        size_t len = 1;
        if (cp == kLead && p + 1 < end) {
            const uint32_t c2 = t.trails[t.leadIndex[*p]][p[1]];
            if (c2 != kInvalid) c = c2, len = 2;
        }
        p += len;
        if (c < 0x10000) {
            *o++ = static_cast<char16_t>(c);
            continue;
        }
        if (oEnd - o < 2) {
            const size_t used = static_cast<size_t>(o - out.data());
            out.resize(out.size() + static_cast<size_t>(end - p) + 2);
            o = out.data() + used;
        }
        c -= 0x10000;
        *o++ = static_cast<char16_t>(0xD800 + (c >> 10));
        *o++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
    out.resize(static_cast<size_t>(o - out.data()));
    return out;
}

std::string EncodeWith(const Table &t, com::TextView text) {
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
        const uint32_t e = t.encode[ch];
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
com::Text DecodeLatin1(std::string_view bytes) {
    com::Text out(bytes.size(), u'\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        out[i] = static_cast<unsigned char>(bytes[i]);
    return out;
}

std::string EncodeLatin1(com::TextView text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t ch = text[i];
        if (ch >= 0xD800 && ch < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000)
            ++i;
        out.push_back(ch < 0x100 ? static_cast<char>(ch) : '?');
    }
    return out;
}

int ReadAnsiCodePage() {
    const char *env = std::getenv("QUILLMAP_ACP");
    if (!env || !*env) return 932;
    char *end = nullptr;
    long v = std::strtol(env, &end, 10);
    if (*end != '\0' || v <= 0 || v > 65535) return 932;
    int cp = static_cast<int>(v);
    return CodePageKnown(cp) ? cp : 932;
}

} // namespace

int AnsiCodePage() {
    static const int cp = ReadAnsiCodePage();
    return cp;
}

bool CodePageKnown(int codePage) {
    return codePage == kUtf8 || (codePage > 0 && TableFor(codePage) != nullptr);
}

com::Text Decode(std::string_view bytes, int codePage) {
    if (codePage == kAnsi) codePage = AnsiCodePage();
    if (codePage == kUtf8) return com::FromUtf8(bytes);
    const Table *t = codePage > 0 ? TableFor(codePage) : nullptr;
    return t ? DecodeWith(*t, bytes) : DecodeLatin1(bytes);
}

std::string Encode(com::TextView text, int codePage) {
    if (codePage == kAnsi) codePage = AnsiCodePage();
    if (codePage == kUtf8) return com::ToUtf8(text);
    const Table *t = codePage > 0 ? TableFor(codePage) : nullptr;
    return t ? EncodeWith(*t, text) : EncodeLatin1(text);
}

} // namespace qm::sys
