// A code's records streamed from the engine's cut are those the held cut gives:
// the same names, kinds, places, texts and bytes, and the same error after the
// same records, on real modules (the sample, the fuzz seeds, large ones cut in
// parts, the corpus's workbooks where present); past the bound the engine holds,
// a module that cannot be mapped stays error 7.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/code_records.h"
#include "client/project.h"
#include "platform/com/client.h"
#include "platform/com/registry.h"
#include "platform/system/encoded_lines.h"
#include "tests/00_support/test_support.h"

namespace qm::client {
namespace {

using testing::TempFolder;
using testing::U16;

class RecordStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(com::ProgramFolder() + "/libZel_VB.so"))
            GTEST_SKIP() << "libZel_VB.so not built";
    }

    com::Ref<CProject> Open(const std::filesystem::path &file) {
        com::Ref<CProject> project = com::MakeRef<CProject>(0, messages_);
        project->SetFileName(U16(file));
        project->Analyze();
        return project;
    }

    // A record as the engine's own object answers for it.
    static std::string Describe(int32_t index, const com::Ref<com::Object> &proc) {
        std::string s = std::to_string(index) + " " + com::ToUtf8(com::Get(proc, "Name").ToText()) +
                        " " + std::to_string(com::Get(proc, "ProcType").ToLong()) + " " +
                        std::to_string(com::Get(proc, "LineNumber").ToLong()) + "+" +
                        std::to_string(com::Get(proc, "LineCount").ToLong()) + " " +
                        com::ToUtf8(com::Get(proc, "ProcText").ToText());
        const com::Ref<com::Object> bytes = com::Get(proc, "ProcTextBytes").object();
        if (const sys::EncodedLines *lines = ProcRecord::AsLines(bytes))
            s += " |" + std::string(lines->Bytes()) + "| " + std::to_string(lines->CodePage());
        return s + "\n";
    }
    static std::string Stopped(const std::optional<com::Error> &e) {
        return e ? "stopped " + std::to_string(e->number()) + "\n" : std::string();
    }

    // Every code of a project, held and streamed; answers how many were compared.
    // A cut that fails gives the held reader no records, and the analyzer keeps
    // those made before the failure: the stream has handed on those.
    int CompareAll(const com::Ref<CProject> &project, com::ProjectType type) {
        const CodeWalk walk(project, type);
        int compared = 0;
        for (int32_t i = 1; i <= walk.CodesCount(); ++i) {
            const CodeRecords held = walk.Records(i, RecordParts::All);
            std::string want;
            for (const ProcRecord &r : held.procedures)
                want += Describe(r.index, r.Object());
            if (held.error) {
                EXPECT_TRUE(held.procedures.empty());
                const com::Ref<com::Object> code = walk.CodeObject(i);
                const int32_t kept = com::Call(code, "ProceduresCount").ToLong();
                for (int32_t k = 1; k <= kept; ++k)
                    want +=
                        Describe(k, com::Call(code, "Procedures", {com::Variant(k)}).ToObject());
            }
            want += Stopped(held.error);
            walk.Release(i);
            std::string got;
            const std::optional<CodeRecords> streamed =
                walk.Stream(i, [&](const ProcRecord &r) { got += Describe(r.index, r.Object()); });
            if (!streamed) continue; // an engine that cannot
            EXPECT_TRUE(streamed->procedures.empty());
            got += Stopped(streamed->error);
            EXPECT_EQ(got, want) << "code " << i;
            ++compared;
        }
        return compared;
    }

    TempFolder dir_;
    testing::RecordingMessages messages_;
};

TEST_F(RecordStreamTest, StreamedRecordsAreTheHeldOnes) {
    testing::CwdGuard cwd;
    // The fuzz seeds of the module cut as modules of each kind, a few large modules
    // cut in parts (one whose cut fails half-way), and the sample project.
    std::string vbp;
    const std::filesystem::path seeds =
        std::filesystem::path(QM_SOURCE_DIR) / "fuzz/engine_vb/corpus";
    int n = 0;
    const char *const keys[] = {"Module", "Class", "Form"};
    for (const char *sub : {"fuzz_cut_module", "fuzz_cut_class", "fuzz_cut_form"}) {
        std::error_code ec;
        for (const auto &e : std::filesystem::directory_iterator(seeds / sub, ec)) {
            if (n % 3 == 0 || std::string(sub) == "fuzz_cut_module")
                vbp += std::string(keys[n % 3]) + "=M" + std::to_string(n) + "; " +
                       e.path().string() + "\r\n";
            ++n;
            if (n > 600) break;
        }
    }
    ASSERT_GT(n, 50);
    std::string large;
    while (large.size() < (7u << 20))
        large += "' note\r\nPublic Function F" + std::to_string(large.size()) +
                 "(a)\r\n  F = a\n\rEnd Function\r\n";
    dir_.Write("large.bas", large);
    dir_.Write("fails.bas", large + "Sub NoParen\r\nEnd Sub\r\n" + large);
    vbp += "Module=Large; large.bas\r\nModule=Fails; fails.bas\r\nModule=Gone; gone.bas\r\n";
    dir_.Write("p.vbp", vbp);
    std::filesystem::current_path(dir_.path());
    EXPECT_GT(CompareAll(Open(dir_ / "p.vbp"), com::ProjectType::VbProject), 50);
    EXPECT_EQ(CompareAll(Open(std::filesystem::path(QM_SOURCE_DIR) / "examples/sample/Stock.vbp"),
                         com::ProjectType::VbProject),
              3);
}

TEST_F(RecordStreamTest, WorkbooksOfTheCorpusStreamTheirHeldRecords) {
    if (!std::filesystem::exists(com::ProgramFolder() + "/libZel_Excel.so"))
        GTEST_SKIP() << "libZel_Excel.so not built";
    const std::filesystem::path corpus = QM_SHARED_DIR "/corpus";
    int books = 0;
    for (const char *sub : {"xls", "xlsm"}) {
        std::error_code ec;
        for (const auto &e : std::filesystem::directory_iterator(corpus / sub, ec)) {
            const std::string ext = e.path().extension().string();
            if (ext != ".xls" && ext != ".xlsm") continue;
            SCOPED_TRACE(e.path().string());
            CompareAll(Open(e.path()), com::ProjectType::Workbook);
            ++books;
        }
    }
    if (books == 0) GTEST_SKIP() << "no corpus at " << corpus;
}

// The size is known before anything is read: a sparse file past the bound.
TEST_F(RecordStreamTest, PastTheBoundWithoutMappingIsErrorSeven) {
    testing::CwdGuard cwd;
    dir_.Write("huge.bas", "Sub A()\r\nEnd Sub\r\n");
    std::filesystem::resize_file(dir_ / "huge.bas", (size_t{128} << 20) + 1);
    dir_.Write("p.vbp", "Module=Huge; huge.bas\r\n");
    std::filesystem::current_path(dir_.path());
    const com::Ref<CProject> project = Open(dir_ / "p.vbp");
    const CodeWalk walk(project, com::ProjectType::VbProject);
    const CodeRecords held = walk.Records(1, RecordParts::Names);
    ASSERT_TRUE(held.error);
    EXPECT_TRUE(CodeWalk::TooLargeToHold(*held.error));
    int records = 0;
    const std::optional<CodeRecords> streamed =
        walk.Stream(1, [&](const ProcRecord &) { ++records; });
    ASSERT_TRUE(streamed);
    ASSERT_TRUE(streamed->error);
    EXPECT_TRUE(CodeWalk::TooLargeToHold(*streamed->error));
    EXPECT_EQ(records, 0);
}

} // namespace
} // namespace qm::client
