#include "client/code_records.h"
#include "client/file_walk.h"
#include "client/project.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/com/class_ids.h"
#include "platform/com/client.h"
#include "platform/com/error.h"
#include "platform/com/registry.h"
#include "tests/00_support/test_support.h"
#include "tests/00_support/xls_writer.h"
#include "viewer/app_state.h"

namespace qm::client {
namespace {

using testing::RecordingMessages;
using testing::TempFolder;
using testing::U16;
using Variant = com::Variant;
using com::Text;

constexpr std::u16string_view kNoProjectFile = u"プロジェクトファイルが指定されていません。";

// A project of two codes as the stand-in engine reads it, whatever the file's ending.
constexpr std::string_view kTwoCodes = "Module=First; first.bas\r\nModule=Second; second.bas\r\n";

// Both engine class ids are served by the tests' stand-in engine.
class ProjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        com::RegisterClass({std::string(com::clsid::kVBProject), "", QM_FAKE_ENGINE});
        com::RegisterClass({std::string(com::clsid::kExcelProject), "", QM_FAKE_ENGINE});
    }
    void TearDown() override {
        com::RegisterClass({std::string(com::clsid::kVBProject), "Zel_VB.CVBProject",
                            std::string(com::clsid::kVBServerFile)});
        com::RegisterClass({std::string(com::clsid::kExcelProject), "Zel_Excel.CExcelProject",
                            std::string(com::clsid::kExcelServerFile)});
    }

    // Engines created and Analyze calls made so far by the stand-in server.
    struct Stats {
        int32_t created, analyzed;
    };
    static Stats ReadStats() {
        // Every probe is one more creation: leave them all out.
        static int32_t probes = 0;
        Variant v = com::Get(com::CreateObject(com::clsid::kVBProject), "Stats");
        // Example: the first probe is creation 1 and answers 1 - 1 = 0. If a project then creates
        // one engine, the next probe is creation 3 and answers 3 - 2 = 1, so the difference is the
        // project's engine alone. The Analyze count needs no correction because a probe never
        // analyses. Tests should compare two readings, since the counts run on from one test to
        // the next.
        return {v.array()[0].lng() - ++probes, v.array()[1].lng()};
    }

    // Asks the first code which class id its engine was created under, so the project must already
    // be analysed and hold at least one code; kTwoCodes provides that.
    static com::Text EngineOf(CProject &p) {
        return com::Get(p.Codes(Variant(int32_t{1})), "ClassId").ToText();
    }

    TempFolder dir_;
    RecordingMessages messages_;
};

TEST_F(ProjectTest, ChoosesTheEngineByTheEnding) {
    struct Case {
        const char *file;
        int32_t prjType;
        std::string_view clsid;
    };
    const Case cases[] = {
        {"App.VBP", 1, com::clsid::kVBProject},
        {"Old.mak", 1, com::clsid::kVBProject},
        {"Book.xls", 2, com::clsid::kExcelProject},
        {"bookxls", 2, com::clsid::kExcelProject}, // no dot needed
        {"AddIn.xla", 2, com::clsid::kExcelProject},
        {"Form.XLT", 2, com::clsid::kExcelProject},
        {"Macros.xlsm", 2, com::clsid::kExcelProject},
        {"Tools.XlAm", 2, com::clsid::kExcelProject},
        {"Report.xltm", 2, com::clsid::kExcelProject},
        {"v1.2.Data.xlsb", 2, com::clsid::kExcelProject},
    };
    for (const Case &c : cases) {
        auto p = com::MakeRef<client::CProject>(0, messages_);
        // Each name gets the same text, so a difference in type or engine can only come from the
        // ending. The table mixes upper and lower case and has a name with several dots, where
        // only the last letters count.
        p->SetFileName(U16(dir_.Write(c.file, kTwoCodes)));
        ASSERT_NO_THROW(p->Analyze()) << c.file;
        EXPECT_EQ(p->PrjType(), c.prjType) << c.file;
        EXPECT_TRUE(p->IsInit()) << c.file;
        EXPECT_EQ(p->CodesCount(), 2) << c.file;
        EXPECT_EQ(EngineOf(*p), com::FromUtf8(c.clsid)) << c.file;
    }
    EXPECT_TRUE(messages_.shown.empty());
}

