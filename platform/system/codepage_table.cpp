#include "platform/system/codepage_table.h"

#include <iconv.h>

#include <cerrno>

namespace qm::sys::cp {
namespace {

// Windows code pages whose iconv name is not "CP" and the number.
struct NamedPage {
    int codePage;
    const char *name;
};
constexpr NamedPage kNamedPages[] = {
    {10000, "MACINTOSH"}, {20127, "ANSI_X3.4-1968"}, {20866, "KOI8-R"}, {21866, "KOI8-U"},
    {20932, "EUC-JP"},    {51932, "EUC-JP"},         {51949, "EUC-KR"},
};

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

} // namespace

std::string IconvName(int codePage) {
    for (const NamedPage &n : kNamedPages)
        if (n.codePage == codePage) return n.name;
    if (codePage >= 28591 && codePage <= 28605) // ISO 8859 parts
        return "ISO-8859-" + std::to_string(codePage - 28590);
    return "CP" + std::to_string(codePage);
}

// Asks iconv about every byte and every lead/trail pair.
std::unique_ptr<IconvDecoding> DecodingFromIconv(int codePage) {
    const std::string name = IconvName(codePage);
    Converter dec("UTF-32LE", name.c_str());
    if (!dec.ok()) return nullptr;
    auto t = std::make_unique<IconvDecoding>();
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
        Trail trail;
        for (unsigned tb = 0; tb < 256; ++tb) {
            const char pair[2] = {static_cast<char>(b), static_cast<char>(tb)};
            trail[tb] =
                dec.Run(pair, 2, out) == Converter::Result::Done ? SingleCodePoint(out) : kInvalid;
        }
        t->leadIndex[b] = static_cast<uint16_t>(t->trails.size());
        t->trails.push_back(trail);
    }
    if (codePage == 932) {
        for (const ExtraByte &e : kExtra932)
            if (t->single[e.byte] == kInvalid) t->single[e.byte] = e.ch;
    }
    return t;
}

std::vector<EncodePair> EncodingFromIconv(int codePage, const DecodeView &d) {
    // Where several byte sequences decode to one character, iconv's own encoder
    // knows which one Windows writes (e.g. 932's NEC and IBM duplicates).
    const std::string name = IconvName(codePage);
    Converter enc(name.c_str(), "UTF-32LE");
    std::string out;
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
        uint32_t back = out.size() == 1 ? d.single[bytes]
                        : d.single[bytes >> 8] == kLead
                            ? d.trails[d.leadIndex[bytes >> 8]][bytes & 0xFF]
                            : kInvalid;
        return back == cp ? EncodedEntry(static_cast<unsigned>(out.size()), bytes) : fallback;
    };
    // The first byte sequence in byte order that gives a character stands for
    // it unless iconv prefers another.
    std::vector<uint32_t> dense(0x10000, 0);
    auto add = [&](uint32_t cp, uint32_t entry) {
        if (cp < 0x10000 && dense[cp] == 0) dense[cp] = preferred(cp, entry);
    };
    for (unsigned b = 0; b < 256; ++b) {
        const uint32_t cp = d.single[b];
        add(cp, EncodedEntry(1, b));
        if (cp != kLead) continue;
        const Trail &trail = d.trails[d.leadIndex[b]];
        for (unsigned tb = 0; tb < 256; ++tb)
            add(trail[tb], EncodedEntry(2, (b << 8) | tb));
    }
    std::vector<EncodePair> pairs;
    for (uint32_t ch = 0; ch < 0x10000; ++ch)
        if (dense[ch]) pairs.push_back({static_cast<char16_t>(ch), dense[ch]});
    return pairs;
}

} // namespace qm::sys::cp
