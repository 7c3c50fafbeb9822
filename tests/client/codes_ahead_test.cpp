// Codes read ahead on several threads are handed on as one thread reads them: in
// the project's order, each with its name, records and error, whatever the
// threads, on a real VB project read by libZel_VB.so.
#include "client/codes_ahead.h"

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

class CodesAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(com::ProgramFolder() + "/libZel_VB.so"))
            GTEST_SKIP() << "libZel_VB.so not built";
    }

    // What a reader that goes through every code once gets, as text.
    std::string ReadAll(RecordParts parts, unsigned threads) {
        testing::CwdGuard cwd;
        std::filesystem::current_path(dir_.path());
        com::Ref<CProject> project = com::MakeRef<CProject>(0, messages_);
        project->SetFileName(U16(dir_ / "p.vbp"));
        project->Analyze();
        CodesAhead ahead(CodeWalk(project, com::ProjectType::VbProject), parts, threads);
        std::string s;
        for (CodesAhead::Read r; ahead.Next(r);) {
            s += std::to_string(r.position) + " ";
            if (r.code) s += com::ToUtf8(r.code->fileTitle) + " " + com::ToUtf8(r.code->name);
            if (r.error) s += " !" + std::to_string(r.error->number());
            s += "\n";
            for (const ProcRecord &p : r.records.procedures) {
                s += "  " + std::to_string(p.index) + " " + com::ToUtf8(p.name) + " " +
                     std::to_string(p.kind.code()) + " " + std::to_string(p.line) + "+" +
                     std::to_string(p.lines);
                if (parts == RecordParts::All) s += " " + com::ToUtf8(p.Text());
                s += "\n";
            }
            if (r.records.error)
                s += "  stopped " + std::to_string(r.records.error->number()) + "\n";
            ahead.Done(std::move(r));
        }
        return s;
    }

    TempFolder dir_;
    testing::RecordingMessages messages_;
};

TEST_F(CodesAheadTest, ThreadsHandOnWhatOneThreadReads) {
    // Modules of every size, one named twice, one missing, one whose cut fails
    // half-way, and one large enough to be cut in parts itself.
    std::string vbp;
    for (int i = 0; i < 300; ++i) {
        std::string text;
        for (int p = 0; p < i % 7; ++p)
            text += "Sub P" + std::to_string(p) + "()\r\n  x = " + std::to_string(i) +
                    "\r\nEnd Sub\r\n";
        if (i == 40) text += "Sub Broken\r\nEnd Sub\r\n";
        if (i != 77) dir_.Write("m" + std::to_string(i) + ".bas", "Dim d\r\n" + text);
        vbp += "Module=M" + std::to_string(i) + "; m" + std::to_string(i) + ".bas\r\n";
        if (i == 12) vbp += "Module=Again; m3.bas\r\n";
    }
    std::string large;
    while (large.size() < (6u << 20) + 4096)
        large += "Function F" + std::to_string(large.size()) + "(a)\r\n  F = a\r\nEnd Function\r\n";
    dir_.Write("large.bas", large);
    vbp += "Module=Large; large.bas\r\n";
    dir_.Write("p.vbp", vbp);

    for (RecordParts parts : {RecordParts::Names, RecordParts::All}) {
        const std::string one = ReadAll(parts, 1);
        ASSERT_NE(one.find(" m77.bas \n  stopped "), std::string::npos) << "a missing module";
        ASSERT_NE(one.find("stopped 5"), std::string::npos) << "a cut that fails";
        for (unsigned threads : {3u, 16u})
            EXPECT_EQ(ReadAll(parts, threads), one) << threads << " threads";
    }
}

} // namespace
} // namespace qm::client
