// CExcelProject and CExcelModule through by-name calls, with a fake Excel
// (fake_excel.cpp) that logs what the engine asks of it.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <unistd.h>

#include "engine_fixture.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The value has its top bit set, so as an int32_t it is negative. The project and its modules both
// raise it when their file is not there.
constexpr int32_t kNoFile = static_cast<int32_t>(0x80040201u);
// Raised when a file name ends in "/", which leaves no title after the folder.
constexpr int32_t kEmptyTitle = static_cast<int32_t>(0x80040202u);
const Text kNoProject = u"プロジェクトファイルが指定されていません。";

// What a module holds in place of code that cannot be reached. Each line is a VB comment with
// "\r\n", so the analyzer can cut it like other code. It is compared as Text in records and in
// ANSI bytes in the file.
const Text kNoticeText =
    u"'\r\n"
    u"' このブックは保護されています。また、このモジュールシートは非表示です。\r\n"
    u"' Zel_Excelは、保護されたブック内の非表示モジュールシートを参照できません。\r\n"
    u"'\r\n";

// A workbook here is a text file that the fake Excel reads as a description, and the fake writes
// the calls it gets to "<book>.log" beside it. A test writes the book, runs the project on it,
// then compares the log, the exported files and the records.
class ExcelProject : public EngineTest {
protected:
    // The fake is registered anew before each test because CannotStartExcel replaces the
    // registration, which outlasts a single test.
    void SetUp() override {
        EngineTest::SetUp();
        UseFakeExcel();
    }

    // A fake workbook description in the input folder; answers its path.
    static fs::path Book(const std::string &name, const std::string &description) {
        fs::path p = In() / name;
        WriteAll(p, description);
        // A log left from an earlier use of the same name would mix old calls with new ones.
        // Removing a file that does not exist is no error.
        fs::remove(p.string() + ".log");
        return p;
    }
    // Gives one string for each logged call, in order, and an empty list when there is no log.
    static std::vector<std::string> Log(const fs::path &book) {
        std::vector<std::string> lines;
        std::ifstream in(book.string() + ".log");
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines;
    }
    // The log line expected for one sheet's export. The run folder is part of it, so it can be
    // built only after the project has made that folder.
    static std::string SaveAs(const fs::path &run, const std::string &stem) {
        return "SaveAs " + (run / (stem + ".txt")).string() + " -4158";
    }
    // The same export path in the form the engine's FileName property gives it.
    static Text RunText(const fs::path &run, const std::string &stem) {
        return sys::FromNativePath((run / (stem + ".txt")).string());
    }
};

TEST_F(ExcelProject, ExportsEachModuleSheetAndListsItInOrder) {
    // A "sheet" line gives visibility and name, and the lines up to "end" are that sheet's code.
    fs::path book =
        Book("ab.fake", "sheet True A\nSub One()\nEnd Sub\nend\n"
                        "sheet True B\n' about two\nFunction Two(x)\nEnd Function\nDim z\nend\n");
    Ref<com::Object> p = Analyzed(book);
    const fs::path run = RunOf(p);
    EXPECT_EQ(run.parent_path(), Work());
    EXPECT_EQ(run.filename().string().substr(0, 4), "run-");

    // The whole log is compared, so a further call would fail too. Quit and Release are there
    // while `p` is still alive: Excel is ended by the export, not by the end of the project.
    EXPECT_THAT(Log(book), ElementsAre("Open " + book.string(), SaveAs(run, "A"), SaveAs(run, "B"),
                                       "Quit", "Release"));
    EXPECT_EQ(com::Get(p, "CodesCount").ToLong(), 2);
    EXPECT_EQ(com::Get(p, "ModulesCount").ToLong(), 2);
    Ref<com::Object> a = Code(p, L(1)), b = Code(p, L(2));
    EXPECT_EQ(Str(a, "Name"), u"A");
    EXPECT_EQ(Str(b, "Name"), u"B");
    EXPECT_EQ(Str(a, "FileName"), RunText(run, "A"));
    EXPECT_EQ(Str(a, "FileTitle"), u"A.txt");
    // The description has "\n" line ends, the exported file "\r\n".
    EXPECT_EQ(ReadAll(run / "A.txt"), "Sub One()\r\nEnd Sub\r\n");

    // Modules looks up by sheet name and gives the very object Codes holds.
    EXPECT_EQ(com::Get(p, "Modules", {Variant(u"B")}).ToObject(), b);
    // A 16-bit integer serves as a position just as the 32-bit one from L does.
    EXPECT_EQ(com::Get(p, "Modules", {Variant(int16_t{1})}).ToObject(), a);
    EXPECT_EQ(Code(p, Variant(u"A")), a);

    // The analyzer is not run by the export.
    EXPECT_EQ(com::Call(b, "ProceduresCount").ToLong(), 0);
    // The comment above Function Two belongs to its record. "Dim z" stands outside any procedure
    // and goes to "(General)", which is listed last although the procedures are cut first.
    EXPECT_THAT(Records(b),
                ElementsAre(std::pair<Text, Text>(
                                u"Two", u"' about two\r\nFunction Two(x)\r\nEnd Function\r\n"),
                            std::pair<Text, Text>(u"(General)", u"Dim z\r\n")));
}