// An engine that says what the file is before it reads it: a file without macros is named
// by its kind and never analysed; an engine that cannot say is analysed as before.
TEST_F(ProjectTest, AFileWithoutMacrosIsNamedBeforeItsModulesAreRead) {
    struct Case {
        const char *file, *text;
        size_t messages;
        int32_t analyzed;
    };
    const Case cases[] = {
        {"Deck.ppt", "FakeHost=3\r\n", 1, 0},
        {"Book.xlsm", "Module=First; first.bas\r\n", 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        RecordingMessages messages;
        auto p = com::MakeRef<client::CProject>(0, messages);
        const std::string path = dir_.Write(c.file, c.text);
        p->SetFileName(U16(path));
        // Read after SetFileName and just before Analyze, so the difference covers this one call.
        // The presentation must show a message and leave the count alone; the workbook must do the
        // reverse.
        const Stats before = ReadStats();
        ASSERT_NO_THROW(p->Analyze());
        EXPECT_EQ(ReadStats().analyzed - before.analyzed, c.analyzed);
        ASSERT_EQ(messages.shown.size(), c.messages);
        if (c.messages > 0) {
            EXPECT_EQ(messages.shown[0].text, u"'" + U16(path) +
                                                  u"' はマクロ (VBA プロジェクト) のない "
                                                  u"PowerPoint プレゼンテーションです。");
        }
        // Holds for both cases: a file without macros counts as opened, with a message instead of
        // an error, even though its modules were never read.
        EXPECT_TRUE(p->IsInit());
    }
}

TEST_F(ProjectTest, OtherEndingSaysWhatKindOfFileItIsNot) {
    // "vbp.bak" has the right letters in the wrong place: they must end the name, while the dot
    // before them is optional, as "bookxls" shows above.
    for (const char *file : {"notes.txt", "Plain.xlsx", "vbp.bak", "README"}) {
        SCOPED_TRACE(file);
        auto p = com::MakeRef<client::CProject>(0, messages_);
        const std::string path = dir_.Write(file, "x");
        p->SetFileName(U16(path));
        try {
            p->Analyze();
            FAIL() << "no error";
        } catch (const com::Error &e) {
            EXPECT_EQ(e.number(), com::kUserErrorBase + 515);
            EXPECT_EQ(e.source(), u"CPrj!Analyze");
            EXPECT_NE(e.description().find(U16(path)), com::Text::npos);
            EXPECT_NE(e.description().find(
                          u"VB のプロジェクトでもマクロを含む Office ファイルでもありません"),
                      com::Text::npos);
        }
        // The type stays 0 because no engine matched. This differs from a failed read or a failed
        // creation, where the type has already been chosen and is kept.
        EXPECT_EQ(p->PrjType(), 0);
        EXPECT_FALSE(p->IsInit());
        EXPECT_TRUE(messages_.shown.empty());
        // Still no engine behind it.
        for (auto call : {+[](CProject &q) { q.CodesCount(); },
                          +[](CProject &q) { q.Codes(Variant(int32_t{1})); }}) {
            try {
                // The unary plus turns each lambda into a plain function pointer. That gives both
                // the same type, which the braced list needs for the loop to deduce one.
                call(*p);
                ADD_FAILURE() << "no error without an engine";
            } catch (const com::Error &e) {
                EXPECT_EQ(e.number(), com::err::kObjectNotSet);
            }
        }
    }
}

TEST_F(ProjectTest, ReadsOnceAndKeepsTheEngineWhenTheFileGoes) {
    const auto file = dir_.Write("App.vbp", kTwoCodes);
    const Stats before = ReadStats();
    auto p = com::MakeRef<client::CProject>(0, messages_);
    p->SetFileName(U16(file));
    p->Analyze();
    // The second call finds the project already read and must neither create an engine nor analyse
    // again, hence differences of 1 and not 2 below.
    p->Analyze();
    const Stats after = ReadStats();
    EXPECT_EQ(after.created - before.created, 1);
    EXPECT_EQ(after.analyzed - before.analyzed, 1);

    std::filesystem::remove(file);
    // The project is already open, yet the missing file is still reported, so the check for the
    // file comes before the shortcut for a project that has been read. The message does not
    // discard the engine: its codes still answer afterwards.
    p->Analyze();
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text,
              Text(kNoProjectFile) + u"\n\n'" + U16(file) + u"' というファイルはありません。");
    EXPECT_TRUE(p->IsInit());
    EXPECT_EQ(com::Get(p->Codes(Variant(int32_t{2})), "Position").lng(), 2);
}

