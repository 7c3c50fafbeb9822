#pragma once
// Decryption of BIFF record data under FILEPASS: XOR obfuscation (BIFF5 and
// BIFF8) and RC4 (BIFF8), only for the default password Excel uses itself when
// a workbook's structure or windows are locked ([MS-OFFCRYPTO] 2.3.6, 2.3.7).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace qm::xls {

class BiffDecryptor {
public:
    virtual ~BiffDecryptor() = default;
    // Decrypts, in place, the data of one record whose first data byte lies at
    // `dataOffset` in the stream and whose data is `recordSize` bytes long.
    virtual void DecryptRecord(size_t dataOffset, char *data, size_t recordSize) = 0;
};

// From the FILEPASS record's data: a decryptor when the default password opens
// the workbook; ReadError NeedsPassword when it does not, UnsupportedEncryption
// for a scheme we do not decrypt, Corrupt when FILEPASS is cut short.
std::unique_ptr<BiffDecryptor> MakeDecryptor(std::string_view filePass, bool biff8);

// XOR obfuscation method 1 ([MS-OFFCRYPTO] 2.3.7.1, 2.3.7.2), exposed for tests.
uint16_t XorPasswordVerifier(std::string_view password);
uint16_t XorKey(std::string_view password);

} // namespace qm::xls