TEST_F(ExcelProject, ExportedTextIsCutWithoutHeaderRecognisers) {
    // The Attribute line looks like the header of a module file, but here it has to stay in the
    // text and end up in "(General)".
    fs::path book = Book("kinds.fake",
                         "sheet True K\nAttribute VB_Name = \"K\"\nProperty Get P()\nEnd Property\n"
                         "Private Static Function F(a)\nEnd Function\nend\n");
    Ref<com::Object> k = Code(Analyzed(book), L(1));
    EXPECT_THAT(Records(k),
                ElementsAre(std::pair<Text, Text>(u"P", u"Property Get P()\r\nEnd Property\r\n"),
                            std::pair<Text, Text>(
                                u"F", u"Private Static Function F(a)\r\nEnd Function\r\n"),
                            std::pair<Text, Text>(u"(General)", u"Attribute VB_Name = \"K\"\r\n")));
    // 9 marks the Property Get and 8 the Function; the words "Private Static" before the latter
    // change neither its number nor its name.
    EXPECT_EQ(com::Get(com::Call(k, "Procedures", {L(1)}).ToObject(), "ProcType").ToLong(), 9);
    Ref<com::Object> f = com::Call(k, "Procedures", {L(2)}).ToObject();
    EXPECT_EQ(com::Get(f, "ProcType").ToLong(), 8);
    // lngGetPathAndTitle is private in this analyzer.
    EXPECT_EQ(
        ErrorOf([&] {
            com::Call(k, "lngGetPathAndTitle", {Variant(u"/a/b"), Variant(u""), Variant(u"")});
        })->number(),
        com::err::kNoSuchMember);
}

// A hidden sheet of a protected workbook gets the notice instead of Excel's
// export; every other combination is exported by Excel.
TEST_F(ExcelProject, NoticeOnlyForHiddenSheetsOfProtectedWorkbooks) {
    // `visible` is written into the sheet line as it stands: "False", "0" and "2" are hidden,
    // "True" and "-1" are shown. `protection` gives the workbook's protection lines. The notice
    // needs both a hidden sheet and at least one of "structure" and "windows".
    struct Case {
        const char *visible;
        const char *protection;
        bool notice;
    } cases[] = {
        {"False", "structure", true},
        {"2", "windows", true},
        {"0", "structure\nwindows", true},
        {"False", "", false},
        {"2", "", false},
        {"True", "structure", false},
        {"-1", "structure\nwindows", false},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.visible) + " / " + c.protection);
        // Each case gets its own sheet and book name, S0, S1 and so on, so no case sees the files
        // or the log of another.
        const std::string sheet = "S" + std::to_string(n++);
        fs::path book = Book(sheet + ".fake", std::string(c.protection) + "\nsheet " + c.visible +
                                                  " " + sheet + "\n' code of " + sheet + "\nend\n");
        Ref<com::Object> p = Analyzed(book);
        Ref<com::Object> m = Code(p, L(1));
        ASSERT_TRUE(m);
        EXPECT_EQ(Str(m, "Name"), com::FromUtf8(sheet));
        const fs::path run = RunOf(p);
        if (c.notice) {
            // The missing SaveAs shows that the engine wrote the notice file itself; the workbook
            // is still opened and Excel ended as usual.
            EXPECT_THAT(Log(book), ElementsAre("Open " + book.string(), "Quit", "Release"));
            EXPECT_EQ(ReadAll(run / (sheet + ".txt")), sys::EncodeAnsi(kNoticeText));
            // The notice has no procedure, so its whole text is one "(General)" record.
            EXPECT_THAT(Records(m), ElementsAre(std::pair<Text, Text>(u"(General)", kNoticeText)));
        } else {
            EXPECT_THAT(Log(book), ElementsAre("Open " + book.string(), SaveAs(run, sheet), "Quit",
                                               "Release"));
            EXPECT_EQ(ReadAll(run / (sheet + ".txt")), "' code of " + sheet + "\r\n");
        }
    }
}