TEST_F(ProjectTest, MissingFileShowsTheMessageAndStartsNothing) {
    const Stats before = ReadStats();
    // A missing file, a folder: the message names it and says which.
    const struct {
        std::filesystem::path name;
        const char16_t *what;
    } cases[] = {{dir_ / "gone.vbp", u"' というファイルはありません。"},
                 {dir_.path(), u"' はフォルダです。"}};
    for (const auto &[name, what] : cases) {
        // The recorder is shared by the fixture, so it is emptied for each case; otherwise the
        // second case would find two messages where one is expected.
        messages_.shown.clear();
        auto p = com::MakeRef<client::CProject>(0, messages_);
        p->SetFileName(U16(name));
        ASSERT_NO_THROW(p->Analyze());
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown[0].text, Text(kNoProjectFile) + u"\n\n'" + U16(name) + what);
        EXPECT_EQ(messages_.shown[0].caption, u"Quill Map");
        EXPECT_EQ(messages_.shown[0].style, com::msg::kOkOnly);
        EXPECT_EQ(p->PrjType(), 0);
        EXPECT_FALSE(p->IsInit());
    }
    EXPECT_EQ(ReadStats().created, before.created);
}

TEST_F(ProjectTest, FailedReadStartsAgainWithANewEngine) {
    auto p = com::MakeRef<client::CProject>(0, messages_);
    // The stand-in raises this number from Analyze.
    p->SetFileName(U16(
        dir_.Write("App.vbp", "FakeFail=" + std::to_string(com::kUserErrorBase + 513) + "\r\n")));
    const Stats before = ReadStats();
    // Both rounds use the same project object. A failed engine is not kept, so each round creates
    // another and the difference ends at 2; reusing the first would give 1.
    for (int round = 0; round < 2; ++round) {
        try {
            p->Analyze();
            FAIL() << "no error";
        } catch (const com::Error &e) {
            EXPECT_EQ(e.number(), com::kUserErrorBase + 513);
            EXPECT_EQ(e.source(), u"FakePrj!Analyze");
        }
        EXPECT_EQ(p->PrjType(), 1);
        EXPECT_FALSE(p->IsInit());
    }
    EXPECT_EQ(ReadStats().created - before.created, 2);
}

TEST_F(ProjectTest, EngineThatCannotBeCreatedRaisesFromAnalyze) {
    // Only the Excel entry is replaced, by a library path that cannot be loaded. Registering it
    // raises nothing: the failure appears when Analyze tries to create the engine, after the type
    // has been set to 2.
    com::RegisterClass(
        {std::string(com::clsid::kExcelProject), "", "/nonexistent/libZel_Excel.so"});
    auto p = com::MakeRef<client::CProject>(0, messages_);
    p->SetFileName(U16(dir_.Write("Book.xls", "x")));
    try {
        p->Analyze();
        FAIL() << "no error";
    } catch (const com::Error &e) {
        EXPECT_EQ(e.number(), com::err::kCannotCreate);
    }
    EXPECT_EQ(p->PrjType(), 2);
    EXPECT_FALSE(p->IsInit());
}

