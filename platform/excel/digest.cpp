/*
 * Computes MD5 or SHA-1 over several parts as if they were one message. A single template does the
 * buffering, padding and length; the two hash structs supply the block function, the output step
 * and the byte order. The state lives in the struct for one run and is folded forward block by
 * block, so the result may be taken only after the padding has completed the last block.
 */
#include "platform/excel/digest.h"

#include <array>
#include <cstring>

namespace qm::xls {
namespace {

// n must lie between 1 and 31, since a shift by 32 is undefined; the uses here pass 1 to 30.
uint32_t RotateLeft(uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
}

// The Merkle-Damgard frame both hashes share: 64-byte blocks, a 0x80 byte, then the
// message length in bits, little-endian for MD5 and big-endian for SHA-1.
template <class Hash> std::vector<uint8_t> Run(std::initializer_list<std::string_view> parts) {
    Hash h;
    uint8_t block[64];
    size_t filled = 0;
    uint64_t length = 0;
    // Collects bytes until a block is full and hashes it at once, so between calls `filled` stays
    // below 64 and part boundaries leave no trace.
    auto add = [&](const uint8_t *p, size_t n) {
        while (n > 0) {
            const size_t take = std::min(n, sizeof block - filled);
            std::memcpy(block + filled, p, take);
            filled += take;
            p += take;
            n -= take;
            if (filled == sizeof block) {
                h.Block(block);
                filled = 0;
            }
        }
    };
    for (std::string_view part : parts) {
        add(reinterpret_cast<const uint8_t *>(part.data()), part.size());
        length += part.size();
    }
    // `length` counts message bytes alone; the padding below goes through add() without touching
    // it.
    const uint64_t bits = length * 8;
    const uint8_t one = 0x80, zero = 0;
    add(&one, 1);
    // Leaves 8 bytes for the length. A 3-byte message is filled to 4 by the 0x80 and gets 52
    // zeros. A 60-byte one stands at 61, so the zeros finish that block and run on to 56 in
    // another.
    while (filled != 56)
        add(&zero, 1);
    uint8_t tail[8];
    // For 3 bytes the value is 24 bits: MD5 writes the 24 in the first of the eight bytes, SHA-1
    // in the last.
    for (int i = 0; i < 8; ++i)
        tail[i] = static_cast<uint8_t>(bits >> (Hash::kBigEndian ? 56 - 8 * i : 8 * i));
    // Brings `filled` to 64, which makes add() hash the final block.
    add(tail, 8);
    return h.Result();
}

struct Md5 {
    static constexpr bool kBigEndian = false;
    // The standard's starting state, replaced by the running one as blocks come in.
    std::array<uint32_t, 4> s{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};

