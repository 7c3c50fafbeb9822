#include "platform/excel/biff_crypto.h"

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/excel/byte_reader.h"
#include "platform/excel/digest.h"
#include "platform/excel/read_error.h"
#include "platform/excel/xls_layout.h"

namespace qm::xls {
namespace {

namespace L = layout;

// ---- XOR obfuscation method 1 ----

constexpr std::array<uint16_t, 15> kInitialCode = {0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C,
                                                   0x0E10, 0xF1CE, 0x313E, 0x1872, 0xE139,
                                                   0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};
constexpr std::array<uint16_t, 105> kXorMatrix = {
    0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09, 0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7,
    0x9DCF, 0x2BBF, 0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0, 0x0375, 0x06EA, 0x0DD4,
    0x1BA8, 0x3750, 0x6EA0, 0xDD40, 0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5, 0x6F45,
    0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A, 0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC,
    0x5FD9, 0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0, 0xB861, 0x60E3, 0xC1C6, 0x93AD,
    0x377B, 0x6EF6, 0xDDEC, 0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10, 0xAA51, 0x4483,
    0x8906, 0x022D, 0x045A, 0x08B4, 0x1168, 0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C,
    0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD, 0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373,
    0x06E6, 0x0DCC, 0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4};
constexpr std::array<uint8_t, 15> kPadArray = {0xBB, 0xFF, 0xFF, 0xBA, 0xFF, 0xFF, 0xB9, 0x80,
                                               0x00, 0xBE, 0x0F, 0x00, 0xBF, 0x0F, 0x00};

uint8_t RotateRight(uint8_t v, unsigned n) {
    return static_cast<uint8_t>((v >> n) | (v << (8 - n)));
}
uint8_t XorRor(uint8_t a, uint8_t b) {
    return RotateRight(static_cast<uint8_t>(a ^ b), 1);
}

std::array<uint8_t, L::kXorArraySize> XorArray(std::string_view password) {
    const uint16_t key = XorKey(password);
    const uint8_t high = static_cast<uint8_t>(key >> 8), low = static_cast<uint8_t>(key);
    std::array<uint8_t, L::kXorArraySize> out{};
    size_t index = password.size();
    auto pw = [&](size_t i) { return static_cast<uint8_t>(password[i]); };
    if (index % 2 == 1) {
        out[index] = XorRor(kPadArray[0], high);
        --index;
        out[index] = XorRor(pw(password.size() - 1), low);
    }
    while (index > 0) {
        --index;
        out[index] = XorRor(pw(index), high);
        --index;
        out[index] = XorRor(pw(index), low);
    }
    index = 15;
    size_t pad = 15 - password.size();
    while (pad > 0) {
        out[index] = XorRor(kPadArray[pad], high);
        --index;
        --pad;
        out[index] = XorRor(kPadArray[pad], low);
        --index;
        --pad;
    }
    return out;
}

class XorDecryptor final : public BiffDecryptor {
public:
    explicit XorDecryptor(std::string_view password) : array_(XorArray(password)) {}
    void DecryptRecord(size_t dataOffset, char *data, size_t recordSize) override {
        // The array position runs on from the stream offset of the byte after the record.
        size_t index = (dataOffset + recordSize) % L::kXorArraySize;
        for (size_t i = 0; i < recordSize; ++i) {
            const auto v = static_cast<uint8_t>(static_cast<uint8_t>(data[i]) ^ array_[index]);
            data[i] = static_cast<char>(RotateRight(v, 5));
            index = (index + 1) % L::kXorArraySize;
        }
    }

private:
    std::array<uint8_t, L::kXorArraySize> array_;
};

// ---- RC4 ----

class Rc4 {
public:
    void Init(const uint8_t *key, size_t keySize) {
        for (int i = 0; i < 256; ++i)
            s_[i] = static_cast<uint8_t>(i);
        uint8_t j = 0;
        for (int i = 0; i < 256; ++i) {
            j = static_cast<uint8_t>(j + s_[i] + key[i % keySize]);
            std::swap(s_[i], s_[j]);
        }
        i_ = j_ = 0;
    }
    uint8_t Next() {
        i_ = static_cast<uint8_t>(i_ + 1);
        j_ = static_cast<uint8_t>(j_ + s_[i_]);
        std::swap(s_[i_], s_[j_]);
        return s_[static_cast<uint8_t>(s_[i_] + s_[j_])];
    }
    void Apply(uint8_t *data, size_t n) {
        for (size_t k = 0; k < n; ++k)
            data[k] ^= Next();
    }

private:
    uint8_t s_[256];
    uint8_t i_ = 0, j_ = 0;
};

std::string_view View(const std::vector<uint8_t> &v, size_t n) {
    return {reinterpret_cast<const char *>(v.data()), std::min(n, v.size())};
}

std::string Utf16LePassword(std::string_view ascii) {
    std::string out;
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

std::string Le32(uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
            static_cast<char>(v >> 24)};
}

// The key of one 1024-byte block, from the password's base hash.
class Rc4KeySchedule {
public:
    virtual ~Rc4KeySchedule() = default;
    virtual std::vector<uint8_t> BlockKey(uint32_t block) const = 0;
};

// RC4 ([MS-OFFCRYPTO] 2.3.6.2): MD5 based, 128-bit keys.
class Md5Keys final : public Rc4KeySchedule {
public:
    Md5Keys(std::string_view password, std::string_view salt) {
        const auto h0 = Digest(DigestKind::Md5, {Utf16LePassword(password)});
        std::string buffer;
        for (int i = 0; i < 16; ++i) {
            buffer += View(h0, 5);
            buffer += salt;
        }
        base_ = Digest(DigestKind::Md5, {buffer});
        base_.resize(5);
    }
    std::vector<uint8_t> BlockKey(uint32_t block) const override {
        return Digest(DigestKind::Md5, {View(base_, 5), Le32(block)});
    }

private:
    std::vector<uint8_t> base_;
};

// RC4 CryptoAPI ([MS-OFFCRYPTO] 2.3.5.2): SHA-1 based; a 40-bit key is padded to 128 bits.
class Sha1Keys final : public Rc4KeySchedule {
public:
    Sha1Keys(std::string_view password, std::string_view salt, size_t keyBytes)
        : base_(Digest(DigestKind::Sha1, {salt, Utf16LePassword(password)})), keyBytes_(keyBytes) {}
    std::vector<uint8_t> BlockKey(uint32_t block) const override {
        auto key = Digest(DigestKind::Sha1, {View(base_, base_.size()), Le32(block)});
        key.resize(keyBytes_);
        if (keyBytes_ == 5) key.resize(16, 0);
        return key;
    }

private:
    std::vector<uint8_t> base_;
    size_t keyBytes_;
};

class Rc4Decryptor final : public BiffDecryptor {
public:
    explicit Rc4Decryptor(std::unique_ptr<Rc4KeySchedule> keys) : keys_(std::move(keys)) {}

