/*
 * Checks the code page tables against iconv and against the public Decode and Encode. For each
 * generated page, the decoding is rebuilt from iconv and compared byte by byte, then the encoding
 * derived from it is compared pair by pair. Pages without a generated table are checked through
 * Decode and Encode alone, with known text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/system/codepage.h"
#include "platform/system/codepage_table.h"

namespace qm::sys {
namespace {

using com::Text;

const cp::GeneratedPage *Generated(int codePage) {
    for (const cp::GeneratedPage &g : cp::GeneratedPages())
        if (g.codePage == codePage) return &g;
    return nullptr;
}

// The tables written at build time are what iconv answers on this machine,
// and Decode and Encode answer from them.
TEST(CodePageTables, GeneratedPagesMatchIconv) {
    // The default page is never built at start.
    ASSERT_NE(Generated(932), nullptr);
    for (const cp::GeneratedPage &g : cp::GeneratedPages()) {
        SCOPED_TRACE(g.codePage);
        const std::unique_ptr<cp::IconvDecoding> fromIconv = cp::DecodingFromIconv(g.codePage);
        ASSERT_TRUE(fromIconv);
        const cp::DecodeView want = fromIconv->View();
        ASSERT_EQ(g.decode.trailCount, want.trailCount);
        for (unsigned b = 0; b < 256; ++b) {
            ASSERT_EQ(g.decode.single[b], want.single[b]) << "byte " << b;
            const std::string one(1, static_cast<char>(b));
            // Larger values do not fit one char16_t, so only the table entry is compared for them.
            if (want.single[b] < 0x10000) {
                EXPECT_EQ(Decode(one, g.codePage), Text(1, static_cast<char16_t>(want.single[b])));
            }
            if (want.single[b] != cp::kLead) continue;
            // Each side is indexed through its own leadIndex, so the trail tables may be stored in
            // a different order as long as their contents agree.
            const cp::Trail &got = g.decode.trails[g.decode.leadIndex[b]];
            const cp::Trail &trail = want.trails[want.leadIndex[b]];
            for (unsigned t = 0; t < 256; ++t) {
                ASSERT_EQ(got[t], trail[t]) << "bytes " << b << " " << t;
                const std::string two = {static_cast<char>(b), static_cast<char>(t)};
                if (trail[t] < 0x10000) {
                    EXPECT_EQ(Decode(two, g.codePage), Text(1, static_cast<char16_t>(trail[t])));
                }
            }
        }
        const std::vector<cp::EncodePair> enc = cp::EncodingFromIconv(g.codePage, want);
        ASSERT_EQ(g.encodeCount, enc.size());
        for (size_t i = 0; i < enc.size(); ++i) {
            ASSERT_EQ(g.encode[i].ch, enc[i].ch);
            ASSERT_EQ(g.encode[i].entry, enc[i].entry) << "character " << unsigned(enc[i].ch);
            // An entry holds the byte count above bit 16 and the bytes below it, lead byte high:
            // 0x00028365 means two bytes, 83 then 65.
            const unsigned len = enc[i].entry >> 16, bytes = enc[i].entry & 0xFFFF;
            const std::string bytesWanted = len == 1 ? std::string(1, static_cast<char>(bytes))
                                                     : std::string{static_cast<char>(bytes >> 8),
                                                                   static_cast<char>(bytes & 0xFF)};
            EXPECT_EQ(Encode(Text(1, enc[i].ch), g.codePage), bytesWanted);
        }
    }
}

// A page that is not generated is built from iconv when first used, both ways.
TEST(CodePageTables, OtherPagesComeFromIconv) {
    // If this page were generated, the checks below would no longer exercise the path through
    // iconv.
    ASSERT_EQ(Generated(1251), nullptr);
    EXPECT_EQ(Decode("\xcf\xf0\xe8", 1251), u"При");
    EXPECT_EQ(Encode(u"При€", 1251), "\xcf\xf0\xe8\x88");
    ASSERT_EQ(Generated(936), nullptr);
    EXPECT_EQ(Decode("\xd6\xd0\xce\xc4", 936), u"中文");
    EXPECT_EQ(Encode(u"中文", 936), "\xd6\xd0\xce\xc4");
}

} // namespace
} // namespace qm::sys
