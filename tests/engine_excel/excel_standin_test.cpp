// The engine end to end with the stand-in for Excel (libQmExcelApp.so): on
// workbooks the test writes itself and, when present, on the shared corpus.
#include <gmock/gmock.h>
#include <sys/resource.h>

#include <csignal>

#include "engine_fixture.h"
#include "tests/00_support/hostile_inputs.h"
#include "tests/00_support/xls_writer.h"

namespace qm::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using Rec = std::pair<Text, Text>;

const Text kNoticeText =
    u"'\r\n"
    u"' このブックは保護されています。また、このモジュールシートは非表示です。\r\n"
    u"' Zel_Excelは、保護されたブック内の非表示モジュールシートを参照できません。\r\n"
    u"'\r\n";

class StandIn : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (!UseStandIn()) GTEST_SKIP() << "the stand-in libQmExcelApp.so is not built";
    }
    static fs::path Write(const std::string &name, const Workbook &wb) {
        fs::path p = In() / name;
        WriteXls(p.string(), wb);
        return p;
    }
    static std::vector<Text> Names(const Ref<com::Object> &p) {
        std::vector<Text> names;
        for (int32_t i = 1; i <= com::Get(p, "CodesCount").ToLong(); ++i)
            names.push_back(Str(Code(p, L(i)), "Name"));
        return names;
    }
    static Ref<com::Object> ByName(const Ref<com::Object> &p, const Text &name) {
        return com::Get(p, "Modules", {Variant(name)}).ToObject();
    }
};

TEST_F(StandIn, StandardModulesInDirOrderWithoutAttributeLines) {
    Workbook wb;
    VbaModule doc;
    doc.name = u"ThisWorkbook";
    doc.kind = ModuleKind::Document;
    doc.code = CrLf({"Attribute VB_Name = \"ThisWorkbook\"",
                     "Attribute VB_Base = \"0{00020819-0000-0000-C000-000000000046}\""});
    VbaModule cls = StandardModule(u"Class1", u"Private x As Long\r\n");
    cls.kind = ModuleKind::Class;
    wb.modules = {
        doc,
        StandardModule(u"Zeta",
                       u"Option Explicit\r\n' runs it\r\nSub Z()\r\n"
                       u"Attribute Z.VB_Description = \"runs\"\r\n    Alpha\r\nEnd Sub\r\n"),
        cls, StandardModule(u"Alpha", u"Function Alpha()\r\nEnd Function\r\n")};
    Ref<com::Object> p = Analyzed(Write("order.xls", wb));
    EXPECT_THAT(Names(p), ElementsAre(u"Zeta", u"Alpha"));
    EXPECT_EQ(ReadAll(RunOf(p) / "Zeta.txt"),
              CrLf({"Option Explicit", "' runs it", "Sub Z()", "    Alpha", "End Sub"}));
    EXPECT_THAT(Records(Code(p, L(1))),
                ElementsAre(Rec(u"Z", u"' runs it\r\nSub Z()\r\n    Alpha\r\nEnd Sub\r\n"),
                            Rec(u"(General)", u"Option Explicit\r\n")));
    EXPECT_EQ(ByName(p, u"Alpha"), Code(p, L(2)));
}

TEST_F(StandIn, NonAsciiNamesAndSourceInTheProjectCodePage) {
    // The export is in the system's code page (932 here); a module with characters
    // that page lacks is exported as UTF-8 with a mark and read whole, never with "?".
    struct Case {
        int codePage;
        Text name, code;
        bool utf8Export;
    } cases[] = {
        {932, u"集計", u"' 合計を出す\r\nSub 合計()\r\nEnd Sub\r\n", false},
        {1251, u"Модуль", u"' Привет\r\nSub Тест()\r\nEnd Sub\r\n", false},
        {1252, u"Módulo1", u"Sub Cambia()\r\n    ' señal é\r\nEnd Sub\r\n", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codePage);
        Workbook wb;
        wb.codePage = c.codePage;
        wb.modules = {StandardModule(c.name, c.code, c.codePage)};
        Ref<com::Object> p = Analyzed(Write("cp" + std::to_string(c.codePage) + ".xls", wb));
        ASSERT_THAT(Names(p), ElementsAre(c.name));
        Ref<com::Object> m = ByName(p, c.name);
        EXPECT_EQ(Str(m, "FileTitle"), c.name + u".txt");
        std::vector<Rec> records = Records(m);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].second, c.code);
        EXPECT_EQ(ReadAll(RunOf(p) / (com::ToUtf8(c.name) + ".txt")).starts_with("\xEF\xBB\xBF"),
                  c.utf8Export);
    }
}