TEST_F(ProjectTest, FileNameSplitsIntoPathAndTitle) {
    struct Case {
        std::u16string_view value, path, title;
    };
    // The last slash or colon divides the name and belongs to neither part, so "C:Main.bas" gives
    // "C" and "Main.bas". A file directly under the root is the exception: its path stays "/"
    // instead of becoming empty.
    const Case cases[] = {
        {u"/src/app/App.vbp", u"/src/app", u"App.vbp"},
        {u"C:Main.bas", u"C", u"Main.bas"},
        {u"C:", u"C", u""},
        {u"/App.vbp", u"/", u"App.vbp"},
    };
    for (const Case &c : cases) {
        client::CProject p(0, messages_);
        p.SetFileName(c.value);
        EXPECT_EQ(p.FileName(), c.value);
        EXPECT_EQ(p.FilePath(), c.path);
        EXPECT_EQ(p.FileTitle(), c.title);
    }
}

TEST_F(ProjectTest, BadFileNamesRaiseAndChangeNothing) {
    struct Case {
        std::u16string_view value;
        int32_t runMode;
        int32_t number;
        std::u16string_view description; // empty: not checked
    };
    // A name with no separator is refused as an invalid property, and so is an empty one. A
    // trailing slash leaves no title and fails in the string helper instead, where the run mode
    // given to the constructor decides the number and the wording: 513 for mode 0, 514 for mode 1.
    const Case cases[] = {
        {u"App.vbp", 0, com::err::kInvalidProperty, u""},
        {u"", 0, com::err::kInvalidProperty, u""},
        {u"/src/app/", 0, com::kUserErrorBase + 513, u"プライベート関数でエラーが発生しました。"},
        {u"/src/app/", 1, com::kUserErrorBase + 514, u"逆転させたい文字列が指定されていません。"},
    };
    for (const Case &c : cases) {
        client::CProject p(c.runMode, messages_);
        // A good name is set first, so the checks after the catch prove that a refused name leaves
        // all three properties as they were. The setter must therefore not store any part before
        // the whole name is accepted.
        p.SetFileName(u"/keep/Keep.vbp");
        try {
            p.SetFileName(c.value);
            ADD_FAILURE() << "no error for " << com::ToUtf8(c.value);
        } catch (const com::Error &e) {
            EXPECT_EQ(e.number(), c.number) << com::ToUtf8(c.value);
            if (!c.description.empty()) {
                EXPECT_EQ(e.source(), u"CPrj!strRevString");
                EXPECT_EQ(e.description(), c.description);
            }
        }
        EXPECT_EQ(p.FileName(), u"/keep/Keep.vbp");
        EXPECT_EQ(p.FilePath(), u"/keep");
        EXPECT_EQ(p.FileTitle(), u"Keep.vbp");
    }
}

TEST_F(ProjectTest, MembersAnswerByName) {
    com::Ref<com::Object> p = com::MakeRef<client::CProject>(0, messages_);
    // The reference is to a plain com::Object, so members are found by name at run time. The odd
    // capitals here and in the next call show that the lookup ignores case.
    com::Let(p, "filename", Variant(U16(dir_.Write("App.vbp", kTwoCodes))));
    com::Call(p, "ANALYZE");
    EXPECT_EQ(com::Get(p, "PrjType").lng(), 1);
    EXPECT_TRUE(com::Get(p, "IsInit").boolean());
    EXPECT_EQ(com::Get(p, "CodesCount").lng(), 2);
    EXPECT_EQ(com::Get(p, "FileTitle").text(), u"App.vbp");
    EXPECT_EQ(com::Get(p, "FilePath").text(), U16(dir_.path()));
    com::Ref<com::Object> code = com::Get(p, "Codes", {Variant(int32_t{2})}).object();
    EXPECT_EQ(com::Get(code, "Position").lng(), 2);
    // The index reaches the engine unchanged: the stand-in refuses a 16-bit one.
    try {
        com::Get(p, "Codes", {Variant(int16_t{1})});
        ADD_FAILURE() << "no error";
    } catch (const com::Error &e) {
        EXPECT_EQ(e.number(), com::err::kSubscript);
    }
}

