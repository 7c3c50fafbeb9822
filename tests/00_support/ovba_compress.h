#pragma once
// A small compressor for the MS-OVBA compressed container (MS-OVBA 2.4.1), so
// that tests can build VBA storages byte for byte as Office stores them.

#include <string>
#include <string_view>

namespace qm::test {

enum class ChunkMode {
    Compressed, // token sequences, falling back to a raw chunk when that is shorter
    Raw,        // every chunk raw (flag 0, 4096 literal bytes; the last one padded with 0)
    Literal,    // token sequences without a single copy token
};
// A chunk whose token form would not fit its 12-bit size is stored raw; when
// that is the last, short chunk, the container then decompresses with zeros
// after the data, as MS-OVBA's own compressor pads it.

// The whole container: signature byte 0x01 and one chunk per 4096 bytes of input.
std::string CompressOvba(std::string_view data, ChunkMode mode = ChunkMode::Compressed);

} // namespace qm::test