TEST_F(StandIn, LongModuleReadWhole) {
    Text code = u"Sub Long()\r\n";
    for (int i = 0; i < 2000; ++i)
        code += u"    total = total + " + com::FromUtf8(std::to_string(i)) + u"\r\n";
    code += u"End Sub\r\nSub After()\r\nEnd Sub\r\n";
    Workbook wb;
    wb.modules = {StandardModule(u"Long", code)};
    Ref<com::Object> p = Analyzed(Write("long.xls", wb));
    std::vector<Rec> records = Records(Code(p, L(1)));
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].second + records[1].second, code);
    EXPECT_EQ(records[1].first, u"After");
}

TEST_F(StandIn, ProtectedWorkbookWithVisibleModulesIsExported) {
    Workbook wb;
    wb.protectStructure = wb.protectWindows = true;
    wb.rc4Password = u"VelvetSweatshop"; // as Excel saves a workbook with locked structure
    wb.modules = {StandardModule(u"Shown", u"Sub S()\r\nEnd Sub\r\n")};
    Ref<com::Object> p = Analyzed(Write("locked.xls", wb));
    ASSERT_THAT(Names(p), ElementsAre(u"Shown"));
    EXPECT_EQ(Records(Code(p, L(1))).front().first, u"S");
}

// Excel 5/95 module sheets: hidden ones of a protected workbook get our notice;
// the others get the stand-in's text about the old form, comment lines only.
TEST_F(StandIn, Biff5ModuleSheets) {
    for (bool locked : {true, false}) {
        SCOPED_TRACE(locked);
        Workbook wb;
        wb.biff = Biff::Biff5;
        wb.codePage = 932;
        wb.protectStructure = locked;
        wb.sheets = {{u"Sheet1"},
                     {u"モジュール1", SheetType::Module},
                     {u"Hidden", SheetType::Module, SheetState::Hidden},
                     {u"Chart1", SheetType::Chart},
                     {u"Secret", SheetType::Module, SheetState::VeryHidden}};
        Ref<com::Object> p = Analyzed(Write(locked ? "b5-locked.xls" : "b5-open.xls", wb));
        ASSERT_THAT(Names(p), ElementsAre(u"モジュール1", u"Hidden", u"Secret"));
        for (int32_t i = 1; i <= 3; ++i) {
            std::vector<Rec> records = Records(Code(p, L(i)));
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].first, u"(General)");
            if (locked && i > 1) {
                EXPECT_EQ(records[0].second, kNoticeText);
            } else {
                EXPECT_NE(records[0].second, kNoticeText);
                EXPECT_THAT(com::ToUtf8(records[0].second), StartsWith("'"));
            }
        }
    }
}

TEST_F(StandIn, WorkbooksThatCannotBeReadRaiseAndListNothing) {
    Workbook secret;
    secret.rc4Password = u"a password of its own";
    secret.modules = {StandardModule(u"Hidden", u"Sub H()\r\nEnd Sub\r\n")};
    fs::path notXls = In() / "plain-text.xls";
    WriteAll(notXls, "just some text, not a compound file\r\n");
    for (const fs::path &file : {Write("user-password.xls", secret), notXls}) {
        SCOPED_TRACE(file.string());
        Ref<com::Object> p = NewProject();
        com::Let(p, "FileName", Variant(sys::FromNativePath(file.string())));
        auto e = ErrorOf([&] { com::Call(p, "Analyze"); });
        EXPECT_THAT(com::ToUtf8(e->description()), HasSubstr(file.filename().string()));
        EXPECT_EQ(com::Get(p, "CodesCount").ToLong(), 0);
        EXPECT_TRUE(RunFolders().empty()); // nothing written
    }
}

