// The search over a whole project, on a real VB project read by libZel_VB.so:
// hits grouped by module and procedure with file lines, project order on
// several threads, unreadable modules, and a cancel.
#include "client/search/project_search.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/project.h"
#include "platform/com/client.h"
#include "platform/com/registry.h"
#include "tests/00_support/test_support.h"

namespace qm::client {
namespace {

using testing::TempFolder;
using testing::U16;

class ProjectSearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(com::ProgramFolder() + "/libZel_VB.so"))
            GTEST_SKIP() << "libZel_VB.so not built";
    }

    // Opens the project file in the test's folder; its codes in project order.
    // Module entries are relative to the current folder, as the open dialog leaves it.
    std::vector<SearchModule> Open(const std::string &vbp) {
        testing::CwdGuard cwd;
        std::filesystem::current_path(dir_.path());
        project_ = com::MakeRef<CProject>(0, messages_);
        project_->SetFileName(U16(dir_ / vbp));
        project_->Analyze();
        std::vector<SearchModule> modules;
        for (int32_t i = 1; i <= project_->CodesCount(); ++i) {
            com::Ref<com::Object> code = project_->Codes(com::Variant(i));
            modules.push_back({i, com::Get(code, "FileTitle").ToText(), code, {}});
        }
        return modules;
    }

    TempFolder dir_;
    testing::RecordingMessages messages_;
    com::Ref<client::CProject> project_;
    std::shared_mutex analysing_;
};

std::string Flat(const std::vector<client::ModuleHits> &got) {
    std::string s;
    for (const ModuleHits &m : got) {
        s += com::ToUtf8(m.title) + (m.error.empty() ? "" : " !") + "\n";
        for (const ProcedureHits &p : m.procedures) {
            s += "  " + std::to_string(p.index) + " " + com::ToUtf8(p.name) + "\n";
            for (const SearchLineHit &l : p.lines) {
                s += "    " + std::to_string(l.line) + " " + com::ToUtf8(l.text);
                for (const LineHit &h : p.MarksOf(l))
                    s += " @" + std::to_string(h.start);
                s += "\n";
            }
        }
    }
    return s;
}

TEST_F(ProjectSearchTest, HitsByModuleAndProcedureWithFileLines) {
    dir_.Write("A.bas",
               "Attribute VB_Name = \"A\"\r\nDim total As Long\r\n\r\n"
               "' adds to the total\r\nSub Add(n)\r\n    total = total + n\r\nEnd Sub\r\n");
    dir_.Write("B.cls", "Private m As Long\r\nPublic Property Get Total() As Long\r\n"
                        "    Total = m\r\nEnd Property\r\n");
    dir_.Write("C.bas", "Sub Other()\r\nEnd Sub\r\n");
    dir_.Write("App.vbp", "Module=A; A.bas\r\nClass=B; B.cls\r\nModule=C; C.bas\r\n"
                          "Module=Gone; Gone.bas\r\n");
    const auto modules = Open("App.vbp");
    ASSERT_EQ(modules.size(), 4u);

    for (unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        std::vector<client::ModuleHits> got;
        size_t lastDone = 0;
        client::SearchReport report{[&](ModuleHits &&m) { got.push_back(std::move(m)); },
                                    [&](size_t done, size_t total) {
                                        EXPECT_EQ(total, 4u);
                                        EXPECT_GT(done, lastDone);
                                        lastDone = done;
                                    }};
        client::SearchOptions options;
        options.pattern = u"total";
        const PlainMatcher matcher(options.pattern, options.matchCase);
        std::atomic<bool> cancel{false};
        const SearchRun run =
            SearchProject(modules, matcher, options, report, cancel, analysing_, threads);
        EXPECT_EQ(Flat(got), "A.bas\n"
                             "  1 Add\n"
                             "    4 ' adds to the total @14\n"
                             "    6     total = total + n @4 @12\n"
                             "  2 (General)\n"
                             "    2 Dim total As Long @4\n"
                             "B.cls\n"
                             "  1 Total\n"
                             "    2 Public Property Get Total() As Long @20\n"
                             "    3     Total = m @4\n"
                             "Gone.bas !\n");
        EXPECT_EQ(lastDone, 4u);
        EXPECT_EQ(run.lines, 5u);
        EXPECT_FALSE(run.cancelled);
    }
}

TEST_F(ProjectSearchTest, ACancelStopsTheSearchAndHandsOnNothingMore) {
    std::string vbp;
    for (int i = 1; i <= 200; ++i) {
        const std::string name = "M" + std::to_string(i);
        dir_.Write(name + ".bas", "Sub P" + std::to_string(i) + "()\r\n    x = 1\r\nEnd Sub\r\n");
        vbp += "Module=" + name + "; " + name + ".bas\r\n";
    }
    dir_.Write("Big.vbp", vbp);
    const auto modules = Open("Big.vbp");
    ASSERT_EQ(modules.size(), 200u);

    std::atomic<bool> cancel{false};
    size_t handed = 0;
    client::SearchReport report{[&](ModuleHits &&) {
                                    ++handed;
                                    if (handed == 10) cancel = true;
                                },
                                {}};
    client::SearchOptions options;
    options.pattern = u"x";
    const PlainMatcher matcher(options.pattern, false);
    const SearchRun run = SearchProject(modules, matcher, options, report, cancel, analysing_, 3);
    EXPECT_TRUE(run.cancelled);
    EXPECT_EQ(handed, 10u);
    EXPECT_LT(run.modules, 200u);
}

} // namespace
} // namespace qm::client