TEST_F(ExcelProject, WorkbookWithoutModuleSheetsStartsAndEndsExcel) {
    fs::path book = Book("empty.fake", "structure\n");
    Ref<com::Object> p = Analyzed(book);
    // Whether there are module sheets is known only after opening, so Excel is started and ended
    // even when there is nothing to save.
    EXPECT_THAT(Log(book), ElementsAre("Open " + book.string(), "Quit", "Release"));
    EXPECT_EQ(com::Get(p, "CodesCount").ToLong(), 0);
    EXPECT_EQ(com::Get(p, "ModulesCount").ToLong(), 0);
    EXPECT_EQ(ErrorOf([&] { Code(p, L(1)); })->number(), com::err::kSubscript);
}

TEST_F(ExcelProject, AnalyzeExportsOnceButTestsTheFileEveryTime) {
    fs::path book = Book("once.fake", "sheet True Once\nSub A()\nEnd Sub\nend\n");
    Ref<com::Object> p = Analyzed(book);
    // Analyzed has already run Analyze once. This second call must find the export done and add
    // nothing to the log.
    com::Call(p, "Analyze");
    EXPECT_EQ(Log(book).size(), 4u); // one Open, SaveAs, Quit, Release
    EXPECT_EQ(com::Get(p, "CodesCount").ToLong(), 1);

    fs::remove(book);
    // The file is tested even though the export is complete. The error leaves the module list as
    // it was, as the count below shows.
    auto e = ErrorOf([&] { com::Call(p, "Analyze"); });
    EXPECT_EQ(e->number(), kNoFile);
    EXPECT_EQ(e->source(), u"CExcelPrj!Analyze");
    EXPECT_EQ(e->description(), kNoProject);
    EXPECT_EQ(com::Get(p, "CodesCount").ToLong(), 1);
}

TEST_F(ExcelProject, AnalyzeWithoutAWorkbookFile) {
    fs::path folder = In() / "a-folder";
    fs::create_directories(folder);
    // No name at all, a path to nothing and a path to a folder must give one and the same error.
    for (const std::string &name :
         {std::string(), (In() / "missing.xls").string(), folder.string()}) {
        SCOPED_TRACE(name);
        Ref<com::Object> p = NewProject();
        // The empty name is not assigned, because FileName refuses "" with an error of its own;
        // the project simply stays without one.
        if (!name.empty()) com::Let(p, "FileName", Variant(sys::FromNativePath(name)));
        auto e = ErrorOf([&] { com::Call(p, "Analyze"); });
        EXPECT_EQ(e->number(), kNoFile);
        EXPECT_EQ(e->source(), u"CExcelPrj!Analyze");
        EXPECT_EQ(e->description(), kNoProject);
    }
}

