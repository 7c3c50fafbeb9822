#pragma once
// The MS-OVBA 2.4.1 compressed container, as the dir stream and every module's
// source are stored.

#include <string>
#include <string_view>

namespace qm::xls {

// Decompresses a whole container (signature byte, then chunks up to the end).
// A wrong signature, a chunk header that claims more than is there, a raw chunk
// of another size than 4096, a copy token that reaches before its chunk or past
// 4096 bytes, or a last byte that cannot be a chunk raise ReadError (Corrupt).
std::string DecompressContainer(std::string_view compressed);

} // namespace qm::xls
