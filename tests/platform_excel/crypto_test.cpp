// FILEPASS: the XOR verifier of Excel's default password, and RC4 CryptoAPI
// (SHA-1, Excel 2002 and later) on a globals stream encrypted here.

#include <glib.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/excel/biff_crypto.h"
#include "platform/excel/biff_globals.h"
#include "platform/excel/read_error.h"

namespace qm::xls {
namespace {

// The key and verifier that biff5-module-sheet-xor.xls (made by Excel 95) carries.
TEST(XorObfuscation, DefaultPasswordKeyAndVerifier) {
    EXPECT_EQ(XorKey("VelvetSweatshop"), 0xB359);
    EXPECT_EQ(XorPasswordVerifier("VelvetSweatshop"), 0x9A0A);
}

// Low byte first, as the record fields are stored: 0x0809 becomes the bytes 09 08.
std::string U16(uint16_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string U32(uint32_t v) {
    return U16(static_cast<uint16_t>(v)) + U16(static_cast<uint16_t>(v >> 16));
}
// A four-byte header, id then data length, comes before the data. The length is cut to 16 bits, so
// data must stay under 65536 bytes.
std::string Record(uint16_t id, const std::string &data) {
    return U16(id) + U16(static_cast<uint16_t>(data.size())) + data;
}

// Hashes `a` directly followed by `b`, as if they were one string; leaving `b` out hashes `a`
// alone.
std::string Sha1(const std::string &a, const std::string &b = {}) {
    GChecksum *sum = g_checksum_new(G_CHECKSUM_SHA1);
    g_checksum_update(sum, reinterpret_cast<const guchar *>(a.data()),
                      static_cast<gssize>(a.size()));
    g_checksum_update(sum, reinterpret_cast<const guchar *>(b.data()),
                      static_cast<gssize>(b.size()));
    std::string out(20, '\0');
    // `len` goes in as the room in the buffer and comes back as the bytes written, so it must be
    // set before the call.
    gsize len = out.size();
    g_checksum_get_digest(sum, reinterpret_cast<guint8 *>(out.data()), &len);
    g_checksum_free(sum);
    return out;
}

// RC4 key stream, as [MS-OFFCRYPTO] 2.3.5.2 keys it for one 1024-byte block.
std::string KeyStream(const std::string &h0, uint32_t block, size_t n, size_t keyBytes) {
    // The block number is hashed in after `h0`, so every 1024-byte block gets its own key and can
    // be decrypted without the ones before it.
    std::string key = Sha1(h0, U32(block)).substr(0, keyBytes);
    // A 40-bit key is filled up with zeros to 16 bytes. The loop below repeats the key by its
    // length, so five bare bytes would give another stream.
    if (keyBytes == 5) key.resize(16, '\0');
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    std::string out;
    // The stream always runs from the start of the block. A caller that wants the byte at position
    // p asks for p + 1 bytes and takes the last.
    for (size_t k = 0, i = 0, j = 0; k < n; ++k) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out.push_back(static_cast<char>(s[(s[i] + s[j]) & 0xFF]));
    }
    return out;
}

// XOR is its own inverse, so this both encrypts and decrypts. `stream` must be at least as long as
// `data`.
std::string Xored(std::string data, const std::string &stream) {
    for (size_t i = 0; i < data.size(); ++i)
        data[i] ^= stream[i];
    return data;
}

// A globals stream with FILEPASS RC4 CryptoAPI for `password`, then PROTECT,
// WINDOWPROTECT, a BOUNDSHEET and padding past the first 1024-byte block.
std::string CryptoApiGlobals(const std::string &password, size_t keyBits) {
    // Widens each character to UTF-16, low byte first, with a zero high byte, which holds for
    // ASCII passwords only.
    std::string utf16;
    for (char c : password)
        utf16 += std::string{c, '\0'};
    const std::string salt = "0123456789abcdef";
    const std::string h0 = Sha1(salt, utf16);
    const std::string verifier = "verifier-bytes!!";
    // 16 bytes for the verifier and 20 for its SHA-1 hash. Both come from one run of block 0's
    // stream, so the hash is keyed from byte 16 on and not from a fresh start.
    const std::string head = KeyStream(h0, 0, 36, keyBits / 8);
    const std::string encryptedVerifier = Xored(verifier, head.substr(0, 16));
    const std::string encryptedHash = Xored(Sha1(verifier), head.substr(16, 20));

    std::string cspName;
    for (char c : std::string("Microsoft Enhanced Cryptographic Provider v1.0"))
        cspName += std::string{c, '\0'};
    cspName += std::string(2, '\0');
    const std::string header = U32(0x04) + U32(0) + U32(0x6801) + U32(0x8004) +
                               U32(static_cast<uint32_t>(keyBits)) + U32(1) + U32(0) + U32(0) +
                               cspName;
    // Header, salt and hash each follow their own length: the computed header size, 16 and 20. The
    // verifier has none and takes the same 16 bytes as the salt.
    const std::string filePass = U16(1) + U16(4) + U16(2) + U32(0x04) +
                                 U32(static_cast<uint32_t>(header.size())) + header + U32(16) +
                                 salt + encryptedVerifier + U32(20) + encryptedHash;

    // BOF and FILEPASS are written in clear, since a reader needs them before it can derive any
    // key. Their bytes still count towards the stream offsets used below.
    std::string stream = Record(0x0809, U16(0x0600) + U16(0x0005) + U32(0) + U32(0) + U32(0)) +
                         Record(0x002F, filePass);
    // Records whose data is encrypted at its own stream offset.
    auto encrypted = [&](uint16_t id, std::string data) {
        // The record header stays in clear but takes up key stream positions, so the data starts
        // four bytes further on.
        const size_t offset = stream.size() + 4;
        std::string plain = data;
        std::string keyed;
        // Each byte finds its own block and position, so a record may cross a block boundary.
        // Stream offset 1030 is block 1, position 6: seven key bytes are made and the last is
        // used.
        for (size_t i = 0; i < data.size(); ++i) {
            const size_t at = offset + i;
            keyed.push_back(
                KeyStream(h0, static_cast<uint32_t>(at / 1024), at % 1024 + 1, keyBits / 8).back());
        }
        data = Xored(data, keyed);
        // The key stream still advances over these four bytes, so the fifth byte is keyed at
        // offset + 4.
        if (id == 0x0085) data.replace(0, 4, plain.substr(0, 4)); // lbPlyPos stays in clear
        stream += Record(id, data);
    };
    encrypted(0x0012, U16(1));
    encrypted(0x0019, U16(1));
    // This data starts at stream offset 240 and ends at 1340, past the boundary at 1024. The sheet
    // record's data then starts at 1344, which is block 1, position 320.
    encrypted(0x00E2,
              std::string(1100, 'p')); // INTERFACEEND with filler: the sheet lies in block 1
    // Position, hidden state 1, sheet type 0, name length 6, a flag byte for one-byte characters,
    // then the name.
    encrypted(0x0085, U32(0) + std::string(1, '\x01') + std::string(1, '\x00') +
                          std::string(1, '\x06') + std::string(1, '\x00') + "Secret");
    stream += Record(0x000A, "");
    return stream;
}

TEST(Rc4CryptoApi, DefaultPasswordDecryptsEveryBlock) {
    // 40 bits takes the zero-filled key path in KeyStream, 128 bits uses 16 bytes of the hash as
    // they are.
    for (size_t keyBits : {40u, 128u}) {
        SCOPED_TRACE(keyBits);
        const BiffGlobals g = ReadBiffGlobals(CryptoApiGlobals("VelvetSweatshop", keyBits));
        EXPECT_TRUE(g.encrypted);
        // Both protection flags lie in block 0 and the sheet name in block 1, so the test passes
        // only if the reader changes keys at the boundary.
        EXPECT_TRUE(g.protectStructure);
        EXPECT_TRUE(g.protectWindows);
        ASSERT_EQ(g.sheets.size(), 1u);
        EXPECT_EQ(g.sheets[0].unicodeName, u"Secret");
        EXPECT_EQ(g.sheets[0].hsState, 1);
    }
}

TEST(Rc4CryptoApi, AnotherPasswordIsRefused) {
    try {
        // The stream is well formed and differs only in its password. The reader is given none, so
        // it must notice from the verifier that its default does not fit.
        ReadBiffGlobals(CryptoApiGlobals("open sesame", 128));
        ADD_FAILURE() << "opened";
    } catch (const ReadError &e) {
        EXPECT_EQ(e.fault(), ReadFault::NeedsPassword);
    }
}

} // namespace
} // namespace qm::xls
