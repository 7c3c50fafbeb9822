#pragma once
// The MS-OVBA 2.4.1 compressed container, as the dir stream and every module's
// source are stored.

#include <cstddef>
#include <string>
#include <string_view>

namespace qm::xls {

// Bounds on what decompression may produce: a 6-byte chunk may expand to 4096
// bytes, and several modules may point into one stream, so a small hostile file
// could otherwise ask for gigabytes. Both lie far above real projects: VB keeps
// a module below 65,534 lines, and the largest real workbooks we know hold a
// few MiB of code in all.
inline constexpr size_t kMaxModuleSource = size_t{64} << 20;    // one container
inline constexpr size_t kMaxWorkbookSource = size_t{256} << 20; // all of a workbook's

// Decompresses a whole container (signature byte, then chunks up to the end).
// A wrong signature, a chunk header that claims more than is there, a raw chunk
// of another size than 4096, a copy token that reaches before its chunk or past
// 4096 bytes, or a last byte that cannot be a chunk raise ReadError (Corrupt);
// output beyond `limit` bytes raises ReadError (TooLarge).
std::string DecompressContainer(std::string_view compressed, size_t limit = kMaxModuleSource);

} // namespace qm::xls
