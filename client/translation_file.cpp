/*
 * Reads a .qm message file held in memory into a map from source text to translation, and installs
 * that map as the lookup behind the interface's texts. The outer walk steps over tagged,
 * length-prefixed blocks; a messages block gets a reader of its own, which takes one message at a
 * time until the block is used up. A length that runs past the data, or an unknown tag inside a
 * message, makes the whole file count as unreadable, so no half-read table is installed.
 */
#include "client/translation_file.h"

#include <memory>

#include "client/ui_language.h"
#include "client/ui_text.h"
#include "platform/com/error.h"
#include "platform/system/file_read.h"
#include "platform/system/folders.h"

namespace qm::client {
namespace {

// The layout of a .qm file, as Qt's QTranslator reads it.
constexpr std::string_view kMagic = "\x3C\xB8\x64\x18\xCA\xEF\x9C\x95"
                                    "\xCD\x21\x1C\xBF\x60\xA1\xBD\xDD";
constexpr unsigned char kMessagesBlock = 0x69;
// kEnd stands alone and kObsolete1 has four bytes after it; the others are followed by a 32-bit
// length and that many bytes.
enum Tag : unsigned char {
    kEnd = 1,
    kSourceText16 = 2,
    kTranslation = 3,
    kContext16 = 4,
    kObsolete1 = 5,
    kSourceText = 6,
    kContext = 7,
    kComment = 8,
};
constexpr uint32_t kNullString = 0xFFFFFFFFu;

// A cursor over big-endian data. at_ never passes the size, so size minus at_ cannot wrap and a
// length too large for the rest is refused.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool AtEnd() const { return at_ >= bytes_.size(); }
    bool Byte(unsigned char &b) {
        if (AtEnd()) return false;
        b = static_cast<unsigned char>(bytes_[at_++]);
        return true;
    }
    bool U32(uint32_t &v) {
        if (bytes_.size() - at_ < 4) return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | static_cast<unsigned char>(bytes_[at_++]);
        return true;
    }
    bool Take(uint32_t n, std::string_view &out) {
        if (bytes_.size() - at_ < n) return false;
        out = bytes_.substr(at_, n);
        at_ += n;
        return true;
    }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

// The bytes 30 42 become U+3042; an odd last byte is dropped.
com::Text FromUtf16Be(std::string_view bytes) {
    com::Text t;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        t += static_cast<char16_t>(static_cast<unsigned char>(bytes[i]) << 8 |
                                   static_cast<unsigned char>(bytes[i + 1]));
    return t;
}

// One message's tags up to its end: its source (UTF-8) and its translation.
bool ReadMessage(Reader &r, std::string &source, std::optional<com::Text> &translation) {
    for (;;) {
        unsigned char tag;
        if (!r.Byte(tag)) return false;
        if (tag == kEnd) return true;
        if (tag == kObsolete1) {
            uint32_t skipped;
            if (!r.U32(skipped)) return false;
            continue;
        }
        // What follows an unknown tag has no known length, so the next tag could not be found.
        if (tag != kSourceText16 && tag != kTranslation && tag != kContext16 &&
            tag != kSourceText && tag != kContext && tag != kComment)
            return false;
        uint32_t n;
        if (!r.U32(n)) return false;
        // A null string has no bytes after its length; taking the marker as a size would fail the
        // whole file.
        if (n == kNullString) continue;
        std::string_view data;
        if (!r.Take(n, data)) return false;
        if (tag == kSourceText) source = std::string(data);
        if (tag == kTranslation) translation = FromUtf16Be(data);
    }
}

} // namespace

std::optional<std::map<std::string, com::Text, std::less<>>>
ReadTranslationFile(std::string_view bytes) {
    if (!bytes.starts_with(kMagic)) return std::nullopt;
    std::map<std::string, com::Text, std::less<>> rows;
    Reader r(bytes.substr(kMagic.size()));
    while (!r.AtEnd()) {
        unsigned char tag;
        uint32_t length;
        std::string_view block;
        if (!r.Byte(tag) || !r.U32(length) || !r.Take(length, block)) return std::nullopt;
        if (tag != kMessagesBlock) continue;
        Reader m(block);
        while (!m.AtEnd()) {
            std::string source;
            std::optional<com::Text> translation;
            if (!ReadMessage(m, source, translation)) return std::nullopt;
            // Context and comment are not kept, so a source found twice keeps its first
            // translation. A message without source text has no key and is left out.
            if (!source.empty() && translation) rows.emplace(source, std::move(*translation));
        }
    }
    return rows;
}

bool UseTranslationFile(com::TextView programFolder) {
    if (!EnglishInterfaceFromEnvironment()) return false;
    std::string bytes;
    try {
        bytes = sys::ReadFileBytes(sys::DataFile(programFolder, u"translations/quillmap_en.qm"), {},
                                   size_t{16} << 20);
    } catch (const com::Error &) {
        return true; // English asked for, the table missing: the Japanese texts stay
    }
    auto rows = ReadTranslationFile(bytes);
    // Bytes that do not parse leave the lookup as it was; the answer tells the language asked for,
    // not whether a table was loaded.
    if (!rows) return true;
    auto table =
        std::make_shared<const std::map<std::string, com::Text, std::less<>>>(std::move(*rows));
    // The lambda shares ownership of the map, which keeps it alive after this function returns.
    SetTextLookup([table](com::TextView japanese) -> std::optional<com::Text> {
        const auto it = table->find(com::ToUtf8(japanese));
        if (it == table->end()) return std::nullopt;
        return it->second;
    });
    return true;
}

} // namespace qm::client
