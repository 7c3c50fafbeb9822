/*
 * Encrypts a finished BIFF8 stream with a key derived from a password and a salt. The constructor
 * reduces both to a five-byte hash, and Key turns that hash and a block number into the RC4 key of
 * the block. FilePassData must already be in the stream as the FILEPASS record when EncryptStream
 * runs, since encryption starts after that record. Both must come from the same object or from the
 * same password, or the verifier will not fit the data.
 */
#include "tests/00_support/xls_rc4.h"

#include <glib.h>

#include <array>
#include <cstdint>

namespace qm::test {
namespace {

std::string Md5(std::string_view data) {
    GChecksum *sum = g_checksum_new(G_CHECKSUM_MD5);
    g_checksum_update(sum, reinterpret_cast<const guchar *>(data.data()),
                      static_cast<gssize>(data.size()));
    std::array<guint8, 16> digest{};
    gsize len = digest.size();
    g_checksum_get_digest(sum, digest.data(), &len);
    g_checksum_free(sum);
    return std::string(reinterpret_cast<const char *>(digest.data()), len);
}

// The state moves on with each byte, so a key stream can be restarted only by making a new object.
// The key must not be empty, because its size is used as a divisor.
class Rc4 {
public:
    explicit Rc4(std::string_view key) {
        for (int k = 0; k < 256; ++k)
            s_[k] = static_cast<uint8_t>(k);
        uint8_t j = 0;
        for (int k = 0; k < 256; ++k) {
            j = static_cast<uint8_t>(j + s_[k] + static_cast<uint8_t>(key[k % key.size()]));
            std::swap(s_[k], s_[j]);
        }
    }
    uint8_t Next() {
        i_ = static_cast<uint8_t>(i_ + 1);
        j_ = static_cast<uint8_t>(j_ + s_[i_]);
        std::swap(s_[i_], s_[j_]);
        return s_[static_cast<uint8_t>(s_[i_] + s_[j_])];
    }

private:
    std::array<uint8_t, 256> s_{};
    uint8_t i_ = 0, j_ = 0;
};

constexpr size_t kBlock = 1024;

bool KeptInClear(uint16_t type) {
    switch (type) {
    case 0x0809: // BOF
    case 0x002F: // FILEPASS
    case 0x0194: // USREXCL
    case 0x0195: // FILELOCK
    case 0x00E1: // INTERFACEHDR
    case 0x0196: // RRDINFO
    case 0x0138: // RRDHEAD
        return true;
    default:
        return false;
    }
}

} // namespace

Rc4Writer::Rc4Writer(com::TextView password) {
    // A fixed salt keeps the files reproducible; nothing secret is protected here.
    for (int k = 0; k < 16; ++k)
        salt_.push_back(static_cast<char>(0x11 * k + 3));
    std::string pw;
    // The password is hashed as UTF-16 with the low byte first, whatever the byte order of the
    // machine.
    for (char16_t c : password) {
        pw.push_back(static_cast<char>(c & 0xFF));
        pw.push_back(static_cast<char>(c >> 8));
    }
    std::string h0 = Md5(pw).substr(0, 5);
    std::string buffer;
    // Sixteen rounds of 5 hash bytes and 16 salt bytes make 336 bytes to hash.
    for (int k = 0; k < 16; ++k)
        buffer += h0 + salt_;
    truncatedHash_ = Md5(buffer).substr(0, 5);
}

// Hashes 9 bytes, the short hash and the block number with its low byte first, and uses the whole
// 16-byte digest as the key.
std::string Rc4Writer::Key(uint32_t block) const {
    std::string in = truncatedHash_;
    for (int b = 0; b < 4; ++b)
        in.push_back(static_cast<char>((block >> (8 * b)) & 0xFF));
    return Md5(in);
}

std::string Rc4Writer::FilePassData() const {
    std::string verifier;
    for (int k = 0; k < 16; ++k)
        verifier.push_back(static_cast<char>(0xA5 ^ (k * 7)));
    std::string plain = verifier + Md5(verifier);
    // One key stream runs through the verifier and on into its hash; restarting it between the two
    // would make the check fail.
    Rc4 rc4(Key(0));
    std::string encrypted;
    for (char c : plain)
        encrypted.push_back(static_cast<char>(c ^ rc4.Next()));
    // The length is given because the literal contains zero bytes. The whole result is 6 + 16 + 32
    // = 54 bytes.
    std::string d("\x01\x00\x01\x00\x01\x00", 6); // RC4, version 1.1
    return d + salt_ + encrypted;
}

void Rc4Writer::EncryptStream(std::string &stream) const {
    // The key stream is indexed by the byte's offset in the stream, re-keyed every
    // 1024 bytes, so bytes left in clear still use up their part of it.
    std::string pad;
    uint32_t padBlock = UINT32_MAX;
    // Keeps the key stream of the current block, so the key is derived once per block as the
    // offsets rise. Offset 1030 is byte 6 of block 1.
    auto keyByte = [&](size_t offset) {
        uint32_t block = static_cast<uint32_t>(offset / kBlock);
        if (block != padBlock) {
            Rc4 rc4(Key(block));
            pad.resize(kBlock);
            for (char &c : pad)
                c = static_cast<char>(rc4.Next());
            padBlock = block;
        }
        return pad[offset % kBlock];
    };
    bool afterFilePass = false;
    size_t pos = 0;
    while (pos + 4 <= stream.size()) {
        auto u16 = [&](size_t at) {
            return static_cast<uint16_t>(static_cast<uint8_t>(stream[at]) |
                                         (static_cast<uint8_t>(stream[at + 1]) << 8));
        };
        uint16_t type = u16(pos), size = u16(pos + 2);
        size_t data = pos + 4;
        if (afterFilePass && !KeptInClear(type)) {
            size_t from = type == 0x0085 ? data + 4 : data; // BOUNDSHEET keeps lbPlyPos
            // The second bound stops a record whose size runs past the end of the stream.
            for (size_t k = from; k < data + size && k < stream.size(); ++k)
                stream[k] = static_cast<char>(stream[k] ^ keyByte(k));
        }
        // Set after the encryption step, so records up to and including FILEPASS stay readable.
        if (type == 0x002F) afterFilePass = true;
        pos = data + size;
    }
}

} // namespace qm::test