// A sheet that Excel cannot save is that module's own error, raised by its
// Analyze with Excel's number, source and description; the other sheets are
// listed and read, the export runs to its end and nothing of the failed one stays.
TEST_F(ExcelProject, SheetThatCannotBeSavedGetsItsOwnError) {
    // The line "fail-save Second" makes the fake refuse SaveAs for that sheet alone. It stands
    // between two good sheets, so both what comes before and what comes after the failure are
    // tested.
    fs::path book = Book("fails.fake", "fail-save Second\nsheet True First\nSub A()\nEnd Sub\nend\n"
                                       "sheet True Second\nSub B()\nEnd Sub\nend\n"
                                       "sheet True Third\nSub C()\nEnd Sub\nend\n");
    // Analyzed catches the error that MakeFile raises for Second, so the test goes on with all
    // three modules.
    Ref<com::Object> p = Analyzed(book);
    const fs::path run = RunOf(p);
    EXPECT_THAT(Log(book),
                ElementsAre("Open " + book.string(), SaveAs(run, "First"), SaveAs(run, "Second"),
                            SaveAs(run, "Third"), "Quit", "Release"));
    ASSERT_EQ(com::Get(p, "CodesCount").ToLong(), 3);
    Ref<com::Object> second = Code(p, L(2));
    EXPECT_EQ(Str(second, "Name"), u"Second");
    EXPECT_FALSE(fs::exists(run / "Second.txt"));
    // Asked twice, because the module has to keep its error and not lose it once it has been
    // reported.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto e = ErrorOf([&] { com::Call(second, "Analyze"); });
        EXPECT_EQ(e->number(), 1004);
        EXPECT_EQ(e->source(), u"FakeExcel");
        EXPECT_EQ(e->description(), u"SaveAs failed for Second");
    }
    EXPECT_EQ(Records(Code(p, L(1))).front().first, u"A");
    EXPECT_EQ(Records(Code(p, L(3))).front().first, u"C");
    com::Call(p, "Analyze"); // complete: nothing more
    EXPECT_EQ(com::Get(p, "ModulesCount").ToLong(), 3);
}

TEST_F(ExcelProject, WorkbookThatCannotBeOpened) {
    fs::path book = Book("noopen.fake", "fail-open\nsheet True A\nend\n");
    // Made by hand instead of with Analyzed, whose Analyze would throw out of the test before
    // ErrorOf could catch the error.
    Ref<com::Object> p = NewProject();
    com::Let(p, "FileName", Variant(sys::FromNativePath(book.string())));
    auto e = ErrorOf([&] { com::Call(p, "Analyze"); });
    EXPECT_EQ(e->number(), 1004);
    EXPECT_THAT(com::ToUtf8(e->description()), HasSubstr("Open failed"));
    // When Open fails there is no Quit in the log; the Excel object is only released.
    EXPECT_THAT(Log(book), ElementsAre("Open " + book.string(), "Release"));
    EXPECT_EQ(com::Get(p, "CodesCount").ToLong(), 0);
}

// Without the work folder no sheet can be written: the export stops, naming it.
TEST_F(ExcelProject, MissingWorkFolderStopsTheExport) {
    // The sheet is hidden and the workbook protected, so the engine would write the file itself.
    // The failure is therefore its own and not one from SaveAs.
    fs::path book = Book("nofolder.fake", "windows\nsheet False Hidden\nend\n");
    fs::remove_all(Work());
    Ref<com::Object> p = NewProject();
    com::Let(p, "FileName", Variant(sys::FromNativePath(book.string())));
    auto e = ErrorOf([&] { com::Call(p, "Analyze"); });
    // Put back as soon as the call is over, so only Analyze runs without the folder. The checks
    // below need just its path, which the error text must contain.
    fs::create_directories(Work());
    EXPECT_EQ(e->number(), com::err::kFileNotFound);
    EXPECT_EQ(e->source(), u"CExcelPrj!ExportModules");
    EXPECT_THAT(com::ToUtf8(e->description()), HasSubstr(Work().string()));
    EXPECT_THAT(Log(book), ElementsAre("Open " + book.string(), "Release"));
    EXPECT_EQ(com::Get(p, "CodesCount").ToLong(), 0);
}

TEST_F(ExcelProject, CannotStartExcel) {
    // Excel's class is registered with a server file that does not exist, so creating the object
    // fails before the workbook is opened.
    com::RegisterClass({std::string(com::clsid::kExcelApplication),
                        std::string(com::clsid::kExcelProgId),
                        (Base() / "no-such-excel.so").string()});
    fs::path book = Book("nostart.fake", "sheet True A\nend\n");
    Ref<com::Object> p = NewProject();
    com::Let(p, "FileName", Variant(sys::FromNativePath(book.string())));
    EXPECT_EQ(ErrorOf([&] { com::Call(p, "Analyze"); })->number(), com::err::kCannotCreate);
    EXPECT_EQ(com::Get(p, "CodesCount").ToLong(), 0);
}

