#pragma once
// RC4 "password to open" of BIFF8 (MS-XLS 2.2.10, key derivation MS-OFFCRYPTO
// 2.3.6), the form Excel 97-2003 used, also with its default password.

#include <string>

#include "platform/com/text.h"

namespace qm::test {

class Rc4Writer {
public:
    explicit Rc4Writer(com::TextView password);

    // FILEPASS data: type 1, version 1.1, salt, encrypted verifier and its hash.
    std::string FilePassData() const;
    // Encrypts a whole globals/sheets stream in place, leaving what MS-XLS keeps
    // in clear: record headers, BOF, FILEPASS, INTERFACEHDR and BOUNDSHEET's lbPlyPos.
    void EncryptStream(std::string &stream) const;

private:
    std::string Key(uint32_t block) const;

    std::string salt_;
    std::string truncatedHash_; // the first 5 bytes of H1
};

} // namespace qm::test