    void DecryptRecord(size_t dataOffset, char *data, size_t recordSize) override {
        auto *p = reinterpret_cast<uint8_t *>(data);
        size_t offset = dataOffset;
        while (recordSize > 0) {
            const auto block = static_cast<uint32_t>(offset / L::kRc4BlockSize);
            const size_t inBlock = offset % L::kRc4BlockSize;
            Seek(block, inBlock);
            const size_t n = std::min(recordSize, L::kRc4BlockSize - inBlock);
            rc4_.Apply(p, n);
            position_ += n;
            p += n;
            offset += n;
            recordSize -= n;
        }
    }

private:
    // The key stream runs over the whole stream, record headers included.
    void Seek(uint32_t block, size_t inBlock) {
        if (!keyed_ || block != block_ || inBlock < position_) {
            const auto key = keys_->BlockKey(block);
            rc4_.Init(key.data(), key.size());
            block_ = block;
            position_ = 0;
            keyed_ = true;
        }
        while (position_ < inBlock) {
            rc4_.Next();
            ++position_;
        }
    }

    std::unique_ptr<Rc4KeySchedule> keys_;
    Rc4 rc4_;
    bool keyed_ = false;
    uint32_t block_ = 0;
    size_t position_ = 0;
};

// Decrypts the verifier and its hash with block 0's key and compares.
bool VerifierMatches(const Rc4KeySchedule &keys, std::string_view verifier, std::string_view hash,
                     DigestKind type, size_t hashSize) {
    const auto key = keys.BlockKey(0);
    Rc4 rc4;
    rc4.Init(key.data(), key.size());
    std::vector<uint8_t> plain(verifier.begin(), verifier.end());
    rc4.Apply(plain.data(), plain.size());
    std::vector<uint8_t> plainHash(hash.begin(), hash.end());
    rc4.Apply(plainHash.data(), plainHash.size());
    const auto expected = Digest(
        type, {std::string_view(reinterpret_cast<const char *>(plain.data()), plain.size())});
    return plainHash.size() >= hashSize && expected.size() >= hashSize &&
           std::memcmp(plainHash.data(), expected.data(), hashSize) == 0;
}

std::unique_ptr<BiffDecryptor> MakeXor(ByteReader &r) {
    const uint16_t key = r.U16();
    const uint16_t verifier = r.U16();
    if (key != XorKey(L::kDefaultPassword) || verifier != XorPasswordVerifier(L::kDefaultPassword))
        FailNeedsPassword();
    return std::make_unique<XorDecryptor>(L::kDefaultPassword);
}

std::unique_ptr<BiffDecryptor> MakeRc4(ByteReader &r) {
    const uint16_t major = r.U16();
    const uint16_t minor = r.U16();
    if (major == 1 && minor == 1) {
        const auto salt = r.Take(L::kSaltSize);
        const auto verifier = r.Take(L::kRc4VerifierSize);
        const auto hash = r.Take(L::kMd5Size);
        auto keys = std::make_unique<Md5Keys>(L::kDefaultPassword, salt);
        if (!VerifierMatches(*keys, verifier, hash, DigestKind::Md5, L::kMd5Size))
            FailNeedsPassword();
        return std::make_unique<Rc4Decryptor>(std::move(keys));
    }
    if ((major == 2 || major == 3 || major == 4) && minor == 2) {
        r.U32(); // flags
        const uint32_t headerSize = r.U32();
        ByteReader header(r.Take(headerSize), com::FaultKind::FilepassRecord);
        header.U32(); // flags
        header.U32(); // size extra
        const uint32_t algorithm = header.U32();
        const uint32_t hashAlgorithm = header.U32();
        uint32_t keyBits = header.U32();
        if (keyBits == 0) keyBits = 40;
        if ((algorithm != L::kCryptoApiAlgRc4 && algorithm != 0) ||
            (hashAlgorithm != L::kCryptoApiAlgSha1 && hashAlgorithm != 0) || keyBits < 40 ||
            keyBits > 128 || keyBits % 8 != 0)
            Fail(ReadFault::UnsupportedEncryption, com::FaultKind::UnsupportedEncryption);
        const uint32_t saltSize = r.U32();
        if (saltSize != L::kSaltSize) Corrupt(com::FaultKind::FilepassInvalid);
        const auto salt = r.Take(L::kSaltSize);
        const auto verifier = r.Take(L::kRc4VerifierSize);
        const uint32_t hashSize = r.U32();
        if (hashSize != L::kSha1Size) Corrupt(com::FaultKind::FilepassInvalid);
        const auto hash = r.Take(L::kSha1Size);
        auto keys = std::make_unique<Sha1Keys>(L::kDefaultPassword, salt, keyBits / 8);
        if (!VerifierMatches(*keys, verifier, hash, DigestKind::Sha1, L::kSha1Size))
            FailNeedsPassword();
        return std::make_unique<Rc4Decryptor>(std::move(keys));
    }
    Fail(ReadFault::UnsupportedEncryption, com::FaultKind::UnsupportedEncryption);
}

} // namespace

uint16_t XorPasswordVerifier(std::string_view password) {
    // The length byte first, then the password, folded in from the end.
    std::vector<uint8_t> bytes;
    bytes.push_back(static_cast<uint8_t>(password.size()));
    bytes.insert(bytes.end(), password.begin(), password.end());
    uint16_t verifier = 0;
    for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) {
        const uint16_t carry = (verifier & 0x4000) ? 1 : 0;
        const uint16_t shifted = static_cast<uint16_t>((verifier << 1) & 0x7FFF);
        verifier = static_cast<uint16_t>((carry | shifted) ^ *it);
    }
    return static_cast<uint16_t>(verifier ^ 0xCE4B);
}

uint16_t XorKey(std::string_view password) {
    if (password.empty() || password.size() > L::kXorMaxPassword) return 0;
    uint16_t key = kInitialCode[password.size() - 1];
    size_t element = kXorMatrix.size() - 1;
    for (auto it = password.rbegin(); it != password.rend(); ++it) {
        auto c = static_cast<uint8_t>(*it);
        for (int bit = 0; bit < 7; ++bit) {
            if (c & 0x40) key ^= kXorMatrix[element];
            c = static_cast<uint8_t>(c << 1);
            --element;
        }
    }
    return key;
}

std::unique_ptr<BiffDecryptor> MakeDecryptor(std::string_view filePass, bool biff8) {
    ByteReader r(filePass, com::FaultKind::FilepassRecord);
    if (!biff8) return MakeXor(r); // BIFF5/7 knows only XOR obfuscation, without a type field
    const uint16_t type = r.U16();
    if (type == L::kEncryptionXor) return MakeXor(r);
    if (type == L::kEncryptionRc4) return MakeRc4(r);
    Fail(ReadFault::UnsupportedEncryption, com::FaultKind::UnsupportedEncryption);
}

} // namespace qm::xls
