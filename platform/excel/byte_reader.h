#pragma once
// Little-endian reads over a span of bytes, and its UTF-16LE text; every read is checked against
// the span's end and a short read raises ReadError (Corrupt) naming `what`.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/excel/read_error.h"

namespace qm::xls {

inline uint16_t LoadU16(const unsigned char *p) noexcept {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t LoadU32(const unsigned char *p) noexcept {
    // The top byte is widened before the shift; as a promoted int, a value of 0x80 or more would
    // reach the sign bit.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// UTF-16LE units; an odd last byte is left out.
inline std::u16string Utf16Le(std::string_view bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        text.push_back(static_cast<char16_t>(
            LoadU16(reinterpret_cast<const unsigned char *>(bytes.data() + i))));
    return text;
}

class ByteReader {
public:
    ByteReader(std::string_view bytes, com::FaultKind what) : bytes_(bytes), what_(what) {}

    size_t pos() const noexcept { return pos_; }
    size_t left() const noexcept { return bytes_.size() - pos_; }
    bool atEnd() const noexcept { return pos_ == bytes_.size(); }

    uint8_t U8() { return static_cast<uint8_t>(*Need(1)); }
    uint16_t U16() { return LoadU16(Need(2)); }
    uint32_t U32() { return LoadU32(Need(4)); }
    std::string_view Take(size_t n) {
        const unsigned char *p = Need(n);
        return {reinterpret_cast<const char *>(p), n};
    }

private:
    const unsigned char *Need(size_t n) {
        if (n > left()) Corrupt({com::FaultKind::CutShort, {what_}});
        const auto *p = reinterpret_cast<const unsigned char *>(bytes_.data()) + pos_;
        pos_ += n;
        return p;
    }

    std::string_view bytes_;
    com::FaultKind what_;
    size_t pos_ = 0;
};

} // namespace qm::xls