// The wrapper's own messages reach the service it was given; the test installs none
// process-wide. A package without macros, read by the real Excel engine.
TEST(ProjectMessagesTest, WorkbookWithoutMacrosSaysSoThroughTheGivenService) {
    TempFolder dir;
    qm::test::Workbook wb;
    wb.vba = false;
    const std::filesystem::path book = dir / "NoMacros.xlsm";
    qm::test::WriteBytes(book.string(), qm::test::BuildPackage(wb, qm::test::PackageKind::Xlsm));
    RecordingMessages messages;
    auto p = com::MakeRef<client::CProject>(0, messages);
    p->SetFileName(U16(book));
    ASSERT_NO_THROW(p->Analyze());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              u"'" + U16(book) + u"' はマクロ (VBA プロジェクト) のない Excel ブックです。");
    EXPECT_EQ(messages.shown[0].caption, u"Quill Map");
    EXPECT_EQ(messages.shown[0].style, com::msg::kOkOnly | com::msg::kInformation);
    // Answers 0 instead of raising kObjectNotSet as a refused file does, because an engine was
    // created and stands behind the project.
    EXPECT_EQ(p->CodesCount(), 0);
}

// A group member's error crosses from the engine to the client whole: the fault it was
// raised with arrives beside its words, through the wrapper and through the walk.
TEST(ProjectGroupTest, MemberErrorKeepsItsFaultAcrossTheEngine) {
    TempFolder dir;
    dir.Write("Good.vbp", "");
    // Past the engine's bound for a project file, refused by its size before it is read.
    std::filesystem::resize_file(dir.Write("Huge.vbp", ""), (size_t{64} << 20) + 1);
    const std::filesystem::path group =
        dir.Write("Both.vbg", "VBGROUP 5.0\r\nStartupProject=Good.vbp\r\nProject=Huge.vbp\r\n");
    RecordingMessages messages;
    auto p = com::MakeRef<client::CProject>(0, messages);
    p->SetFileName(U16(group));
    // A member that cannot be read does not fail the group: Analyze succeeds and the error is kept
    // with that member.
    ASSERT_NO_THROW(p->Analyze());
    ASSERT_EQ(p->ProjectsCount(), 2);
    EXPECT_FALSE(p->ProjectError(1));
    const std::optional<com::Error> direct = p->ProjectError(2);
    // The walk's list counts from 0 while ProjectError counts from 1, so members[1] and
    // ProjectError(2) are the same member, Huge.vbp.
    const std::vector<CodeWalk::Member> members = CodeWalk(p, p->Type()).Members();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_FALSE(members[0].error);
    for (const std::optional<com::Error> &e : {direct, members[1].error}) {
        ASSERT_TRUE(e);
        EXPECT_EQ(e->number(), com::err::kOutOfMemory);
        ASSERT_TRUE(e->fault());
        EXPECT_EQ(e->fault()->kind(), com::FaultKind::FileTooLarge);
        EXPECT_EQ(e->description(),
                  u"ファイルが大きすぎて読み込めません (上限 64 MiB): " + U16(dir / "Huge.vbp"));
    }
}