TEST_F(ExcelProject, DeletedExportFileKeepsRecordsButAnalyzeReportsIt) {
    fs::path book = Book("deleted.fake", "sheet True Gone\nSub A()\nEnd Sub\nend\n");
    Ref<com::Object> m = Code(Analyzed(book), L(1));
    // The records are cut while the file is still there; what follows shows that they survive it.
    ASSERT_EQ(Records(m).size(), 2u);
    fs::remove(sys::NativePath(Str(m, "FileName")));
    // Analyze tests the file before it drops the old records. Were the order reversed, a failed
    // call would leave the module empty.
    auto e = ErrorOf([&] { com::Call(m, "Analyze"); });
    EXPECT_EQ(e->number(), kNoFile);
    EXPECT_EQ(e->source(), u"CExcelMdl!Analyze");
    EXPECT_EQ(e->description(), u"Excel VBAモジュールファイルが指定されていません。");
    EXPECT_EQ(com::Call(m, "ProceduresCount").ToLong(), 2);
    EXPECT_EQ(Str(com::Call(m, "Procedures", {Variant(u"A")}).ToObject(), "ProcText"),
              u"Sub A()\r\nEnd Sub\r\n");
}

// Two workbooks open at once (two windows, or a window and qmdump) with a module
// of the same name: each reads its own code, also when it is cut after the other
// was exported. Two sheets of one name in one workbook keep theirs apart too.
TEST_F(ExcelProject, ModulesOfTheSameNameKeepTheirOwnCode) {
    Ref<com::Object> first =
        Analyzed(Book("same1.fake", "sheet True Same\nSub First()\nEnd Sub\nend\n"));
    Ref<com::Object> second =
        Analyzed(Book("same2.fake", "sheet True Same\nSub Second()\nEnd Sub\nend\n"
                                    "sheet True Same\nSub Third()\nEnd Sub\nend\n"));
    // No records are cut until both workbooks are exported, so m1 would read Second's code if the
    // two projects shared one export file.
    Ref<com::Object> m1 = Code(first, L(1)), m2 = Code(second, L(1)), m3 = Code(second, L(2));
    EXPECT_NE(RunOf(first), RunOf(second));
    EXPECT_EQ(Str(m3, "Name"), u"Same");
    // The second sheet of a name gets a number in its file name only; its Name stays "Same".
    EXPECT_EQ(Str(m3, "FileTitle"), u"Same (2).txt");
    EXPECT_EQ(Records(m1).front().first, u"First");
    EXPECT_EQ(Records(m2).front().first, u"Second");
    EXPECT_EQ(Records(m3).front().first, u"Third");
    // A name is looked up at its first place, as before.
    EXPECT_EQ(com::Get(second, "Modules", {Variant(u"Same")}).ToObject(), m2);
}

