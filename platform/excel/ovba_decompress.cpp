#include "platform/excel/ovba_decompress.h"

#include <cstdint>
#include <cstring>

#include "platform/excel/byte_reader.h"
#include "platform/excel/read_error.h"
#include "platform/excel/xls_layout.h"

namespace qm::xls {
namespace {

namespace L = layout;

// 2.4.1.3.19.1: the copy token's split between offset and length depends on how
// far into the decompressed chunk we are.
unsigned BitCountFor(size_t difference) {
    // The smallest width, at least 4, whose power of two is not below `difference`: 16 gives 4, 17
    // gives 5, and 4096, a full chunk, gives 12.
    unsigned bits = 4;
    while ((size_t{1} << bits) < difference)
        ++bits;
    return bits;
}

// Decodes the token sequences of one compressed chunk's `size` bytes into `out`;
// answers the chunk's decompressed length.
size_t DecompressChunk(const unsigned char *in, size_t size, char *out) {
    size_t cur = 0, produced = 0;
    while (cur < size) {
        const uint8_t flags = in[cur++];
        for (unsigned bit = 0; bit < 8 && cur < size; ++bit) {
            if (!(flags & (1u << bit))) {
                if (produced >= L::kMaxDecompressedChunk)
                    Corrupt(com::FaultKind::CompressedChunkOver4096);
                out[produced++] = static_cast<char>(in[cur++]);
                continue;
            }
            if (size - cur < 2) Corrupt(com::FaultKind::CompressedCopyTokenCutShort);
            const uint16_t token = LoadU16(in + cur);
            cur += 2;
            const unsigned bits = BitCountFor(produced);
            const size_t length = (token & (0xFFFFu >> bits)) + 3;
            const size_t offset = (static_cast<size_t>(token) >> (16 - bits)) + 1;
            if (offset > produced) Corrupt(com::FaultKind::CompressedCopyTokenBeforeChunk);
            if (length > L::kMaxDecompressedChunk - produced)
                Corrupt(com::FaultKind::CompressedChunkOver4096);
            if (offset >= length) {
                std::memcpy(out + produced, out + produced - offset, length);
                produced += length;
            } else {
                // Source and target overlap: a run, copied byte by byte as the format means it.
                for (size_t i = 0; i < length; ++i, ++produced)
                    out[produced] = out[produced - offset];
            }
        }
    }
    return produced;
}

[[noreturn]] void FailTooLarge(size_t limit) {
    Fail(ReadFault::TooLarge, {com::FaultKind::CompressedTooLarge,
                               {com::Fault::Arg::Number(static_cast<long long>(limit >> 20))}});
}

} // namespace

std::string DecompressContainer(std::string_view compressed, size_t limit) {
    const auto *in = reinterpret_cast<const unsigned char *>(compressed.data());
    const size_t size = compressed.size();
    if (size == 0 || in[0] != L::kContainerSignature)
        Corrupt(com::FaultKind::CompressedBadSignature);

    std::string out;
    size_t pos = 1;
    while (pos < size) {
        if (size - pos < L::kChunkHeaderSize)
            Corrupt(com::FaultKind::CompressedChunkHeaderCutShort);
        const uint16_t header = LoadU16(in + pos);
        if (((header >> 12) & 0x7) != L::kChunkSignature)
            Corrupt(com::FaultKind::CompressedChunkHeaderBadSignature);
        const size_t sizeField = header & L::kChunkSizeMask;
        const size_t total = sizeField + L::kChunkSizeBias;
        if (total > size - pos) Corrupt(com::FaultKind::CompressedChunkCutShort);
        const unsigned char *data = in + pos + L::kChunkHeaderSize;
        const size_t dataSize = total - L::kChunkHeaderSize;

        const size_t start = out.size();
        if (start > limit) FailTooLarge(limit);
        out.resize(start + L::kMaxDecompressedChunk);
        if (header & L::kChunkFlagCompressed) {
            out.resize(start + DecompressChunk(data, dataSize, out.data() + start));
        } else {
            // A raw chunk holds exactly 4096 literal bytes. Excel itself never writes
            // one; other writers do when a chunk does not compress.
            if (sizeField != L::kRawChunkSizeField)
                Corrupt(com::FaultKind::CompressedRawChunkBadLength);
            std::memcpy(out.data() + start, data, L::kMaxDecompressedChunk);
        }
        pos += total;
    }
    if (out.size() > limit) FailTooLarge(limit);
    return out;
}

} // namespace qm::xls