    void Block(const uint8_t *p) {
        static constexpr int kShift[64] = {
            7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 7,  12, 17, 22, 5,  9,  14, 20, 5,  9,
            14, 20, 5,  9,  14, 20, 5,  9,  14, 20, 4,  11, 16, 23, 4,  11, 16, 23, 4,  11, 16, 23,
            4,  11, 16, 23, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21, 6,  10, 15, 21};
        static constexpr uint32_t kSine[64] = {
            0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613,
            0xfd469501, 0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193,
            0xa679438e, 0x49b40821, 0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d,
            0x02441453, 0xd8a1e681, 0xe7d3fbc8, 0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed,
            0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a, 0xfffa3942, 0x8771f681, 0x6d9d6122,
            0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70, 0x289b7ec6, 0xeaa127fa,
            0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665, 0xf4292244,
            0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
            0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb,
            0xeb86d391};
        uint32_t m[16];
        // Words are assembled byte by byte, so the result does not depend on the machine's byte
        // order.
        for (int i = 0; i < 16; ++i)
            m[i] = uint32_t{p[4 * i]} | uint32_t{p[4 * i + 1]} << 8 | uint32_t{p[4 * i + 2]} << 16 |
                   uint32_t{p[4 * i + 3]} << 24;
        uint32_t a = s[0], b = s[1], c = s[2], d = s[3];
        for (int i = 0; i < 64; ++i) {
            // f is the mixing function of the current 16 steps and g the message word used. The
            // word order changes with the round: step 16 takes (5 * 16 + 1) % 16 = 1, step 17
            // takes 6.
            uint32_t f;
            int g;
            if (i < 16) {
                f = (b & c) | (~b & d);
                g = i;
            } else if (i < 32) {
                f = (d & b) | (~d & c);
                g = (5 * i + 1) % 16;
            } else if (i < 48) {
                f = b ^ c ^ d;
                g = (3 * i + 5) % 16;
            } else {
                f = c ^ (b | ~d);
                g = (7 * i) % 16;
            }
            // Unsigned sums wrap modulo 2^32, as the algorithm requires.
            const uint32_t next = b + RotateLeft(a + f + kSine[i] + m[g], kShift[i]);
            a = d;
            d = c;
            c = b;
            b = next;
        }
        // Added to the state from before the block, not assigned, which chains each block to those
        // already hashed.
        s[0] += a;
        s[1] += b;
        s[2] += c;
        s[3] += d;
    }
    std::vector<uint8_t> Result() const {
        std::vector<uint8_t> out;
        // Low byte first: a word 0x67452301 comes out as 01 23 45 67.
        for (uint32_t w : s)
            for (int i = 0; i < 4; ++i)
                out.push_back(static_cast<uint8_t>(w >> (8 * i)));
        return out;
    }
};

struct Sha1 {
    static constexpr bool kBigEndian = true;
    std::array<uint32_t, 5> s{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};

    void Block(const uint8_t *p) {
        uint32_t w[80];
        // Big-endian, the opposite of MD5.
        for (int i = 0; i < 16; ++i)
            w[i] = uint32_t{p[4 * i]} << 24 | uint32_t{p[4 * i + 1]} << 16 |
                   uint32_t{p[4 * i + 2]} << 8 | uint32_t{p[4 * i + 3]};
        // Stretches the 16 message words to 80, every new one mixed from four earlier ones; the
        // loop must run upwards.
        for (int i = 16; i < 80; ++i)
            w[i] = RotateLeft(w[i - 3] ^ w[i - 8] ^ w[i - 14] ^ w[i - 16], 1);
        uint32_t a = s[0], b = s[1], c = s[2], d = s[3], e = s[4];
        for (int i = 0; i < 80; ++i) {
            // The function and constant change every 20 steps; the second and fourth groups share
            // the function and differ in k.
            uint32_t f, k;
            if (i < 20) {
                f = (b & c) | (~b & d);
                k = 0x5A827999;
            } else if (i < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (i < 60) {
                f = (b & c) | (b & d) | (c & d);
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            const uint32_t next = RotateLeft(a, 5) + f + e + k + w[i];
            e = d;
            d = c;
            c = RotateLeft(b, 30);
            b = a;
            a = next;
        }
        s[0] += a;
        s[1] += b;
        s[2] += c;
        s[3] += d;
        s[4] += e;
    }
    std::vector<uint8_t> Result() const {
        std::vector<uint8_t> out;
        // High byte first: 0x67452301 comes out as 67 45 23 01.
        for (uint32_t w : s)
            for (int i = 3; i >= 0; --i)
                out.push_back(static_cast<uint8_t>(w >> (8 * i)));
        return out;
    }
};

} // namespace

std::vector<uint8_t> Digest(DigestKind kind, std::initializer_list<std::string_view> parts) {
    // The parts are hashed as their concatenation, so "ab" and "c" give the digest of "abc". A
    // kind outside the enumeration yields an empty vector.
    switch (kind) {
    case DigestKind::Md5:
        return Run<Md5>(parts);
    case DigestKind::Sha1:
        return Run<Sha1>(parts);
    }
    return {};
}

} // namespace qm::xls