// The run folder goes with the project and the analyzers that read from it;
// one that a killed run left (its lock free) is removed by the next export,
// one whose lock is held by a live run stays.
TEST_F(ExcelProject, RunFolderLivesAsLongAsItsProject) {
    const fs::path stale = Work() / "run-stale1";
    fs::create_directories(stale);
    // A lock file that no process holds marks the folder as left over. The Module1.txt beside it
    // has the name of the sheet exported below and must not be taken for its code.
    WriteAll(stale / ".lock", "");
    WriteAll(stale / "Module1.txt", "Sub Old()\r\nEnd Sub\r\n");
    const fs::path live = Work() / "run-alive1";
    fs::create_directories(live);
    WriteAll(live / ".lock", "");
    // A flock lock belongs to the opened file, not to the process. The engine opens .lock for
    // itself, so it is refused here just as it would be by another process's lock.
    const int held = ::open((live / ".lock").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    Ref<com::Object> p =
        Analyzed(Book("life.fake", "sheet True Module1\nSub New()\nEnd Sub\nend\n"));
    // Asked for after the export, which is also what clears the work folder: by now the folder
    // without a held lock is gone and the locked one has been left alone.
    const fs::path run = RunOf(p);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
    ::close(held);
    fs::remove_all(live);

    Ref<com::Object> m = Code(p, L(1));
    // The module alone now keeps the run folder. It was not cut before, so Records below really
    // has to read the file after the project is gone.
    p.reset();
    EXPECT_TRUE(fs::exists(run / "Module1.txt")); // the analyzer still reads from it
    EXPECT_EQ(Records(m).front().first, u"New");
    // This was the last user of the folder, which goes at once and not at the next export.
    m.reset();
    EXPECT_FALSE(fs::exists(run));
}

// A sheet name too long for a file name gets a shortened export name; the sheet
// keeps its own name and its code.
TEST_F(ExcelProject, SheetNameTooLongForAFileGetsAShortenedExportName) {
    // 150 + 3 + 150 = 303 bytes, more than a file name may have. The middle character takes three
    // bytes in UTF-8, so a cut near it must not split it.
    const std::string longName = std::string(150, 'a') + "\xE6\x97\xA5" + std::string(150, 'b');
    // Both sheets have the same long name, so the shortened names must differ from each other as
    // well.
    Ref<com::Object> p =
        Analyzed(Book("long.fake", "sheet True " + longName + "\nSub L()\nEnd Sub\nend\n" +
                                       "sheet True " + longName + "\nSub M()\nEnd Sub\nend\n"));
    ASSERT_EQ(com::Get(p, "CodesCount").ToLong(), 2);
    for (int32_t i : {1, 2}) {
        Ref<com::Object> m = Code(p, L(i));
        EXPECT_EQ(Str(m, "Name"), com::FromUtf8(longName));
        const std::string title = com::ToUtf8(Str(m, "FileTitle"));
        // The limit counts bytes, not characters, so the title is measured in UTF-8 with its
        // ending included.
        EXPECT_LE(title.size(), 255u) << title;
        EXPECT_EQ(title.substr(0, 150), std::string(150, 'a'));
        // If both sheets were exported to one file, the two modules would show the same procedure.
        EXPECT_EQ(Records(m).front().first, i == 1 ? u"L" : u"M");
    }
}

TEST_F(ExcelProject, WorkbookPathReachesExcelAsAssigned) {
    fs::path book = Book("relative.fake", "sheet True R\nend\n");
    fs::path old = fs::current_path();
    // The relative name below is meant from Base(), where "in" lies. The folder belongs to the
    // whole process and is put back after Analyze.
    fs::current_path(Base());
    Ref<com::Object> p = NewProject();
    com::Let(p, "FileName", Variant(u"in/relative.fake"));
    EXPECT_EQ(Str(p, "FilePath"), u"in");
    EXPECT_EQ(Str(p, "FileTitle"), u"relative.fake");
    com::Call(p, "Analyze");
    fs::current_path(old);
    // Excel gets the name just as it was assigned, not made absolute, so the current folder has to
    // be right during Analyze.
    EXPECT_EQ(Log(book).front(), "Open in/relative.fake");
    EXPECT_EQ(Str(p, "FileName"), u"in/relative.fake");
}

// A sheet name becomes part of a file name: escaped so that it stays in the
// work folder and two names never meet, while Name stays the sheet's own.
TEST_F(ExcelProject, SheetNamesThatAreNoFileNamesStayInTheWorkFolder) {
    // "/" becomes %2F and "%" becomes %25, so "a/b" is stored as a%2Fb and a sheet really named
    // "a%2Fb" as a%252Fb. ".." needs no change, since with the ending it is the plain name
    // "...txt". The name with a NUL is given its length of 8, or it would end after "nul".
    struct Case {
        std::string sheet; // as the fake reads it ("\0" is a NUL)
        Text name;
        std::string stem;
    } cases[] = {
        {"../../escaped", u"../../escaped", "..%2F..%2Fescaped"},
        {"a/b", u"a/b", "a%2Fb"},
        {"a%2Fb", u"a%2Fb", "a%252Fb"},
        {"nul\\0here", Text(u"nul\0here", 8), "nul%00here"},
        {"..", u"..", ".."},
        {"日本語", u"日本語", "日本語"},
    };
    // The sheets share one workbook, so two names that led to one file would show up. Each sheet's
    // code is a comment with its expected stem, which ties a file's content to its sheet.
    std::string description;
    for (const Case &c : cases)
        description += "sheet True " + c.sheet + "\n' " + c.stem + "\nend\n";
    fs::path book = Book("names.fake", description);
    Ref<com::Object> p = Analyzed(book);
    ASSERT_EQ(com::Get(p, "CodesCount").ToLong(), static_cast<int32_t>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        SCOPED_TRACE(c.stem);
        Ref<com::Object> m = Code(p, L(static_cast<int32_t>(i + 1)));
        EXPECT_EQ(Str(m, "Name"), c.name);
        EXPECT_EQ(Str(m, "FileName"), RunText(RunOf(p), c.stem));
        EXPECT_EQ(ReadAll(RunOf(p) / (c.stem + ".txt")),
                  sys::EncodeAnsi(com::FromUtf8("' " + c.stem + "\r\n")));
        // Lookup uses the sheet's own name, with its slash or NUL, and not the escaped one.
        EXPECT_EQ(com::Get(p, "Modules", {Variant(c.name)}).ToObject(), m);
    }
    EXPECT_FALSE(fs::exists(Base().parent_path() / "escaped.txt"));
}

TEST_F(ExcelProject, AddModuleMakesAnAnalyzerForTheExportFile) {
    Ref<com::Object> p = NewProject();
    // No workbook is set and Excel is not asked. The module is listed and already has its path in
    // the run folder, but no file is made there.
    com::Call(p, "AddModule", {Variant(u"Later")});
    Ref<com::Object> m = com::Get(p, "Modules", {L(1)}).ToObject();
    EXPECT_EQ(Code(p, L(1)), m);
    EXPECT_EQ(Str(m, "Name"), u"Later");
    EXPECT_EQ(Str(m, "FileName"), RunText(RunOf(p), "Later"));
    EXPECT_EQ(com::Call(m, "ProceduresCount").ToLong(), 0);
    // Nothing has been exported to that path, so Analyze finds no file.
    EXPECT_EQ(ErrorOf([&] { com::Call(m, "Analyze"); })->number(), kNoFile);
}

TEST_F(ExcelProject, FileNameAssignment) {
    // The name is cut at its last "/" or ":". The separator is dropped from the path, except that
    // a file in the root keeps "/". A name with no separator is refused. "C:" is accepted with an
    // empty title, whereas "/books/" is an error. Path and title are left blank in the refused
    // cases, where they are not compared.
    struct Case {
        Text value;
        int32_t error; // 0 for accepted
        Text path, title;
    } cases[] = {
        {u"/books/a.xls", 0, u"/books", u"a.xls"},
        {u"C:a.xls", 0, u"C", u"a.xls"},
        {u"C:", 0, u"C", u""},
        {u"a.xls", com::err::kInvalidProperty, {}, {}},
        {u"", com::err::kInvalidProperty, {}, {}},
        {u"/a.xls", 0, u"/", u"a.xls"},
        {u"/books/", kEmptyTitle, {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(com::ToUtf8(c.value));
        Ref<com::Object> p = NewProject();
        // A good name is set first, so that a refused assignment can be seen to leave the old name
        // and title in place.
        com::Let(p, "FileName", Variant(u"/kept/k.xls"));
        if (c.error == 0) {
            com::Let(p, "FileName", Variant(c.value));
            EXPECT_EQ(Str(p, "FileName"), c.value);
            EXPECT_EQ(Str(p, "FilePath"), c.path);
            EXPECT_EQ(Str(p, "FileTitle"), c.title);
            continue;
        }
        auto e = ErrorOf([&] { com::Let(p, "FileName", Variant(c.value)); });
        EXPECT_EQ(e->number(), c.error);
        // This error comes from a helper routine inside the engine, so its source and text are
        // checked as well as its number.
        if (c.error == kEmptyTitle) {
            EXPECT_EQ(e->source(), u"CExcelPrj!strRevString");
            EXPECT_EQ(e->description(), u"逆転させたい文字列が指定されていません。");
        }
        EXPECT_EQ(Str(p, "FileName"), u"/kept/k.xls");
        EXPECT_EQ(Str(p, "FileTitle"), u"k.xls");
    }
}

TEST_F(ExcelProject, LookupByPositionAndName) {
    Ref<com::Object> p = Analyzed(Book("look.fake", "sheet True A\nend\nsheet True B\nend\n"));
    EXPECT_FALSE(Code(p, L(0))); // Codes(0): no object
    Ref<com::Object> zero = com::Get(p, "Modules", {L(0)}).ToObject();
    ASSERT_TRUE(zero); // Modules(0): an empty analyzer, created once and kept
    EXPECT_EQ(Str(zero, "FileName"), u"");
    EXPECT_EQ(Str(zero, "Name"), u"");
    // A 16-bit zero has to find the analyzer made for the 32-bit one, not create another.
    EXPECT_EQ(com::Get(p, "Modules", {Variant(int16_t{0})}).ToObject(), zero);
    // The analyzer for index 0 is not counted among the modules.
    EXPECT_EQ(com::Get(p, "ModulesCount").ToLong(), 2);

    for (const char *member : {"Codes", "Modules"}) {
        SCOPED_TRACE(member);
        EXPECT_EQ(ErrorOf([&] { com::Get(p, member, {L(3)}); })->number(), com::err::kSubscript);
        EXPECT_EQ(ErrorOf([&] { com::Get(p, member, {L(-1)}); })->number(), com::err::kSubscript);
        EXPECT_EQ(ErrorOf([&] { com::Get(p, member, {Variant(u"a")}); })->number(),
                  com::err::kInvalidProperty); // names are compared exactly
        EXPECT_EQ(ErrorOf([&] { com::Get(p, member, {Variant(u"1")}); })->number(),
                  com::err::kInvalidProperty); // a text is a name, never a position
    }
}

// Modules with an index of any other kind shows the one message box of the
// engine and gives no object; Codes raises 9 for the same index.
TEST_F(ExcelProject, IndexOfAnotherKind) {
    Ref<com::Object> p = Analyzed(Book("kind.fake", "sheet True A\nend\n"));
    // 1.0 and the byte 1 would name the first module if they were converted. The kind of the value
    // decides, not the number in it.
    const Variant others[] = {Variant(1.0),
                              Variant(1.0f),
                              Variant(true),
                              Variant(),
                              Variant::Null(),
                              Variant(uint8_t{1}),
                              Variant(com::Currency{10000}),
                              Variant(com::Date{1.0}),
                              Variant(Ref<com::Object>(p)),
                              Variant(Variant::Array{L(1)})};
    for (const Variant &index : others) {
        SCOPED_TRACE(static_cast<int>(index.kind()));
        // Made anew for each index, so the count of shown messages starts at zero; its destructor
        // takes it out as the message service again.
        CapturedMessages messages;
        Variant result = com::Get(p, "Modules", {index});
        // The answer is of kind Object with no object in it, not an empty Variant, so a caller has
        // to test the object itself.
        EXPECT_TRUE(result.is(com::VarKind::Object));
        EXPECT_FALSE(result.object());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, u"インデックスが有効範囲にありません。");
        EXPECT_EQ(messages.shown[0].caption, u"Zel_Excel");
        EXPECT_EQ(messages.shown[0].style, com::msg::kOkOnly | com::msg::kExclamation);

        EXPECT_EQ(ErrorOf([&] { com::Get(p, "Codes", {index}); })->number(), com::err::kSubscript);
        // Still one message: Codes reports the same index by its error alone, without a box.
        EXPECT_EQ(messages.shown.size(), 1u);
    }
}

TEST_F(ExcelProject, PrivateRoutinesAreNoMembers) {
    Ref<com::Object> p = NewProject();
    // ExportModules does exist in the engine, as the source of an error above shows, but a call by
    // name must not reach it.
    EXPECT_EQ(ErrorOf([&] { com::Call(p, "ExportModules"); })->number(), com::err::kNoSuchMember);
    EXPECT_EQ(ErrorOf([&] { com::Call(p, "strGetFullPathName", {Variant(u"x")}); })->number(),
              com::err::kNoSuchMember);
}

} // namespace
} // namespace qm::test
