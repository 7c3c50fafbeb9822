#pragma once
// MD5 (RFC 1321) and SHA-1 (FIPS 180-4) of the parts given one after another: the
// hashes the FILEPASS key derivations use. Our own, so that reading an .xls needs
// no library beyond the platform's.

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace qm::xls {

enum class DigestKind { Md5, Sha1 };

// 16 bytes for MD5, 20 for SHA-1.
std::vector<uint8_t> Digest(DigestKind kind, std::initializer_list<std::string_view> parts);

} // namespace qm::xls
