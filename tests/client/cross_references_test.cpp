// The client core's index of an opened project, read by libZel_VB.so: every
// module of a project and of each member of a group, named as the project names
// it, with unreadable modules kept apart.
#include "client/cross_references.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "client/project.h"
#include "platform/com/registry.h"
#include "tests/00_support/test_support.h"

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

} // namespace
} // namespace qm::client
