// The search over a whole project, on a real VB project read by libZel_VB.so:
// hits grouped by module and procedure with file lines, project order on
// several threads, unreadable modules, and a cancel.
#include "client/search/project_search.h"

#include <gtest/gtest.h>

#include <algorithm>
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
                                        EXPECT_EQ(total, 4 * kProgressUnits);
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
        EXPECT_EQ(lastDone, 4 * kProgressUnits);
        EXPECT_EQ(run.lines, 5u);
        EXPECT_FALSE(run.cancelled);
    }

    // Past the lines a reader wants, procedures come with their counts alone.
    std::vector<client::ModuleHits> got;
    client::SearchReport counted{[&](ModuleHits &&m) { got.push_back(std::move(m)); }, {}, 2};
    client::SearchOptions options;
    options.pattern = u"total";
    const PlainMatcher matcher(options.pattern, false);
    std::atomic<bool> cancel{false};
    const SearchRun run = SearchProject(modules, matcher, options, counted, cancel, analysing_, 1);
    EXPECT_EQ(run.lines, 5u);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0].procedures.at(0).lines.size(), 2u); // A was searched before any was handed on
    const ProcedureHits &total = got[1].procedures.at(0);
    EXPECT_EQ(com::ToUtf8(total.name), "Total");
    EXPECT_EQ(total.hitLines, 2u);
    EXPECT_TRUE(total.lines.empty());
    EXPECT_FALSE(total.text);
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

// A reader that wants a few lines takes them with their texts from the first
// procedures, and counts the rest, also within one large module searched on several
// threads (which holds no more than it wants); every module stays counted.
TEST_F(ProjectSearchTest, LinesWantedComeFirstAndTheRestAreCounted) {
    std::string big = "Attribute VB_Name = \"Big\"\r\n";
    for (int p = 0; p < 3000; ++p) {
        big += "Sub P" + std::to_string(p) + "()\r\n";
        for (int k = 0; k < 8; ++k)
            big += "    x = x + " + std::to_string(k) + "\r\n";
        big += "End Sub\r\n";
    }
    dir_.Write("Big.bas", big);
    dir_.Write("Small.bas", "Sub S()\r\n    x = 1\r\nEnd Sub\r\n");
    dir_.Write("Two.vbp", "Module=Big; Big.bas\r\nModule=Small; Small.bas\r\n");
    const auto modules = Open("Two.vbp");
    client::SearchOptions options;
    options.pattern = u"x";
    const PlainMatcher matcher(options.pattern, false);
    for (unsigned threads : {1u, 4u}) {
        std::vector<ModuleHits> got;
        client::SearchReport report{[&](ModuleHits &&m) { got.push_back(std::move(m)); }, {}};
        report.linesWanted = 100;
        std::atomic<bool> cancel{false};
        const SearchRun run =
            SearchProject(modules, matcher, options, report, cancel, analysing_, threads);
        EXPECT_EQ(run.lines, 3000u * 8 + 1);
        ASSERT_EQ(got.size(), 2u);
        size_t kept = 0, counted = 0;
        bool past = false; // the procedures with lines come first
        for (const ProcedureHits &p : got[0].procedures) {
            EXPECT_EQ(p.hitLines, 8u);
            counted += p.hitLines;
            if (p.lines.empty()) {
                past = true;
                EXPECT_FALSE(p.text);
                continue;
            }
            EXPECT_FALSE(past) << p.index;
            EXPECT_TRUE(p.text);
            kept += p.lines.size();
        }
        EXPECT_EQ(counted, 3000u * 8);
        EXPECT_GE(kept, 100u);
        // A thread or two past the mark at most, never the module's every line.
        EXPECT_LE(kept, 100u + 8u * 16);
        // A module after the lines wanted were handed on keeps its count alone (one
        // searched beside them has not seen them yet).
        ASSERT_EQ(got[1].procedures.size(), 1u);
        if (threads == 1) {
            EXPECT_TRUE(got[1].procedures[0].lines.empty());
        }
        EXPECT_EQ(got[1].procedures[0].hitLines, 1u);
    }
}

// A matcher that gives up every line holding "slow", as a regular expression over
// its budget does, and can cancel the search at a line it meets.
class GivingUpMatcher final : public LineMatcher {
public:
    GivingUpMatcher(std::atomic<bool> &cancel, std::u16string_view cancelAt)
        : plain_(u"x", false), cancel_(cancel), cancelAt_(cancelAt) {}
    bool FindAll(com::TextView line, std::vector<LineHit> &out) const override {
        ++calls;
        if (!cancelAt_.empty() && line.find(cancelAt_) != com::TextView::npos) cancel_ = true;
        if (line.find(u"slow") != com::TextView::npos) return false;
        return plain_.FindAll(line, out);
    }
    mutable std::atomic<size_t> calls{0};

private:
    PlainMatcher plain_;
    std::atomic<bool> &cancel_;
    std::u16string_view cancelAt_;
};

// A line the matcher gives up is handed on as skipped, in its place among the hits,
// and counted apart; the progress moves through a module line by line, and a cancel
// stops the module at the next line.
TEST_F(ProjectSearchTest, LinesGivenUpAreSkippedAndProgressMovesByLine) {
    std::string big = "Sub Big()\r\n";
    for (int i = 0; i < 3000; ++i)
        big += i == 10 ? "    slow x\r\n" : i == 2000 ? "    stop x\r\n" : "    x = 1\r\n";
    big += "End Sub\r\n";
    dir_.Write("Big.bas", big);
    dir_.Write("App.vbp", "Module=Big; Big.bas\r\n");
    const auto modules = Open("App.vbp");
    client::SearchOptions options;
    options.pattern = u"x";

    std::atomic<bool> cancel{false};
    const GivingUpMatcher matcher(cancel, {});
    std::vector<ModuleHits> got;
    std::vector<size_t> progress;
    client::SearchReport report{[&](ModuleHits &&m) { got.push_back(std::move(m)); },
                                [&](size_t done, size_t total) {
                                    EXPECT_EQ(total, kProgressUnits);
                                    progress.push_back(done);
                                }};
    const SearchRun run = SearchProject(modules, matcher, options, report, cancel, analysing_, 1);
    EXPECT_EQ(run.skipped, 1u);
    EXPECT_EQ(run.lines, 2999u);
    ASSERT_EQ(got.size(), 1u);
    const std::vector<SearchLineHit> &lines = got[0].procedures.at(0).lines;
    ASSERT_GT(lines.size(), 12u);
    EXPECT_FALSE(lines[9].skipped);
    EXPECT_TRUE(lines[10].skipped);
    EXPECT_EQ(lines[10].line, 12);
    EXPECT_EQ(lines[10].markCount, 0u);
    EXPECT_EQ(com::ToUtf8(lines[10].text), "    slow x");
    // One module, its progress in many steps, rising to the whole.
    EXPECT_GT(progress.size(), 10u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), kProgressUnits);

    // A cancel met inside the module's one procedure stops it at the next line.
    const GivingUpMatcher stopping(cancel, u"stop");
    progress.clear();
    const SearchRun stopped =
        SearchProject(modules, stopping, options, report, cancel, analysing_, 1);
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_LE(stopping.calls.load(), 2002u);
    EXPECT_TRUE(progress.empty() || progress.back() < kProgressUnits);
}

} // namespace
} // namespace qm::client
