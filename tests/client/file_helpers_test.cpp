#include "client/file_helpers.h"

#include <gtest/gtest.h>

#include "tests/00_support/test_support.h"

namespace qm::viewer {
namespace {

using testing::CwdGuard;
using testing::TempFolder;
using testing::U16;

TEST(FileHelpers, FullPathTrimsAndResolvesAgainstTheCurrentFolder) {
    TempFolder dir;
    dir.Write("Sub/App.VBP", "x");
    CwdGuard cwd;
    std::filesystem::current_path(dir.path());
    const com::Text base = U16(std::filesystem::current_path());
    EXPECT_EQ(client::strGetFullPathName(u"  Sub/App.VBP  "), base + u"/Sub/App.VBP");
    EXPECT_EQ(client::strGetFullPathName(u"sub/app.vbp"),
              base + u"/Sub/App.VBP"); // spelling on disk
    EXPECT_EQ(client::strGetFullPathName(u""), u"");
    EXPECT_EQ(client::strGetFullPathName(u"   "), u"");
    // A file whose name ends (or starts) in a blank is found by that name; another
    // name beside it still loses its blanks.
    dir.Write("Sub/Old.vbp ", "x");
    dir.Write(" Lead.vbp", "x");
    EXPECT_EQ(client::strGetFullPathName(u"Sub/Old.vbp "), base + u"/Sub/Old.vbp ");
    EXPECT_EQ(client::strGetFullPathName(u" Lead.vbp"), base + u"/ Lead.vbp");
    EXPECT_EQ(client::strGetFullPathName(u"Sub/App.VBP "), base + u"/Sub/App.VBP");
}

} // namespace
} // namespace qm::viewer
