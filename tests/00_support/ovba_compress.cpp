/*
 * Builds a compressed container by cutting the input into 4096-byte chunks and encoding each one
 * on its own. CompressedChunk writes literals and copy tokens, with ChunkMatcher finding the
 * earlier text to copy, and hands over to RawChunk when the result is too large. Matches never
 * reach into an earlier chunk, because each chunk gets a new matcher.
 */
#include "tests/00_support/ovba_compress.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace qm::test {
namespace {

constexpr size_t kChunk = 4096;
// Limits the candidates tried per position, so repetitive data stays fast; a longer match may be
// missed, but the output is still valid.
constexpr int kChainLimit = 64;

void PutU16(std::string &out, size_t at, uint16_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>(v >> 8);
}

// Offsets and lengths share 16 bits; how many go to the offset depends on how
// far the chunk has been decompressed so far (MS-OVBA 2.4.1.3.19.1).
int BitCount(size_t difference) {
    // At least 4 bits are used. A difference of 16 still gives 4, 17 gives 5, and 4095, the
    // largest within a chunk, gives 12.
    int bits = 4;
    while ((size_t{1} << bits) < difference)
        ++bits;
    return bits;
}

void RawChunk(std::string &out, std::string_view data) {
    // The header is 0x3FFF, low byte first: a clear compression flag and the size field 4095,
    // which is 4098 bytes less 3.
    out.push_back(static_cast<char>(0xFF));
    out.push_back(static_cast<char>(0x3F));
    out.append(data);
    out.append(kChunk - data.size(), '\0');
}

// A hash table over three-byte sequences: head_ holds the newest position for a hash and prev_
// links to the one before it, with -1 as the end.
class ChunkMatcher {
public:
    explicit ChunkMatcher(std::string_view chunk) : chunk_(chunk) {
        head_.fill(-1);
        prev_.assign(chunk.size(), -1);
    }

    void Insert(size_t pos) {
        if (pos + 3 > chunk_.size()) return;
        size_t h = Hash(pos);
        prev_[pos] = head_[h];
        head_[h] = static_cast<int>(pos);
    }

    // Longest earlier match at `pos` within the chunk, as (offset, length); length 0 for none.
    std::pair<size_t, size_t> Find(size_t pos, size_t maxLength) const {
        size_t bestLen = 0, bestOff = 0;
        if (pos + 3 > chunk_.size()) return {0, 0};
        size_t limit = std::min(maxLength, chunk_.size() - pos);
        int steps = 0;
        for (int cand = head_[Hash(pos)]; cand >= 0 && steps < kChainLimit;
             cand = prev_[cand], ++steps) {
            size_t c = static_cast<size_t>(cand);
            size_t len = 0;
            // The match may run past pos into itself, since a copy is carried out byte by byte: in
            // "aaaaaa" at position 1, offset 1 gives length 5.
            while (len < limit && chunk_[c + len] == chunk_[pos + len])
                ++len;
            if (len > bestLen) {
                bestLen = len;
                bestOff = pos - c;
                if (len == limit) break;
            }
        }
        // A token stores the length less 3, so shorter matches cannot be written.
        if (bestLen < 3) return {0, 0};
        return {bestOff, bestLen};
    }

private:
    size_t Hash(size_t pos) const {
        auto b = [&](size_t i) { return static_cast<uint8_t>(chunk_[pos + i]); };
        return ((b(0) << 8) ^ (b(1) << 4) ^ b(2)) & (head_.size() - 1);
    }

    std::string_view chunk_;
    std::array<int, 4096> head_;
    std::vector<int> prev_;
};

void CompressedChunk(std::string &out, std::string_view chunk, bool literalsOnly) {
    size_t headerAt = out.size();
    out.append(2, '\0');
    ChunkMatcher matcher(chunk);
    size_t pos = 0;
    while (pos < chunk.size()) {
        size_t flagAt = out.size();
        out.push_back('\0');
        uint8_t flags = 0;
        for (int bit = 0; bit < 8 && pos < chunk.size(); ++bit) {
            std::pair<size_t, size_t> match{0, 0};
            int bits = BitCount(pos);
            // The length gets the bits the offset leaves. At position 100 the offset takes 7, so
            // the longest copy is 511 + 3 = 514.
            if (!literalsOnly && pos > 0) matcher.Find(pos, (0xFFFFu >> bits) + 3).swap(match);
            if (match.second == 0) {
                out.push_back(chunk[pos]);
                matcher.Insert(pos);
                ++pos;
                continue;
            }
            // At position 100, offset 10 and length 5 give (9 << 9) | 2 = 0x1202.
            uint16_t token =
                static_cast<uint16_t>(((match.first - 1) << (16 - bits)) | (match.second - 3));
            out.push_back(static_cast<char>(token & 0xFF));
            out.push_back(static_cast<char>(token >> 8));
            flags |= static_cast<uint8_t>(1u << bit);
            // Copied positions are entered too, so later text can match inside them.
            for (size_t i = 0; i < match.second; ++i)
                matcher.Insert(pos + i);
            pos += match.second;
        }
        out[flagAt] = static_cast<char>(flags);
    }
    size_t total = out.size() - headerAt;
    // A full chunk of literals would need 2 + 512 + 4096 = 4610 bytes, over the limit of 4098, so
    // it ends up raw even in Literal mode.
    if (total > kChunk + 2) { // no gain: store the chunk raw instead
        out.resize(headerAt);
        RawChunk(out, chunk);
        return;
    }
    PutU16(out, headerAt, static_cast<uint16_t>(0xB000 | (total - 3)));
}

} // namespace

std::string CompressOvba(std::string_view data, ChunkMode mode) {
    std::string out(1, '\x01');
    for (size_t start = 0; start < data.size(); start += kChunk) {
        std::string_view chunk = data.substr(start, kChunk);
        if (mode == ChunkMode::Raw)
            RawChunk(out, chunk);
        else
            CompressedChunk(out, chunk, mode == ChunkMode::Literal);
    }
    return out;
}

} // namespace qm::test