// An Office file opens by what it holds, whatever its ending says; the engine answers its host
// and the project's facts.
TEST(ProjectOfficeFilesTest, TheContentDecidesNotTheEnding) {
    TempFolder dir;
    qm::test::Workbook wb;
    wb.projectName = u"Project";
    wb.modules = {qm::test::Component(u"ThisDocument", qm::test::ModuleKind::Document, u""),
                  qm::test::StandardModule(u"Module1", u"Sub TestMacro()\r\nEnd Sub\r\n")};
    struct Case {
        const char *name;
        std::string bytes;
        com::OfficeHost host;
    };
    // Most names contradict or hide their content. The two bare project parts are built alike and
    // differ only in name, so there the name does decide the host: Outlook for "VbaProject.OTM",
    // VbaProjectFile for "vbaProject.bin".
    const Case cases[] = {
        {"Report.doc", qm::test::BuildWordDocument(wb), com::OfficeHost::Word},
        {"ReallyWord.xls", qm::test::BuildWordDocument(wb), com::OfficeHost::Word},
        {"Word97.docm", qm::test::BuildWordDocument(wb), com::OfficeHost::Word},
        {"Deck.pptm.bak", qm::test::BuildPowerPoint(wb, qm::test::PptVba::Compressed),
         com::OfficeHost::PowerPoint},
        {"vbaProject.bin", qm::test::BuildVbaProjectPart(wb), com::OfficeHost::VbaProjectFile},
        {"VbaProject.OTM", qm::test::BuildVbaProjectPart(wb), com::OfficeHost::Outlook},
        {"drawing.zip", qm::test::BuildPackage(wb, qm::test::PackageKind::Vsdm),
         com::OfficeHost::Visio},
        {"noending", qm::test::BuildPackage(wb, qm::test::PackageKind::Pptm),
         com::OfficeHost::PowerPoint},
        {"book.docx", qm::test::BuildPackage(wb, qm::test::PackageKind::Xlsm),
         com::OfficeHost::Excel},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path path = dir / c.name;
        qm::test::WriteBytes(path.string(), c.bytes);
        const com::ProjectType type = client::ProjectTypeToOpen(U16(path));
        // Workbook is expected for Word, PowerPoint and Visio content too: the type selects the
        // engine, and the application is told apart later by Facts().host.
        ASSERT_EQ(type, com::ProjectType::Workbook);
        RecordingMessages messages;
        auto p = com::MakeRef<client::CProject>(0, messages);
        p->SetFileName(U16(path));
        // Must come before Analyze, which otherwise goes by the ending: "noending" would then be
        // refused just as "README" is.
        p->SetTypeByContent(type);
        ASSERT_NO_THROW(p->Analyze());
        EXPECT_TRUE(messages.shown.empty());
        // Two modules were built but one is counted: ThisDocument has no text and is left out, so
        // Module1 answers to index 1.
        ASSERT_EQ(p->CodesCount(), 1);
        EXPECT_EQ(com::Get(p->Codes(com::Variant(int32_t{1})), "Name").ToText(), u"Module1");
        EXPECT_EQ(p->Facts().host, c.host);
        EXPECT_EQ(p->Facts().projectName, u"Project");
        EXPECT_EQ(p->Facts().references, std::vector<com::Text>{u"stdole"});
    }
}

TEST(ProjectOfficeFilesTest, ADocumentWithoutMacrosNamesItsKind) {
    TempFolder dir;
    qm::test::Workbook wb;
    wb.vba = false;
    const std::filesystem::path path = dir / "Letter.doc";
    qm::test::WriteBytes(path.string(), qm::test::BuildWordDocument(wb));
    RecordingMessages messages;
    auto p = com::MakeRef<client::CProject>(0, messages);
    p->SetFileName(U16(path));
    p->SetTypeByContent(client::ProjectTypeToOpen(U16(path)));
    ASSERT_NO_THROW(p->Analyze());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text,
              u"'" + U16(path) + u"' はマクロ (VBA プロジェクト) のない Word 文書です。");
    // The facts can still be read after the message, so a caller can learn the container and host
    // of a document that has no project in it.
    EXPECT_EQ(p->Facts().container, com::FileContainer::CompoundFile);
    EXPECT_EQ(p->Facts().host, com::OfficeHost::Word);
    EXPECT_FALSE(p->Facts().hasVbaProject);
    EXPECT_EQ(p->CodesCount(), 0);
    EXPECT_EQ(OpenedKindTitle(*p), u"Word 文書");
}

} // namespace
} // namespace qm::client
