#include "viewer/file_helpers.h"

#include <gtest/gtest.h>

#include "tests/viewer/test_support.h"

namespace qm::viewer {
namespace {

using testing::CwdGuard;
using testing::TempDir;
using testing::U16;

TEST(FileHelpers, TellFilesFromFolders) {
    TempDir dir;
    const auto file = dir.Write("a.vbp", "x");
    struct Case {
        com::Text path;
        bool file, folder;
    };
    const Case cases[] = {
        {U16(file), true, false},
        {U16(dir.path()), false, true},
        {U16(dir / "missing.vbp"), false, false},
        {u"", false, false},
        {u"C:\\Work\\App.vbp", false, false}, // a drive that does not exist here
    };
    for (const Case &c : cases) {
        EXPECT_EQ(bolFileExists(c.path), c.file) << com::ToUtf8(c.path);
        EXPECT_EQ(bolFolderExists(c.path), c.folder) << com::ToUtf8(c.path);
    }
}

TEST(FileHelpers, FullPathTrimsAndResolvesAgainstTheCurrentFolder) {
    TempDir dir;
    dir.Write("Sub/App.VBP", "x");
    CwdGuard cwd;
    std::filesystem::current_path(dir.path());
    const com::Text base = U16(std::filesystem::current_path());
    EXPECT_EQ(strGetFullPathName(u"  Sub/App.VBP  "), base + u"/Sub/App.VBP");
    EXPECT_EQ(strGetFullPathName(u"sub/app.vbp"), base + u"/Sub/App.VBP"); // spelling on disk
    EXPECT_EQ(strGetFullPathName(u""), u"");
    EXPECT_EQ(strGetFullPathName(u"   "), u"");
}

} // namespace
} // namespace qm::viewer
