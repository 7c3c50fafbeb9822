// Our MD5 and SHA-1 against glib's, over the lengths where the padding changes
// (55, 56, 63, 64 bytes...) and over parts given one after another.

#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/excel/digest.h"

namespace qm::xls {
namespace {

std::vector<uint8_t> Glib(GChecksumType type, const std::string &bytes) {
    GChecksum *sum = g_checksum_new(type);
    g_checksum_update(sum, reinterpret_cast<const guchar *>(bytes.data()),
                      static_cast<gssize>(bytes.size()));
    // Sized from the checksum type, 16 bytes for MD5 and 20 for SHA-1, so the comparison also
    // checks the digest's length.
    std::vector<uint8_t> out(static_cast<size_t>(g_checksum_type_get_length(type)));
    gsize len = out.size();
    g_checksum_get_digest(sum, out.data(), &len);
    g_checksum_free(sum);
    return out;
}

TEST(Digest, SameAsGlib) {
    // Padding needs at least 9 bytes, so 55 still fits one 64-byte block and 56 needs a second;
    // 119 and 120 do the same one block later.
    for (size_t n : {0, 1, 3, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 100000}) {
        std::string bytes(n, '\0');
        for (size_t i = 0; i < n; ++i)
            bytes[i] = static_cast<char>(i * 37 + n);
        SCOPED_TRACE(n);
        EXPECT_EQ(Digest(DigestKind::Md5, {bytes}), Glib(G_CHECKSUM_MD5, bytes));
        EXPECT_EQ(Digest(DigestKind::Sha1, {bytes}), Glib(G_CHECKSUM_SHA1, bytes));
        // Lengths 0 and 1 give an empty first part. 1000 is cut at 333, inside a block, so the
        // unfinished block must carry over to the next part.
        const size_t cut = n / 3;
        EXPECT_EQ(Digest(DigestKind::Sha1, {std::string_view(bytes).substr(0, cut),
                                            std::string_view(bytes).substr(cut)}),
                  Glib(G_CHECKSUM_SHA1, bytes));
    }
}

} // namespace
} // namespace qm::xls
