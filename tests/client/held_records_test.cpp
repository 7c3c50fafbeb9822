// What is read in one call from the engine is what each object answers: a code's
// records ("EachRecord": the same positions, names, kinds, places and record
// objects, on the sample, the engine's fixtures and a module of every head kind
// large enough to be cut in parts), and a plain project's code titles ("CodeTitles").
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "client/code_records.h"
#include "client/project.h"
#include "platform/com/client.h"
#include "platform/com/registry.h"
#include "tests/00_support/test_support.h"

namespace qm::client {
namespace {

using testing::TempFolder;
using testing::U16;

class HeldRecordsTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(com::ProgramFolder() + "/libZel_VB.so"))
            GTEST_SKIP() << "libZel_VB.so not built";
    }

    // Every code of the project both ways; answers how many records were compared.
    size_t CompareAll(const std::filesystem::path &file) {
        std::filesystem::current_path(file.parent_path());
        com::Ref<CProject> project = com::MakeRef<CProject>(0, messages_);
        project->SetFileName(U16(file));
        project->Analyze();
        const CodeWalk walk(project, com::ProjectTypeFromCode(project->PrjType()));
        size_t compared = 0;
        for (int32_t i = 1; i <= walk.CodesCount(); ++i) {
            const CodeRecords read = walk.Records(i, RecordParts::All);
            const com::Ref<com::Object> code = walk.CodeObject(i);
            const int32_t n = com::Get(code, "ProceduresCount").ToLong();
            if (read.error) continue; // a module that cannot be read has no records either way
            EXPECT_EQ(read.procedures.size(), static_cast<size_t>(n)) << file;
            for (const ProcRecord &r : read.procedures) {
                const com::Ref<com::Object> proc =
                    com::Get(code, "Procedures", {com::Variant(r.index)}).ToObject();
                EXPECT_EQ(r.Object().get(), proc.get());
                EXPECT_EQ(r.name, com::Get(proc, "Name").ToText());
                EXPECT_EQ(r.kind.code(), com::Get(proc, "ProcType").ToLong());
                EXPECT_EQ(r.line, com::Get(proc, "LineNumber").ToLong());
                EXPECT_EQ(r.lines, com::Get(proc, "LineCount").ToLong());
                ++compared;
            }
        }
        return compared;
    }

    testing::RecordingMessages messages_;
};

TEST_F(HeldRecordsTest, OneCallGivesWhatEachRecordAnswers) {
    const testing::CwdGuard cwd;
    const std::filesystem::path source(QM_SOURCE_DIR);
    EXPECT_GT(CompareAll(source / "examples/sample/Stock.vbp"), 5u);
    EXPECT_GT(CompareAll(source / "tests/data/engine_vb/project/sample.vbp"), 0u);
    EXPECT_GT(CompareAll(source / "tests/data/engine_vb/vb6/Group.vbg"), 0u);

    // Every head kind, in a module large enough for the cut in parts.
    TempFolder dir;
    std::ofstream bas(dir.path() / "big.bas", std::ios::binary);
    bas << "Attribute VB_Name = \"Big\"\r\nDim x As Long\r\n";
    const char *heads[] = {"Sub",          "Private Function", "Static Property Get",
                           "Property Let", "Friend Sub",       "Public Static Property Set"};
    for (int p = 0; p < 30000; ++p)
        bas << heads[p % 6] << " P" << p << "()\r\n    x = " << p << "\r\nEnd "
            << (p % 6 == 0 || p % 6 == 4 ? "Sub"
                : p % 6 == 1             ? "Function"
                                         : "Property")
            << "\r\n";
    bas.close();
    std::ofstream(dir.path() / "big.vbp", std::ios::binary) << "Module=Big; big.bas\r\n";
    EXPECT_EQ(CompareAll(dir.path() / "big.vbp"), 30001u);
}

TEST_F(HeldRecordsTest, AProjectsTitlesInOneCallAreEachCodesOwn) {
    const testing::CwdGuard cwd;
    const std::filesystem::path source(QM_SOURCE_DIR);
    for (const char *file : {"examples/sample/Stock.vbp", "tests/data/engine_vb/project/sample.vbp",
                             "tests/data/engine_vb/vb6/Group.vbg"}) {
        std::filesystem::current_path((source / file).parent_path());
        com::Ref<CProject> project = com::MakeRef<CProject>(0, messages_);
        project->SetFileName(U16(source / file));
        project->Analyze();
        const CodeWalk walk(project, com::ProjectTypeFromCode(project->PrjType()));
        const std::optional<std::vector<com::Text>> titles = walk.Titles();
        // A group's codes are asked one by one.
        ASSERT_EQ(titles.has_value(), walk.Type() == com::ProjectType::VbProject) << file;
        if (!titles) continue;
        ASSERT_EQ(titles->size(), static_cast<size_t>(walk.CodesCount()));
        for (int32_t i = 1; i <= walk.CodesCount(); ++i)
            EXPECT_EQ((*titles)[static_cast<size_t>(i - 1)], walk.Code(i).fileTitle) << file << i;
    }
}

} // namespace
} // namespace qm::client
