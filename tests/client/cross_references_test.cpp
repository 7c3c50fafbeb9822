// The client core's index of an opened project, read by libZel_VB.so: every
// module of a project and of each member of a group, named as the project names
// it, with unreadable modules kept apart.
#include "client/cross_references.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "client/project.h"
#include "platform/com/registry.h"
#include "platform/system/native_path.h"
#include "tests/00_support/test_support.h"
#include "tests/00_support/xls_writer.h"

namespace qm::client {
namespace {

using testing::TempFolder;
using testing::U16;

class CrossReferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(com::ProgramFolder() + "/libZel_VB.so"))
            GTEST_SKIP() << "libZel_VB.so not built";
        dir_.Write("Util.bas",
                   "Attribute VB_Name = \"Util\"\r\nPublic Sub Log(ByVal s As String)\r\n"
                   "    Debug.Print s\r\nEnd Sub\r\n");
        dir_.Write("main.bas", "Attribute VB_Name = \"Start\"\r\nSub Main()\r\n"
                               "    Util.Log \"go\"\r\n    Log \"again\"\r\nEnd Sub\r\n");
    }

    CodeWalk Open(const std::string &file) {
        testing::CwdGuard cwd;
        std::filesystem::current_path(dir_.path());
        project_ = com::MakeRef<CProject>(0, messages_);
        project_->SetFileName(U16(dir_ / file));
        project_->Analyze();
        return CodeWalk(project_, project_->Type());
    }

    TempFolder dir_;
    testing::RecordingMessages messages_;
    com::Ref<CProject> project_;
};

TEST_F(CrossReferencesTest, ModulesByTheirProjectNamesWithTheirCalls) {
    dir_.Write("App.vbp",
               "Module=Util; Util.bas\r\nModule=Start; main.bas\r\nModule=Gone; gone.bas\r\n");
    const std::vector<ProjectIndex> got = BuildIndexes(Open("App.vbp"), U16(dir_ / "App.vbp"));
    ASSERT_EQ(got.size(), 1u);
    const ProjectIndex &p = got[0];
    ASSERT_EQ(p.index.ModuleCount(), 2u);
    EXPECT_EQ(p.index.ModuleName(1), u"Start"); // its VB_Name, not its file's title
    EXPECT_EQ(p.codes, (std::vector<int32_t>{1, 2}));
    ASSERT_EQ(p.errors.size(), 1u); // the missing module is left out, with its error
    const std::vector<xref::SymbolId> log = p.index.FindProcedures(u"Util.Log");
    ASSERT_EQ(log.size(), 1u);
    std::vector<uint32_t> lines;
    for (const xref::Usage &u : p.index.Usages(log[0]))
        if (u.module == 1) lines.push_back(u.ref.line);
    EXPECT_EQ(lines, (std::vector<uint32_t>{3, 4}));
}

TEST_F(CrossReferencesTest, AGroupHasAnIndexForEachMemberThatReads) {
    dir_.Write("a.vbp", "Module=Util; Util.bas\r\nModule=Start; main.bas\r\n");
    dir_.Write("G.vbg", "VBGROUP 5.0\r\nStartupProject=a.vbp\r\nProject=missing.vbp\r\n");
    const std::vector<ProjectIndex> got = BuildIndexes(Open("G.vbg"), U16(dir_ / "G.vbg"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(std::filesystem::path(com::ToUtf8(got[0].file)).filename(), "a.vbp");
    EXPECT_EQ(got[0].index.ModuleCount(), 2u);
}

// A workbook's modules are indexed from the text its engine holds: no module file is
// made for the index, and the lines are those its file has once it is made.
TEST_F(CrossReferencesTest, AWorkbooksModulesAreReadWithoutTheirFiles) {
    if (!std::filesystem::exists(com::ProgramFolder() + "/libZel_Excel.so"))
        GTEST_SKIP() << "libZel_Excel.so not built";
    qm::test::Workbook wb;
    wb.codePage = 932;
    wb.modules.push_back(qm::test::StandardModule(
        u"Util",
        u"Attribute VB_Name = \"Util\"\r\nPublic Sub 記録(ByVal s As String)\r\n"
        u"    Debug.Print s ' 記録する\r\nEnd Sub\r\n",
        932));
    wb.modules.push_back(qm::test::StandardModule(
        u"Counter", u"Public Sub Bump()\r\n    Util.記録 \"bump\"\r\nEnd Sub\r\n", 932));
    wb.modules.push_back(qm::test::StandardModule(
        u"Start",
        u"Attribute VB_Name = \"Start\"\r\nSub Go()\r\n    Counter.Bump\r\n"
        u"    Bump: 記録 \"go\"\r\nEnd Sub\r\n",
        932));
    qm::test::WriteXls((dir_ / "Book.xls").string(), wb);
    const CodeWalk walk = Open("Book.xls");
    const std::vector<IndexSource> sources = IndexSources(walk, U16(dir_ / "Book.xls"));
    ASSERT_EQ(sources.size(), 1u);
    const IndexSource &s = sources[0];
    ASSERT_EQ(s.codes.size(), 3u);
    ASSERT_EQ(s.held.size(), 3u);
    for (size_t k = 0; k < s.codes.size(); ++k) {
        ASSERT_TRUE(s.held[k]) << k;
        EXPECT_FALSE(sys::FileExists(s.codes[k].fileName)) << k;
    }
    const ProjectIndex p = BuildIndex(s);
    ASSERT_EQ(p.index.ModuleCount(), 3u);
    EXPECT_TRUE(p.errors.empty());
    const std::vector<xref::SymbolId> log = p.index.FindProcedures(u"Util.記録");
    ASSERT_EQ(log.size(), 1u);
    std::vector<std::pair<uint32_t, uint32_t>> at;
    for (const xref::Usage &u : p.index.Usages(log[0]))
        at.emplace_back(u.module, u.ref.line);
    // Lines as the editor shows them: Start's Attribute line is not one of them.
    EXPECT_EQ(at, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 2}, {2, 3}}));

    for (size_t k = 0; k < s.codes.size(); ++k) {
        walk.MakeFile(s.codes[k].position);
        ASSERT_TRUE(sys::FileExists(s.codes[k].fileName)) << k;
        EXPECT_EQ(ModuleLines(*s.held[k]), ModuleLines(s.codes[k])) << k;
    }
}

} // namespace
} // namespace qm::client