// A damaged workbook is refused as a whole: an error, no analyzer, no export
// file. When only the module's own stream is damaged, the module is listed and
// its Analyze raises the stand-in's error.
TEST_F(StandIn, DamagedWorkbooksFailBeforeAnyExport) {
    Workbook wb;
    Text code;
    for (int i = 0; i < 300; ++i)
        code += u"    n = n + 1 ' " + com::FromUtf8(std::to_string(i)) + u"\r\n";
    wb.modules = {StandardModule(u"Damaged", u"Sub D()\r\n" + code + u"End Sub\r\n")};
    const std::string good = BuildXls(wb);
    std::vector<std::string> damaged;
    for (size_t cut = 0; cut < good.size(); cut += 509)
        damaged.push_back(good.substr(0, cut));
    for (size_t at = 0; at < good.size(); at += 97) {
        std::string flipped = good;
        flipped[at] = static_cast<char>(flipped[at] ^ 0x5A);
        damaged.push_back(flipped);
    }
    const fs::path file = In() / "damaged.xls";
    int refused = 0, moduleFaults = 0;
    for (size_t k = 0; k < damaged.size(); ++k) {
        SCOPED_TRACE(k);
        WriteAll(file, damaged[k]);
        Ref<com::Object> p = NewProject();
        com::Let(p, "FileName", Variant(sys::FromNativePath(file.string())));
        try {
            com::Call(p, "Analyze");
        } catch (const com::Error &e) {
            ++refused;
            EXPECT_FALSE(e.description().empty());
            EXPECT_EQ(com::Get(p, "CodesCount").ToLong(), 0);
            EXPECT_TRUE(RunFolders().empty());
            continue;
        }
        // A change the reader cannot tell (unused bytes, a changed letter of the
        // code) still gives the one module, readable.
        ASSERT_EQ(com::Get(p, "CodesCount").ToLong(), 1);
        Ref<com::Object> m = Code(p, L(1));
        try {
            EXPECT_FALSE(Records(m).empty());
        } catch (const com::Error &e) {
            ++moduleFaults;
            EXPECT_EQ(e.number(), 1004);
            EXPECT_THAT(com::ToUtf8(e.description()), HasSubstr("Damaged"));
            EXPECT_FALSE(fs::exists(sys::NativePath(Str(m, "FileName"))));
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(moduleFaults, 0);
}

// A module whose own stream is damaged or missing gets its own error, naming
// it; the workbook's other modules are listed and read.
TEST_F(StandIn, DamagedModuleGetsItsOwnErrorAndTheRestAreListed) {
    VbaModule empty = StandardModule(u"Empty", u"Sub E()\r\nEnd Sub\r\n");
    empty.rawStream = ""; // a zero-length stream
    VbaModule outside = StandardModule(u"Outside", u"Sub O()\r\nEnd Sub\r\n");
    outside.rawStream = "\x01";
    outside.cache = std::string(10, 'c'); // the source would start past the stream's end
    // A name far longer than a file name may be: listed, under a shortened export name.
    // (Excel keeps names to 31 characters; a crafted file need not.)
    const Text longName(300, u'L');
    VbaModule longOne = StandardModule(longName, u"Sub B()\r\nEnd Sub\r\n");
    longOne.streamName = u"Long"; // stream names are 31 characters at most
    Workbook wb;
    wb.modules = {StandardModule(u"First", u"Sub A()\r\nEnd Sub\r\n"), empty, outside, longOne};
    Ref<com::Object> p = Analyzed(Write("bad-module.xls", wb));
    ASSERT_THAT(Names(p), ElementsAre(u"First", u"Empty", u"Outside", longName));
    EXPECT_EQ(Records(Code(p, L(1))).front().first, u"A");
    EXPECT_EQ(Records(Code(p, L(4))).front().first, u"B");
    EXPECT_LE(Str(Code(p, L(4)), "FileTitle").size(), 255u);
    for (int32_t i : {2, 3}) {
        Ref<com::Object> bad = Code(p, L(i));
        SCOPED_TRACE(com::ToUtf8(Str(bad, "Name")));
        auto e = ErrorOf([&] { com::Call(bad, "Analyze"); });
        EXPECT_EQ(e->number(), 1004);
        EXPECT_THAT(com::ToUtf8(e->description()), HasSubstr(com::ToUtf8(Str(bad, "Name"))));
        EXPECT_FALSE(fs::exists(sys::NativePath(Str(bad, "FileName"))));
    }
}

// A work folder that runs out of room while a module is written out (here the
// file size limit, as a full disk would): that module carries the write error
// and no truncated export stays behind; the smaller modules are listed and read.
TEST_F(StandIn, ExportCutShortLeavesNoPartialFile) {
    Text big = u"Sub Big()\r\n";
    for (int k = 0; k < 20000; ++k)
        big += u"    n = n + " + com::FromUtf8(std::to_string(k)) + u"\r\n";
    big += u"End Sub\r\n";
    Workbook wb;
    wb.modules = {StandardModule(u"Small", u"Sub S()\r\nEnd Sub\r\n"), StandardModule(u"Big", big),
                  StandardModule(u"After", u"Sub A()\r\nEnd Sub\r\n")};
    const fs::path file = Write("full.xls", wb);

    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = saved;
    limited.rlim_cur = 64 * 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    Ref<com::Object> p;
    try {
        p = Analyzed(file);
    } catch (...) {
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_TRUE(p);

    ASSERT_THAT(Names(p), ElementsAre(u"Small", u"Big", u"After"));
    Ref<com::Object> bigModule = Code(p, L(2));
    auto e = ErrorOf([&] { com::Call(bigModule, "Analyze"); });
    EXPECT_EQ(e->number(), 1004);
    EXPECT_THAT(com::ToUtf8(e->description()), HasSubstr("Big.txt"));
    EXPECT_FALSE(fs::exists(RunOf(p) / "Big.txt"));
    EXPECT_EQ(Records(Code(p, L(1))).front().first, u"S");
    EXPECT_EQ(Records(Code(p, L(3))).front().first, u"A");
}

// Modules that decompress to more than the workbook's bound in all (here five
// modules pointing into one small stream) are refused before anything is
// written: error 1004 naming the file, no analyzer, no run folder.
TEST_F(StandIn, DecompressionBombIsRefusedBeforeAnyExport) {
    std::string code = "' " + std::string(60u << 20, 'x');
    Workbook wb;
    for (int i = 1; i <= 5; ++i) {
        VbaModule m;
        m.name = u"Bomb" + com::FromUtf8(std::to_string(i));
        m.streamName = u"Bomb1";
        if (i == 1) m.code = std::move(code);
        wb.modules.push_back(std::move(m));
    }
    const fs::path file = Write("bomb.xls", wb);
    EXPECT_LT(fs::file_size(file), 1u << 20);
    Ref<com::Object> p = NewProject();
    com::Let(p, "FileName", Variant(sys::FromNativePath(file.string())));
    auto e = ErrorOf([&] { com::Call(p, "Analyze"); });
    EXPECT_EQ(e->number(), 1004);
    EXPECT_THAT(com::ToUtf8(e->description()), HasSubstr(file.string()));
    EXPECT_THAT(com::ToUtf8(e->description()), HasSubstr("256 MiB"));
    EXPECT_EQ(com::Get(p, "CodesCount").ToLong(), 0);
    EXPECT_TRUE(RunFolders().empty());
}

// A workbook past the file bound is refused by its size before it is read: error
// 1004 naming the file and the bound; a small workbook beside it opens. The files are
// sparse, a real workbook's bytes followed by a hole, so they take no disk.
TEST_F(StandIn, WorkbookAboveTheSizeBoundIsRefusedUnread) {
    Workbook wb;
    wb.modules = {StandardModule(u"Main", u"Sub A()\r\nEnd Sub\r\n")};
    for (const char *name : {"huge.xls", "huge.xlsm"}) {
        SCOPED_TRACE(name);
        const fs::path file = Write(name, wb);
        fs::resize_file(file, std::uintmax_t{512} << 20 | 1);
        Ref<com::Object> p = NewProject();
        com::Let(p, "FileName", Variant(sys::FromNativePath(file.string())));
        auto e = ErrorOf([&] { com::Call(p, "Analyze"); });
        EXPECT_EQ(e->number(), 1004);
        EXPECT_THAT(com::ToUtf8(e->description()), HasSubstr(file.string()));
        EXPECT_THAT(com::ToUtf8(e->description()), HasSubstr("512 MiB"));
        EXPECT_EQ(com::Get(p, "CodesCount").ToLong(), 0);
        EXPECT_TRUE(RunFolders().empty());
    }
    EXPECT_THAT(Names(Analyzed(Write("small.xls", wb))), ElementsAre(u"Main"));
}

Workbook EveryComponentKind();

// The stand-in hands each module's text over in memory: no file is written until
// a reader asks for it (MakeFile), and then it holds what SaveAs writes. Once made,
// the file is what Analyze's existence test looks at, as for an exported module.
TEST_F(StandIn, ModuleTextsStayInMemoryUntilAReaderNeedsTheFile) {
    Workbook wb;
    wb.modules = {StandardModule(u"One", u"Attribute VB_Name = \"One\"\r\nSub A()\r\nEnd Sub\r\n"),
                  StandardModule(u"Two", u"' two\nFunction B()\nEnd Function\n")};
    Ref<com::Object> p = AnalyzedInMemory(Write("memory.xls", wb));
    const fs::path run = RunOf(p);
    auto texts = [&] {
        std::vector<std::string> found;
        for (const fs::directory_entry &e : fs::directory_iterator(run))
            if (e.path().extension() == ".txt") found.push_back(e.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    };
    Ref<com::Object> one = Code(p, L(1)), two = Code(p, L(2));
    EXPECT_THAT(Records(one),
                ElementsAre(Rec(u"A", u"Sub A()\r\nEnd Sub\r\n"), Rec(u"(General)", u"")));
    EXPECT_THAT(Records(two), ElementsAre(Rec(u"B", u"' two\r\nFunction B()\r\nEnd Function\r\n"),
                                          Rec(u"(General)", u"")));
    com::Call(one, "Analyze"); // the existence test of a text held in memory
    EXPECT_TRUE(texts().empty());

    com::Call(two, "MakeFile");
    EXPECT_THAT(texts(), ElementsAre("Two.txt"));
    EXPECT_EQ(ReadAll(run / "Two.txt"), CrLf({"' two", "Function B()", "End Function"}));
    WriteAll(run / "Two.txt", "changed");
    com::Call(two, "MakeFile"); // made once
    EXPECT_EQ(ReadAll(run / "Two.txt"), "changed");

    fs::remove(run / "Two.txt");
    EXPECT_EQ(ErrorOf([&] { com::Call(two, "Analyze"); })->number(),
              static_cast<int32_t>(0x80040201u));
    EXPECT_EQ(Records(one).front().first, u"A");
    EXPECT_EQ(com::Call(two, "ProceduresCount").ToLong(), 2);
}

// A module cut from the text in memory gives the records that the same module's
// file gives, read as any other module file is: over workbooks with every kind
// of line end, code page and component, and the corpus.
TEST_F(StandIn, TextInMemoryCutsAsItsFile) {
    std::vector<fs::path> books;
    Workbook mixed;
    mixed.modules = {
        StandardModule(u"Ends",
                       u"Sub A()\r\n  x = 1\rEnd Sub\n' tail\r\nFunction F()\nEnd Function"),
        StandardModule(u"Head", u"Attribute VB_Name = \"Head\"\r\nOption Explicit\r\n"
                                u"Sub S()\r\nAttribute S.VB_Description = \"d\"\r\nEnd Sub\r\n"),
        StandardModule(u"集計", u"' 合計\r\nSub 合計()\r\nEnd Sub\r\n", 932),
        StandardModule(u"Empty", u"")};
    books.push_back(Write("mixed.xls", mixed));
    books.push_back(In() / "every.xls");
    WriteBytes(books.back().string(), BuildXls(EveryComponentKind()));
    const fs::path corpus = fs::path(QM_SHARED_DIR) / "corpus/xls";
    if (fs::exists(corpus))
        for (const fs::directory_entry &e : fs::directory_iterator(corpus))
            if (e.path().extension() == ".xls") books.push_back(e.path());
    int compared = 0;
    for (const fs::path &book : books) {
        for (const bool all : {false, true}) {
            SCOPED_TRACE(book.filename().string() + (all ? " all" : ""));
            Ref<com::Object> p = NewProject();
            com::Let(p, "FileName", Variant(sys::FromNativePath(book.string())));
            com::Let(p, "AllComponents", Variant(all));
            try {
                com::Call(p, "Analyze");
            } catch (const com::Error &) {
                continue; // a workbook the stand-in refuses has no module to compare
            }
            const int32_t n = com::Get(p, "CodesCount").ToLong();
            for (int32_t i = 1; i <= n; ++i) {
                Ref<com::Object> m = Code(p, L(i));
                std::vector<Rec> inMemory;
                try {
                    inMemory = Records(m);
                    com::Call(m, "MakeFile");
                } catch (const com::Error &) {
                    continue; // a damaged module: its error is the file's too
                }
                com::Call(p, "AddModule", {Variant(u"copy")});
                Ref<com::Object> copy = Code(p, L(com::Get(p, "CodesCount").ToLong()));
                fs::copy_file(sys::NativePath(Str(m, "FileName")),
                              sys::NativePath(Str(copy, "FileName")));
                EXPECT_EQ(Records(copy), inMemory) << com::ToUtf8(Str(m, "Name"));
                ++compared;
            }
        }
    }
    EXPECT_GE(compared, 12);
}

// The real workbooks of the shared corpus (read only, never copied here).
class Corpus : public StandIn {
protected:
    void SetUp() override {
        StandIn::SetUp();
        if (IsSkipped()) return;
        if (!fs::exists(File("simplemacro.xls")))
            GTEST_SKIP() << "no shared corpus at " << QM_SHARED_DIR;
    }
    static fs::path File(const char *name) { return fs::path(QM_SHARED_DIR) / "corpus/xls" / name; }
};

TEST_F(Corpus, ModuleNamesAndOrder) {
    struct Case {
        const char *file;
        std::vector<Text> names;
    } cases[] = {
        {"module-order.xls",
         {u"Modul6", u"Modul5", u"Modul2", u"Modul3", u"Modul4", u"Modul1", u"Module2",
          u"Module1"}},
        {"nonascii-module-name.xls", {u"Módulo1"}},
        {"class-modules.xls", {u"JML"}},
        {"japanese-cp932.xls", {u"Module1"}},
        {"mac-class-userform.xls", {u"Module1"}},
        {"userform-hidden-sheets.xls", {u"SupportFunctions", u"ReferencesAndConstants"}},
        {"rc4-encrypted-vba.xls", {u"Modul1"}},
        {"hidden-sheets.xls", {}},
        {"cyrillic-doc-modules.xls", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(Names(Analyzed(File(c.file))), c.names);
    }
    Ref<com::Object> many = Analyzed(File("many-modules.xls"));
    ASSERT_EQ(com::Get(many, "CodesCount").ToLong(), 27);
    for (int32_t i = 1; i <= 27; ++i)
        EXPECT_EQ(Str(Code(many, L(i)), "Name"), u"Module" + com::FromUtf8(std::to_string(i)));
}

TEST_F(Corpus, LargeModuleReadWholeWithoutItsAttributeLine) {
    // UW_Code holds 3,950 lines, one of them its Attribute VB_Name line.
    Ref<com::Object> p = Analyzed(File("large-userforms.xls"));
    ASSERT_THAT(Names(p), ElementsAre(u"UW_Code"));
    std::vector<std::string> lines;
    std::string text = ReadAll(RunOf(p) / "UW_Code.txt");
    for (size_t at = 0, next; at < text.size(); at = next + 2) {
        next = text.find("\r\n", at);
        ASSERT_NE(next, std::string::npos);
        lines.push_back(text.substr(at, next - at));
    }
    EXPECT_EQ(lines.size(), 3949u);
    EXPECT_EQ(lines.front(), "Option Explicit");
    std::vector<Rec> records = Records(Code(p, L(1)));
    EXPECT_EQ(records.front().first, u"ActiveProForma");
    EXPECT_EQ(records.back().first, u"(General)");
    EXPECT_THAT(com::ToUtf8(records.back().second),
                StartsWith("Option Explicit\r\n\r\nType TabType\r\n"));
}

TEST_F(Corpus, SourcesInTheirCodePages) {
    Ref<com::Object> jp = Analyzed(File("japanese-cp932.xls"));
    std::vector<Rec> records = Records(Code(jp, L(1)));
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0].first, u"SetValue");
    EXPECT_THAT(com::ToUtf8(records[0].second),
                StartsWith("' 値の設定\r\nPrivate Sub SetValue()\r\n"));

    // Mac Roman, with LF line ends.
    Ref<com::Object> mac = Analyzed(File("mac-class-userform.xls"));
    EXPECT_THAT(
        Records(Code(mac, L(1))),
        ElementsAre(Rec(u"Add",
                        u"'Module1\r\nFunction Add(x As Integer, y As Integer) As Integer\r\n"
                        u"    Add = x + y\r\nEnd Function\r\n"),
                    Rec(u"(General)", u"")));

    Ref<com::Object> es = Analyzed(File("nonascii-module-name.xls"));
    std::vector<Rec> spanish = Records(Code(es, L(1)));
    ASSERT_EQ(spanish.size(), 4u);
    EXPECT_EQ(spanish[0].first, u"Cambia_Letras_rango_automatico");
}

TEST_F(Corpus, Excel95Workbooks) {
    for (const char *file : {"biff5-module-sheet-xor.xls", "biff5-xlm-macro-sheet.xls"}) {
        SCOPED_TRACE(file);
        Ref<com::Object> p = Analyzed(File(file));
        for (int32_t i = 1; i <= com::Get(p, "CodesCount").ToLong(); ++i) {
            std::vector<Rec> records = Records(Code(p, L(i)));
            ASSERT_EQ(records.size(), 1u);
            EXPECT_THAT(com::ToUtf8(records[0].second), StartsWith("'"));
        }
    }
    EXPECT_GE(com::Get(Analyzed(File("biff5-module-sheet-xor.xls")), "CodesCount").ToLong(), 1);
}

// A project with one of every kind of component, in a mixed order.
Workbook EveryComponentKind() {
    auto component = [](Text name, ModuleKind kind, Text code) {
        return Component(name, kind, code, 932);
    };
    Workbook wb;
    wb.codePage = 932;
    wb.modules = {
        component(u"ThisWorkbook", ModuleKind::Document,
                  u"Private Sub Workbook_Open()\r\n    開始\r\nEnd Sub\r\n"),
        StandardModule(u"集計", u"Sub 開始()\r\nEnd Sub\r\n", 932),
        component(u"顧客", ModuleKind::Class,
                  u"Private m名前 As String\r\nPublic Property Get 名前() As String\r\n"
                  u"Attribute 名前.VB_UserMemId = 0\r\n    名前 = m名前\r\nEnd Property\r\n"
                  u"Public Property Let 名前(v As String)\r\n    m名前 = v\r\nEnd Property\r\n"),
        component(u"入力画面", ModuleKind::Form, u"Private Sub UserForm_Click()\r\nEnd Sub\r\n"),
        component(u"Sheet1", ModuleKind::Document, u""),
    };
    return wb;
}

TEST_F(StandIn, AllComponentsInTheProjectOrderEachWithItsKind) {
    const Workbook wb = EveryComponentKind();
    for (const bool package : {false, true}) {
        SCOPED_TRACE(package ? "xlsm" : "xls");
        const fs::path file = In() / (package ? "every.xlsm" : "every.xls");
        WriteBytes(file.string(), package ? BuildPackage(wb, PackageKind::Xlsm) : BuildXls(wb));

        // By default only the standard module, as before.
        EXPECT_THAT(Names(Analyzed(file)), ElementsAre(u"集計"));

        Ref<com::Object> p = NewProject();
        com::Let(p, "AllComponents", Variant(true));
        com::Let(p, "FileName", Variant(sys::FromNativePath(file.string())));
        com::Call(p, "Analyze");
        EXPECT_THAT(Names(p),
                    ElementsAre(u"ThisWorkbook", u"集計", u"顧客", u"入力画面", u"Sheet1"));
        std::vector<int32_t> types;
        for (int32_t i = 1; i <= 5; ++i)
            types.push_back(com::Get(Code(p, L(i)), "ComponentType").ToLong());
        EXPECT_THAT(types, ElementsAre(100, 1, 2, 3, 100));
        // A class is cut with its property procedures; hidden attributes are left out.
        EXPECT_THAT(
            Records(Code(p, L(3))),
            ElementsAre(Rec(u"名前", u"Public Property Get 名前() As String\r\n    名前 = m名前\r\n"
                                     u"End Property\r\n"),
                        Rec(u"名前", u"Public Property Let 名前(v As String)\r\n    m名前 = v\r\n"
                                     u"End Property\r\n"),
                        Rec(u"(General)", u"Private m名前 As String\r\n")));
        EXPECT_THAT(Records(Code(p, L(1))),
                    ElementsAre(Rec(u"Workbook_Open",
                                    u"Private Sub Workbook_Open()\r\n    開始\r\nEnd Sub\r\n"),
                                Rec(u"(General)", u"")));
        const auto empty = Records(Code(p, L(5)));
        ASSERT_EQ(empty.size(), 1u);
        EXPECT_EQ(empty[0].first, u"(General)");
        EXPECT_EQ(ByName(p, u"顧客"), Code(p, L(3)));
    }
}

TEST_F(StandIn, DamagedClassModuleKeepsTheOthersReadable) {
    Workbook wb = EveryComponentKind();
    wb.modules[2].rawStream = "\x07 not a compressed container";
    const fs::path file = In() / "damaged.xls";
    WriteBytes(file.string(), BuildXls(wb));
    EXPECT_THAT(Names(Analyzed(file)), ElementsAre(u"集計"));

    // The damaged one carries its own error; the others are read.
    Ref<com::Object> p = NewProject();
    com::Let(p, "AllComponents", Variant(true));
    com::Let(p, "FileName", Variant(sys::FromNativePath(file.string())));
    com::Call(p, "Analyze");
    EXPECT_THAT(Names(p), ElementsAre(u"ThisWorkbook", u"集計", u"顧客", u"入力画面", u"Sheet1"));
    EXPECT_EQ(Records(Code(p, L(4))).size(), 2u);
    const auto e = ErrorOf([&] { com::Call(Code(p, L(3)), "Analyze"); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->number(), 1004);
    EXPECT_NE(e->description().find(u"顧客"), Text::npos) << com::ToUtf8(e->description());
}

// Standard modules whose names differ only in case (a hostile or hand-made
// project): each keeps its own code with every component listed, as it does
// in the default listing.
TEST_F(StandIn, StandardModulesOfOneNameInAnyCaseKeepTheirOwnCode) {
    const fs::path file = In() / "twins.xls";
    WriteBytes(file.string(), BuildXls(CaseTwinsWorkbook()));
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "all components" : "module sheets");
        Ref<com::Object> p = NewProject();
        com::Let(p, "AllComponents", Variant(all));
        com::Let(p, "FileName", Variant(sys::FromNativePath(file.string())));
        com::Call(p, "Analyze");
        std::vector<Text> firsts;
        for (int32_t i = 1; i <= com::Get(p, "CodesCount").ToLong(); ++i)
            firsts.push_back(Records(Code(p, L(i))).front().first);
        if (all)
            EXPECT_THAT(firsts, ElementsAre(u"FirstOnly", u"InClass", u"SecondOnly", u"ThirdOnly"));
        else
            EXPECT_THAT(firsts, ElementsAre(u"FirstOnly", u"SecondOnly", u"ThirdOnly"));
    }
}

} // namespace
} // namespace qm::test
