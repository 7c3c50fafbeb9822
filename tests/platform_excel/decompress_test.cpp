// MS-OVBA 2.4.1 decompression: the published examples, raw chunks, the copy
// token's bit split at each boundary, and containers that lie or are cut short.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/excel/ovba_decompress.h"
#include "platform/excel/read_error.h"

namespace qm::xls {
namespace {

// Casting each value through push_back keeps zero bytes, which a C string literal would end at,
// and lets the cases write bytes above 0x7F as plain hex numbers.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values)
        s.push_back(static_cast<char>(v));
    return s;
}

// Low byte first, the order in which chunk headers and copy tokens are stored: 0xB003 becomes 03
// B0.
void PutU16(std::string &s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// One compressed chunk from tokens: a literal byte, or a copy token written as
// its raw 16-bit value.
struct Token {
    // Decides how value is written and whether the token's flag bit is set.
    bool copy;
    // A literal uses only the low byte; a copy token uses all 16 bits, already packed by
    // CopyToken.
    uint16_t value;
};

// Tokens go out in groups of up to eight, each group behind one flag byte. {'x', CopyToken(1, 5,
// 4)} gives flags 0x02, then 78, then 02 00: four data bytes, so the header is 0xB003. At least
// one token is needed, as the size sum would wrap below zero without data.
std::string CompressedChunk(const std::vector<Token> &tokens) {
    std::string data;
    for (size_t i = 0; i < tokens.size(); i += 8) {
        uint8_t flags = 0;
        std::string group;
        for (size_t k = 0; k < 8 && i + k < tokens.size(); ++k) {
            const Token &t = tokens[i + k];
            if (t.copy) {
                // The first token of a group owns the lowest bit, so a copy in second place sets
                // 0x02. Bits past the last token stay clear.
                flags |= static_cast<uint8_t>(1u << k);
                PutU16(group, t.value);
            } else {
                group.push_back(static_cast<char>(t.value));
            }
        }
        // The flags are complete only after the group's last token, yet they come first in the
        // stream, so the group is gathered apart.
        data.push_back(static_cast<char>(flags));
        data += group;
    }
    std::string chunk;
    // The low 12 bits hold the whole chunk's length, its two header bytes included, less 3. 0xB000
    // sets the compressed bit and the signature bits 011. More than 4096 data bytes would spill
    // into those bits.
    PutU16(chunk, static_cast<uint16_t>(0xB000 | (data.size() + 2 - 3)));
    return chunk + data;
}

// The distance less 1 fills the top bitCount bits, the length less 3 the rest: CopyToken(17, 3, 5)
// is 16 << 11, or 0x8000. Nothing is range-checked, and bitCount has to match the split the
// decompressor derives from its position in the chunk.
uint16_t CopyToken(size_t offset, size_t length, unsigned bitCount) {
    return static_cast<uint16_t>(((offset - 1) << (16 - bitCount)) | (length - 3));
}

// The signature byte 0x01 stands once at the front; the chunks follow with nothing between them.
std::string Container(std::initializer_list<std::string> chunks) {
    std::string s(1, '\x01');
    for (const auto &c : chunks)
        s += c;
    return s;
}

TEST(OvbaDecompress, PublishedExamples) {
    // MS-OVBA 3.2.1: no compression possible.
    EXPECT_EQ(DecompressContainer(Bytes({0x01, 0x19, 0xB0, 0x00, 0x61, 0x62, 0x63, 0x64, 0x65, 0x66,
                                         0x67, 0x68, 0x00, 0x69, 0x6A, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F,
                                         0x70, 0x00, 0x71, 0x72, 0x73, 0x74, 0x75, 0x76, 0x2E})),
              "abcdefghijklmnopqrstuv.");
    // MS-OVBA 3.2.2: normal compression.
    EXPECT_EQ(DecompressContainer(Bytes(
                  {0x01, 0x2F, 0xB0, 0x00, 0x23, 0x61, 0x61, 0x61, 0x62, 0x63, 0x64, 0x65, 0x82,
                   0x66, 0x00, 0x70, 0x61, 0x67, 0x68, 0x69, 0x6A, 0x01, 0x38, 0x08, 0x61, 0x6B,
                   0x6C, 0x00, 0x20, 0x6D, 0x6E, 0x6F, 0x70, 0x06, 0x71, 0x02, 0x70, 0x04, 0x00,
                   0x72, 0x73, 0x74, 0x75, 0x76, 0x10, 0x77, 0x78, 0x79, 0x7A, 0x00, 0x2C})),
              "#aaabcdefaaaaghijaaaaaklaaamnopqaaaaaaaaaaaarstuvwxyzaaa");
}

TEST(OvbaDecompress, EmptyContainerIsEmptyText) {
    // The signature byte with no chunk after it is valid, whereas a string of no bytes at all is
    // refused further down.
    EXPECT_EQ(DecompressContainer("\x01"), "");
}

TEST(OvbaDecompress, RawChunkOf4096Bytes) {
    std::string raw;
    for (int i = 0; i < 4096; ++i)
        raw.push_back(static_cast<char>(i * 7 + 3));
    std::string chunk;
    // Compressed bit clear, signature 011, size field 0xFFF: 4096 + 2 - 3 = 4095.
    PutU16(chunk, 0x3FFF);
    // A raw chunk followed by a compressed one: the second chunk's copy
    // distances start again at its own beginning.
    const std::string out = DecompressContainer(
        Container({chunk + raw, CompressedChunk({{false, 'x'}, {true, CopyToken(1, 5, 4)}})}));
    // One literal x and five copied from distance 1. The token's 4-bit split is right only if the
    // position is counted from the second chunk's start.
    EXPECT_EQ(out, raw + "xxxxxx");
}

// Each chunk splits the copy token by how far it has got: 4 offset bits up to
// 16 bytes in, 5 up to 32, ... 12 up to 4096.
TEST(OvbaDecompress, CopyTokenAtEachBitCountBoundary) {
    struct Case {
        // Bytes already decompressed in the chunk when the last copy token is read.
        size_t difference;
        unsigned bitCount;
    };
    // Pairs straddle each power of two: 16 still takes 4 offset bits, 17 takes 5. The last is 4093
    // because the closing copy of 3 then fills the chunk to exactly 4096.
    const Case cases[] = {{16, 4},    {17, 5},    {32, 5},    {33, 6},    {64, 6},   {65, 7},
                          {128, 7},   {129, 8},   {256, 8},   {257, 9},   {512, 9},  {513, 10},
                          {1024, 10}, {1025, 11}, {2048, 11}, {2049, 12}, {4093, 12}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.difference);
        // "ABC", then 'C' repeated up to `difference`, then a copy of the chunk's first three
        // bytes.
        const std::string out = DecompressContainer(Container({CompressedChunk({
            {false, 'A'},
            {false, 'B'},
            {false, 'C'},
            {true, CopyToken(1, c.difference - 3, 4)},
            {true, CopyToken(c.difference, 3, c.bitCount)},
        })}));
        // A wrong split shows in the tail. At 17 the token is 0x8000; read with 4 offset bits it
        // would mean distance 9 and copy "CCC" instead of "ABC".
        EXPECT_EQ(out, "ABC" + std::string(c.difference - 3, 'C') + "ABC");
    }
}

TEST(OvbaDecompress, RefusesBrokenContainers) {
    // The header is consistent with its data, 0xFFE + 3 = 4097 = 2 + 4095, so the only rule broken
    // is that a raw chunk holds 4096 bytes.
    std::string raw4095;
    PutU16(raw4095, 0x3FFE);
    raw4095 += std::string(4095, 'r');
    std::string claimsMore;
    PutU16(claimsMore, 0xB000 | 20); // 23 bytes claimed
    claimsMore += "\x00"
                  "abc";

    struct Case {
        const char *name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"wrong signature byte", Bytes({0x02, 0x19, 0xB0, 0x00, 0x61})},
        {"wrong chunk signature bits", Bytes({0x01, 0x03, 0xC0, 0x00, 0x61})},
        {"lone byte where a chunk header belongs",
         Bytes({0x01, 0x03, 0xB0, 0x00, 0x61, 0x62, 0x63, 0x07})},
        {"chunk header claims more than is there", Container({claimsMore})},
        {"raw chunk claiming 4095 bytes", Container({raw4095})},
        {"raw chunk cut short", Container({std::string("\xFF\x3F", 2) + std::string(100, 'r')})},
        {"copy token cut in half", Container({Bytes({0x01, 0xB0, 0x01, 0x05})})},
        {"copy token before any byte", Container({CompressedChunk({{true, CopyToken(1, 3, 4)}})})},
        {"copy token reaching before the chunk",
         Container({CompressedChunk({{false, 'a'}, {false, 'b'}, {true, CopyToken(3, 3, 4)}})})},
        {"chunk growing past 4096 bytes",
         Container({CompressedChunk({{false, 'a'}, {true, CopyToken(1, 4096, 4)}})})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            DecompressContainer(c.bytes);
            // Non-fatal, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const ReadError &e) {
            EXPECT_EQ(e.fault(), ReadFault::Corrupt);
            EXPECT_FALSE(std::string(e.what()).empty());
        }
    }
}

} // namespace
} // namespace qm::xls
