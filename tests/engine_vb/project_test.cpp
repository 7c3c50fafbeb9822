// CVBProject through by-name calls on the object libZel_VB.so creates by class id.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include "engine_common/path_helpers.h"
#include "platform/com/server.h"
#include "tests/engine_vb/vb_test_support.h"

namespace {

using namespace vbtest;
using qm::com::Call;
using qm::com::Get;
using qm::com::Let;
namespace err = qm::com::err;

// The tests name a project file, call Analyze and check the lists it fills: Codes in file order,
// and one list per module kind. Reading a project only lists its modules; the text of a module is
// read when that module's own Analyze is called. Relative entries are resolved against the
// process's current folder, so tests that use them set a CurrentFolder before the read. Paths are
// compared as strings, which is why this folder is made canonical first.
const fs::path kProjectDir = fs::weakly_canonical(DataDir() / "project");

// The name must be set before Analyze, which fails without one. Errors of either call pass through
// to the caller, and relative entries need the current folder to be set beforehand.
Ref<Object> Read(const fs::path &file) {
    Ref<Object> p = NewProject();
    Let(p, "FileName", Variant(P(file)));
    Call(p, "Analyze");
    return p;
}

int32_t Count(const Ref<Object> &p, const char *member) {
    return Get(p, member).lng();
}

// Positions start at 1. Position 0 is special: Codes gives a null reference there, while the list
// of a module kind gives a blank analyzer.
Ref<Object> At(const Ref<Object> &p, const char *list, int32_t pos) {
    return Get(p, list, {Variant(pos)}).object();
}

std::string FileOf(const Ref<Object> &analyzer) {
    return Utf8(Get(analyzer, "FileName").text());
}

// Keys match in any case, so the three spellings of Form fill one list and 3 + 1 + 1 makes the 5
// codes.
TEST(Project, VbpKeysValuesAndRelativePaths) {
    const CurrentFolder cwd(kProjectDir);
    Ref<Object> p = Read(kProjectDir / "sample.vbp");
    // Form, Module, Class, FORM, form; "Form =" has a key ending in a blank.
    EXPECT_EQ(Count(p, "CodesCount"), 5);
    EXPECT_EQ(Count(p, "FormsCount"), 3);
    EXPECT_EQ(Count(p, "ModulesCount"), 1);
    EXPECT_EQ(Count(p, "ClassesCount"), 1);
    const std::string dir = kProjectDir.string();
    EXPECT_EQ(FileOf(At(p, "Codes", 1)), dir + "/src/Main.frm"); // "\" from Windows
    EXPECT_EQ(FileOf(At(p, "Codes", 2)), dir + "/src/Util.bas"); // after ";", trimmed
    EXPECT_EQ(FileOf(At(p, "Codes", 3)), dir + "/src/Stack.cls");
    // These compare object identity, not content: Codes and the kind list share one analyzer, so
    // an Analyze through either is seen through both.
    EXPECT_TRUE(At(p, "Codes", 1) == At(p, "Forms", 1));
    EXPECT_TRUE(At(p, "Codes", 2) == At(p, "Modules", 1));
    EXPECT_TRUE(At(p, "Codes", 3) == At(p, "Classes", 1));
    // The same module named again is another analyzer.
    EXPECT_FALSE(At(p, "Forms", 2) == At(p, "Forms", 3));
    EXPECT_EQ(FileOf(At(p, "Forms", 3)), dir + "/src/Main.frm");
    // The analyzers read their own files when asked.
    Call(At(p, "Codes", 3), "Analyze");
    EXPECT_EQ(Call(At(p, "Codes", 3), "ProceduresCount").lng(), 2);
    EXPECT_EQ(Utf8(Get(p, "FileTitle").text()), "sample.vbp");
    EXPECT_EQ(Get(p, "FilePath").text(), P(kProjectDir));
}

// Reads one project from two folders. The entry src\Main.frm gains a second "src" when the current
// folder is already src, which shows that the project file's own folder plays no part. A group
// behaves differently and resolves each project's entries in that project's folder.
TEST(Project, RelativeEntriesFollowTheCurrentFolder) {
    std::string first, second;
    {
        const CurrentFolder cwd(kProjectDir);
        first = FileOf(At(Read(kProjectDir / "sample.vbp"), "Codes", 1));
    }
    {
        const CurrentFolder cwd(kProjectDir / "src");
        second = FileOf(At(Read(kProjectDir / "sample.vbp"), "Codes", 1));
    }
    EXPECT_EQ(first, kProjectDir.string() + "/src/Main.frm");
    EXPECT_EQ(second, kProjectDir.string() + "/src/src/Main.frm");
}

// Bare lines have no key, so the file extension alone picks the list, in any case.
TEST(Project, MakBareLines) {
    const CurrentFolder cwd(kProjectDir);
    Ref<Object> p = Read(kProjectDir / "sample.mak");
    // MAIN.FRM, util.bas and Stack.CLS; GRID.VBX and forms.v2/Old.frm (extension "v2/Old.frm") are
    // not modules.
    EXPECT_EQ(Count(p, "CodesCount"), 3);
    EXPECT_EQ(Count(p, "FormsCount"), 1);
    EXPECT_EQ(Count(p, "ModulesCount"), 1);
    EXPECT_EQ(Count(p, "ClassesCount"), 1);
    // Names spelled in another case resolve to the files on disk.
    EXPECT_EQ(FileOf(At(p, "Codes", 1)), kProjectDir.string() + "/src/Main.frm");
    EXPECT_EQ(FileOf(At(p, "Codes", 2)), kProjectDir.string() + "/src/Util.bas");
    Call(At(p, "Codes", 2), "Analyze");
    EXPECT_EQ(
        Utf8(Get(Call(At(p, "Codes", 2), "Procedures", {Variant(int32_t{1})}).object(), "Name")
                 .text()),
        "Twice");
}

// An Analyze that failed does not count as done, so the second call reads the file again from the
// top and adds to what the first one left.
TEST(Project, EmptyValueStopsTheReadAndTheNextAnalyzeAppends) {
    const CurrentFolder cwd(kProjectDir);
    Ref<Object> p = NewProject();
    Let(p, "FileName", Variant(P(kProjectDir / "empty_value.vbp")));
    for (int32_t pass = 1; pass <= 2; ++pass) {
        ExpectRaises([&] { Call(p, "Analyze"); }, {err::kInvalidProperty, u"CVBFrm!FileName", {}});
        EXPECT_EQ(Count(p, "ModulesCount"), pass);
        EXPECT_EQ(Count(p, "FormsCount"),
                  pass); // the failed slot has an analyzer without file name
        // Each pass adds one module and one failed form slot. After two passes Codes has four
        // positions, with modules at 1 and 3 and null references at 2 and 4.
        EXPECT_EQ(Count(p, "CodesCount"), 2 * pass);
        EXPECT_EQ(Count(p, "ClassesCount"), 0);
        EXPECT_FALSE(At(p, "Codes", 2 * pass)); // and no code
        EXPECT_EQ(FileOf(At(p, "Forms", pass)), "");
    }
    // The failed slots are passed over by a lookup by name.
    EXPECT_TRUE(Get(p, "Codes", {Variant(Text())}).object() == At(p, "Codes", 1));
}

TEST(Project, ListsAndLookups) {
    TempFolder tmp;
    // Neither module file exists. Listing and lookup work all the same, because they never need
    // the text of a module.
    const fs::path f = tmp.Write("p.vbp", "Module=A; a.bas\r\nClass=B; b.cls\r\n");
    const CurrentFolder cwd(tmp.path());
    Ref<Object> p = Read(f);
    EXPECT_FALSE(At(p, "Codes", 0));
    for (const char *list : {"Forms", "Modules", "Classes", "UserControls", "PropertyPages",
                             "UserDocuments", "Designers"}) {
        Ref<Object> empty = At(p, list, 0);
        ASSERT_TRUE(empty) << list;
        EXPECT_EQ(FileOf(empty), "");
        EXPECT_TRUE(empty == At(p, list, 0)) << list; // created once and kept
    }
    // Before their own Analyze the modules are found under an empty name, and the first one wins.
    // The name before the ";" in the project file is not used, so the lookup of "A" below fails.
    EXPECT_TRUE(Get(p, "Codes", {Variant(Text())}).object() == At(p, "Codes", 1));
    EXPECT_TRUE(Get(p, "Modules", {Variant(Text())}).object() == At(p, "Modules", 1));
    // A list without entries has nothing to match, and the blank analyzer made at position 0 above
    // does not count as an entry.
    ExpectRaises([&] { Get(p, "Forms", {Variant(Text())}); },
                 {err::kInvalidProperty, u"CVBPrj!Forms", {}});
    ExpectRaises([&] { Get(p, "Codes", {Variant(Text(u"A"))}); },
                 {err::kInvalidProperty, u"CVBPrj!Codes", {}});
    // 3 is past the two entries and -1 is below the range. The others fail by their type: 1.0 and
    // true are not taken as position 1, nor an empty Variant as 0. All of them raise the subscript
    // error, unlike a name that is not found.
    for (const Variant &bad :
         {Variant(int32_t{3}), Variant(int16_t{-1}), Variant(1.0), Variant(true), Variant()})
        ExpectRaises([&] { Get(p, "Codes", {bad}); }, {err::kSubscript, u"CVBPrj!Codes", {}});
    ExpectRaises([&] { Get(p, "Classes", {Variant(int32_t{2})}); },
                 {err::kSubscript, u"CVBPrj!Classes", {}});
}

// A VB6 project with every module kind, in project-file order.
TEST(Project, Vb6ModuleKinds) {
    const fs::path dir = fs::weakly_canonical(DataDir() / "vb6/App");
    const CurrentFolder cwd(dir);
    Ref<Object> p = Read(dir / "App.vbp");
    // The names are in record order and may repeat, so they are compared as a list and not as a
    // set.
    struct Row {
        const char *file, *list;
        int32_t position;
        std::vector<std::string> names;
    };
    // Row i belongs to position i + 1 of Codes. The rows cover the first seven of the eight
    // modules; the eighth is the binary designer, tested on its own below.
    const std::vector<Row> rows = {
        {"frmMain.frm",
         "Forms",
         1,
         {"Form_Load", "cmdSearch_Click", "一覧更新", "選択中", "再表示", "(General)"}},
        {"modUtil.bas", "Modules", 1, {"件数", "件数", "経過時間", "空文字", "Main", "(General)"}},
        {"clsCustomer.cls",
         "Classes",
         1,
         {"氏名", "氏名", "番号", "採番", "住所", "保存", "(General)"}},
        {"ctlGauge.ctl",
         "UserControls",
         1,
         {"値", "値", "UserControl_Resize", "UserControl_ReadProperties", "(General)"}},
        {"ppgGauge.pag",
         "PropertyPages",
         1,
         {"PropertyPage_ApplyChanges", "PropertyPage_SelectionChanged", "(General)"}},
        {"docHelp.dob", "UserDocuments", 1, {"UserDocument_Initialize", "(General)"}},
        {"dsrReport.Dsr", "Designers", 1, {"DataReport_Initialize", "(General)"}},
    };
    ASSERT_EQ(Count(p, "CodesCount"), 8);
    for (const char *c : {"FormsCount", "ModulesCount", "ClassesCount", "UserControlsCount",
                          "PropertyPagesCount", "UserDocumentsCount"})
        EXPECT_EQ(Count(p, c), 1) << c;
    EXPECT_EQ(Count(p, "DesignersCount"), 2);
    for (size_t i = 0; i < rows.size(); ++i) {
        Ref<Object> code = At(p, "Codes", static_cast<int32_t>(i + 1));
        EXPECT_EQ(FileOf(code), (dir / rows[i].file).string());
        // Ties both lists together: the object at this place in Codes must be the very one the
        // kind list holds.
        EXPECT_TRUE(code == At(p, rows[i].list, rows[i].position)) << rows[i].list;
        Call(code, "Analyze");
        std::vector<std::string> names;
        for (const Record &r : Records(code))
            names.push_back(Utf8(r.name));
        EXPECT_EQ(names, rows[i].names) << rows[i].file;
    }
    // A designer saved in binary form says so; its neighbours were read.
    Ref<Object> binary = At(p, "Designers", 2);
    ExpectRaises([&] { Call(binary, "Analyze"); },
                 {0x141, u"CVBDsr!Analyze",
                  u"バイナリ形式のファイルです。テキスト形式で保存されたコードだけを読めます。"});
    // The refused file leaves no records behind, not even "(General)".
    EXPECT_EQ(Call(binary, "ProceduresCount").lng(), 0);
}

TEST(Project, Vb6KeysInAnyCaseAndTheirMissingFileTexts) {
    TempFolder tmp;
    // No module file is written yet, so the four entries are listed but each Analyze must fail
    // with the text of its own kind.
    const fs::path f = tmp.Write("p.vbp", "usercontrol=a.ctl\r\nPROPERTYPAGE=b.pag\r\n"
                                          "UserDocument=Doc; c.dob\r\ndesigner=d.dsr\r\n");
    const CurrentFolder cwd(tmp.path());
    Ref<Object> p = Read(f);
    struct Row {
        const char *list, *source, *text;
    };
    const Row rows[] = {
        {"UserControls", "CVBCtl!Analyze", "ユーザーコントロールファイルが指定されていません。"},
        {"PropertyPages", "CVBPag!Analyze", "プロパティページファイルが指定されていません。"},
        {"UserDocuments", "CVBDoc!Analyze", "ユーザードキュメントファイルが指定されていません。"},
        {"Designers", "CVBDsr!Analyze", "デザイナファイルが指定されていません。"},
    };
    ASSERT_EQ(Count(p, "CodesCount"), 4);
    // The rows follow the order of the project file, and each kind occurs once, so row i is at i +
    // 1 in Codes and at 1 in its own list.
    for (int32_t i = 0; i < 4; ++i) {
        const Row &r = rows[i];
        Ref<Object> code = At(p, "Codes", i + 1);
        EXPECT_TRUE(code == At(p, r.list, 1)) << r.list;
        ExpectRaises([&] { Call(code, "Analyze"); },
                     {qm::engine::kErrNoFile, U(r.source), U(r.text)});
    }
    // A designer in text form is read; a NUL byte refuses only designers.
    tmp.Write("d.dsr", std::string("VERSION 5.00\r\nSub A()\r\nEnd Sub\r\n"));
    // This analyzer failed a moment ago because its file was missing. The failure is not
    // remembered, so the same object reads the file now that it exists, giving A and "(General)".
    Call(At(p, "Designers", 1), "Analyze");
    EXPECT_EQ(Call(At(p, "Designers", 1), "ProceduresCount").lng(), 2);
    // The NUL is added as a single character, since a plain literal with a NUL inside would be cut
    // short there when made into a string.
    tmp.Write("a.ctl", std::string("Sub A()\r\n  x = \"") + '\0' + "\"\r\nEnd Sub\r\n");
    Call(At(p, "UserControls", 1), "Analyze");
    EXPECT_EQ(Call(At(p, "UserControls", 1), "ProceduresCount").lng(), 2);
}

TEST(Project, ModulesInTheRootFolder) {
    // ".." past "/" stays at "/", as on Windows at a drive's root; such a module, and one
    // named by its full path in "/", is listed and, absent, reported as any missing one.
    TempFolder tmp;
    // One step up for each folder between the root and the temporary folder: from /a/b this is two
    // steps, which lead exactly to "/". The entry then adds two more, which must have no effect.
    std::string up;
    for (const auto &part : fs::absolute(tmp.path()))
        if (part != "/") up += "..\\";
    // The process id keeps the name apart from other runs. No such file may exist in "/", because
    // both modules must be reported as missing.
    const std::string name = "qm-no-such-module-" + std::to_string(::getpid()) + ".bas";
    const fs::path f = tmp.Write("p.vbp", "Module=A; " + up + "..\\..\\" + name + "\r\nClass=B; /" +
                                              name + "\r\n");
    const CurrentFolder cwd(tmp.path());
    Ref<Object> p = Read(f);
    ASSERT_EQ(Count(p, "CodesCount"), 2);
    const struct {
        const char *source, *text;
    } rows[] = {{"CVBMdl!Analyze", "BASモジュールファイルが指定されていません。"},
                {"CVBCls!Analyze", "クラスモジュールファイルが指定されていません。"}};
    for (int32_t i = 0; i < 2; ++i) {
        Ref<Object> code = At(p, "Codes", i + 1);
        // The climbing entry and the full path must end as the same string, with one slash and no
        // ".." left.
        EXPECT_EQ(FileOf(code), "/" + name);
        // For a file in the root the folder is "/" itself, not an empty string.
        EXPECT_EQ(Utf8(Get(code, "FilePath").text()), "/");
        EXPECT_EQ(Utf8(Get(code, "FileTitle").text()), name);
        ExpectRaises([&] { Call(code, "Analyze"); },
                     {qm::engine::kErrNoFile, U(rows[i].source), U(rows[i].text)});
    }
}

// Project and group files past the bound are refused by their size before they
// are read (sparse files: a real first line, then a hole), error 7 naming the file.
TEST(Project, ProjectFileAboveTheSizeBoundIsRefusedUnread) {
    TempFolder tmp;
    const CurrentFolder cwd(tmp.path());
    tmp.Write("a.bas", "Sub A()\r\nEnd Sub\r\n");
    // A lambda without captures converts to a plain function pointer, so it fits the same row
    // field as NewProject.
    Ref<Object> (*const NewGroup)() = [] {
        return qm::com::CreateObject(qm::com::clsid::kVBGroup);
    };
    const struct {
        const char *file, *text, *source;
        Ref<Object> (*make)();
    } rows[] = {
        {"big.vbp", "Module=A; a.bas\r\n", "CVBPrj!ReadProject", NewProject},
        {"big.mak", "a.bas\r\n", "CVBPrj!ReadProject", NewProject},
        {"big.vbg", "VBGROUP 5.0\r\nProject=p.vbp\r\n", "CVBGrp!ReadGroup", NewGroup},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.file);
        const fs::path f = tmp.Write(row.file, row.text);
        // The bound is 64 MiB, or 67108864 bytes. One byte more is the smallest size that must be
        // refused, and growing the file this way needs no large write.
        fs::resize_file(f, (std::uintmax_t{64} << 20) + 1);
        Ref<Object> p = row.make();
        Let(p, "FileName", Variant(P(f)));
        // Caught by hand because only parts of the description are checked: it must contain the
        // file's path and the bound, whatever the wording around them.
        try {
            Call(p, "Analyze");
            // This records a failure without leaving the loop, so the check after the catch and
            // the remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const qm::com::Error &e) {
            EXPECT_EQ(e.number(), err::kOutOfMemory);
            EXPECT_EQ(Utf8(e.source()), row.source);
            EXPECT_NE(e.description().find(P(f)), Text::npos);
            EXPECT_NE(e.description().find(u"64 MiB"), Text::npos);
        }
        // The valid first line of the file must not have been taken in before the refusal.
        // Projects and groups both answer this member.
        EXPECT_EQ(Count(p, "CodesCount"), 0);
    }
}

TEST(Project, ReadOnceAndTheMissingFileError) {
    const ExpectedError missing{qm::engine::kErrNoFile, u"CVBPrj!Analyze",
                                u"プロジェクトファイルが指定されていません。"};
    // A project that never got a file name reports the same error as one whose file is gone.
    ExpectRaises([&] { Call(NewProject(), "Analyze"); }, missing);
    TempFolder tmp;
    const fs::path f = tmp.Write("p.vbp", "Module=A; a.bas\r\n");
    const CurrentFolder cwd(tmp.path());
    Ref<Object> p = Read(f);
    tmp.Write("p.vbp", "Module=A; a.bas\r\nModule=B; b.bas\r\n");
    // The first read succeeded, so this call does nothing even though the file now has two
    // entries, and the count stays 1.
    Call(p, "Analyze");
    EXPECT_EQ(Count(p, "CodesCount"), 1);
    fs::remove(f);
    // Being read once does not skip the check that the file is there: after the removal even a
    // project that was read raises.
    ExpectRaises([&] { Call(p, "Analyze"); }, missing);
    // No module lines at all.
    Ref<Object> none = Read(tmp.Write("none.vbp", "Name=\"X\"\r\n\r\nGRID.VBX\r\n"));
    for (const char *c : {"CodesCount", "FormsCount", "ModulesCount", "ClassesCount"})
        EXPECT_EQ(Count(none, c), 0);
}

TEST(Project, FileNameAssignment) {
    Ref<Object> p = NewProject();
    ExpectRaises([&] { Let(p, "FileName", Variant(Text(u"p.vbp"))); },
                 {err::kInvalidProperty, u"CVBPrj!FileName", {}});
    ExpectRaises([&] { Let(p, "FileName", Variant(Text(u"/p/"))); },
                 {qm::engine::kErrEmptyTitle, u"CVBPrj!strRevString",
                  u"逆転させたい文字列が指定されていません。"});
    EXPECT_EQ(Utf8(Get(p, "FileName").text()), "");
    // Stored as given, not made a full path.
    Let(p, "FileName", Variant(Text(u"x/../p.vbp")));
    EXPECT_EQ(Utf8(Get(p, "FileName").text()), "x/../p.vbp");
    EXPECT_EQ(Utf8(Get(p, "FilePath").text()), "x/..");
    // No Name and no lngGetPathAndTitle on the project.
    ExpectRaises([&] { Get(p, "Name"); }, {err::kNoSuchMember, {}, {}});
    ExpectRaises(
        [&] {
            Call(p, "lngGetPathAndTitle", {Variant(Text(u"/a")), Variant(), Variant()});
        },
        {err::kNoSuchMember, {}, {}});
}

TEST(Project, FullPathAndAdders) {
    TempFolder tmp;
    const CurrentFolder cwd(tmp.path());
    Ref<Object> p = NewProject();
    // Taken from the system after the change of folder, so the expected prefix is spelled as the
    // process sees it.
    const std::string here = fs::current_path().string();
    // Blanks at both ends are cut and "a/.." is resolved by the text alone, as no folder "a"
    // exists. A name of blanks only gives an empty result, not the current folder.
    EXPECT_EQ(Utf8(Call(p, "strGetFullPathName", {Variant(Text(u"  a/../b.bas  "))}).text()),
              here + "/b.bas");
    EXPECT_EQ(Utf8(Call(p, "strGetFullPathName", {Variant(Text(u"   "))}).text()), "");
    // The order of these calls sets the positions in Codes: class 1, form 2, module 3. That is why
    // the form's error is expected at Codes 2 below.
    Call(p, "AddClass", {Variant(Text(u"c.cls"))});
    Call(p, "AddForm", {Variant(Text(u"f.frm"))});
    Call(p, "AddModule", {Variant(Text(u"m.bas"))});
    EXPECT_EQ(FileOf(At(p, "Codes", 1)), here + "/c.cls");
    EXPECT_EQ(FileOf(At(p, "Forms", 1)), here + "/f.frm");
    EXPECT_EQ(FileOf(At(p, "Modules", 1)), here + "/m.bas");
    // The module file is not looked at until its analyzer is asked.
    ExpectRaises([&] { Call(At(p, "Codes", 2), "Analyze"); },
                 {qm::engine::kErrNoFile, u"CVBFrm!Analyze",
                  u"フォームモジュールファイルが指定されていません。"});
}

// Entries that repeat a path are neither merged nor dropped, and each gets an analyzer of its own,
// even in large numbers.
TEST(Project, ThousandsOfEntriesNamingOneModule) {
    TempFolder tmp;
    tmp.Write("m.bas", "Sub A()\r\nEnd Sub\r\n");
    std::string vbp;
    for (int i = 0; i < 3000; ++i)
        vbp += "Module=M; m.bas\r\n";
    const CurrentFolder cwd(tmp.path());
    Ref<Object> p = Read(tmp.Write("p.vbp", vbp));
    ASSERT_EQ(Count(p, "CodesCount"), 3000);
    Ref<Object> first = At(p, "Codes", 1), last = At(p, "Codes", 3000);
    EXPECT_FALSE(first == last);
    Call(last, "Analyze");
    EXPECT_EQ(Call(last, "ProceduresCount").lng(), 2);
    // The first analyzer names the same file but was never asked to read it, so it has no records,
    // not even "(General)".
    EXPECT_EQ(Call(first, "ProceduresCount").lng(), 0); // each analyzer reads on its own
}

// A module the project names many times is read once: its analyzers hand out the
// same records, until the file changes. An analyzer let go of its cut reads again;
// what the cuts hold together stays under the project's bound, error 7 past it.
TEST(Project, ModuleNamedManyTimesIsReadOnceAndHeldUnderTheBound) {
    TempFolder tmp;
    const std::string pad = "' " + std::string(990, 'x') + "\r\n";
    for (const char *name : {"m", "a", "b", "c"})
        tmp.Write(std::string(name) + ".bas", pad + "Sub " + name + "()\r\nEnd Sub\r\n");
    const CurrentFolder cwd(tmp.path());
    Ref<Object> p = Read(tmp.Write("p.vbp", "Module=M1; m.bas\r\nModule=M2; m.bas\r\nModule=A; "
                                            "a.bas\r\nModule=B; b.bas\r\nModule=C; c.bas\r\n"
                                            "Module=M3; m.bas\r\n"));
    Let(p, "HeldTextBound", Variant(int32_t{3500}));
    EXPECT_EQ(Get(p, "HeldTextBound").lng(), 3500);
    auto record = [&](int32_t code) {
        Call(At(p, "Codes", code), "Analyze");
        return Call(At(p, "Codes", code), "Procedures", {Variant(int32_t{1})}).object();
    };
    const Ref<Object> first = record(1);
    EXPECT_TRUE(record(2) == first);
    record(3);
    record(4);
    // m, a and b take 3 KB of the 3.5: c is not read, and says why.
    try {
        Call(At(p, "Codes", 5), "Analyze");
        ADD_FAILURE() << "c.bas was read past the bound";
    } catch (const qm::com::Error &e) {
        EXPECT_EQ(e.number(), err::kOutOfMemory);
        EXPECT_NE(e.description().find(P(tmp.path() / "c.bas")), Text::npos);
    }
    EXPECT_EQ(Call(At(p, "Codes", 5), "ProceduresCount").lng(), 0);
    EXPECT_TRUE(record(6) == first); // held already: no more room taken
    // Let go of, a and b leave room (the last one let go of stays, for the next code).
    Call(At(p, "Codes", 3), "ReleaseCut");
    Call(At(p, "Codes", 4), "ReleaseCut");
    EXPECT_EQ(Call(At(p, "Codes", 3), "ProceduresCount").lng(), 0);
    EXPECT_EQ(Utf8(Get(record(5), "Name").text()), "c");
    // A changed file is read again; the records handed out before stay as they were.
    tmp.Write("m.bas", pad + "Sub m2()\r\nEnd Sub\r\n");
    Call(At(p, "Codes", 1), "ReleaseCut");
    Call(At(p, "Codes", 2), "ReleaseCut");
    Call(At(p, "Codes", 6), "ReleaseCut");
    const Ref<Object> again = record(1);
    EXPECT_FALSE(again == first);
    EXPECT_EQ(Utf8(Get(again, "Name").text()), "m2");
    EXPECT_EQ(Utf8(Get(first, "Name").text()), "m");
    EXPECT_TRUE(Utf8(Get(first, "ProcText").text()).ends_with("\r\nSub m()\r\nEnd Sub\r\n"));
}

// What the project's read found of a module is not the last word: a module
// that is gone, a folder or a pipe when its Analyze comes says so as if the
// read had never looked, among many modules of one folder as alone.
TEST(Project, ModulesChangedAfterTheReadAreTakenAsTheyAreNow) {
    TempFolder tmp;
    std::string vbp;
    // File numbers start at 0 and positions at 1, so m12.bas is Codes 13, and so on through the
    // checks below.
    for (int i = 0; i < 16; ++i) {
        tmp.Write("mods/m" + std::to_string(i) + ".bas", "Sub A()\r\nEnd Sub\r\n");
        vbp += "Module=M; mods\\m" + std::to_string(i) + ".bas\r\n";
    }
    const CurrentFolder cwd(tmp.path());
    // The read has to come before the changes below. Done after them, it would see the new state
    // and the test would prove nothing.
    Ref<Object> p = Read(tmp.Write("p.vbp", vbp));
    const fs::path mods = tmp.path() / "mods";
    fs::remove(mods / "m12.bas");
    fs::remove(mods / "m13.bas");
    // A folder under the module's name must count as a missing file.
    fs::create_directory(mods / "m13.bas");
    fs::remove(mods / "m14.bas");
    // Opening a pipe for reading can wait for a writer that never comes, so Analyze has to turn it
    // down instead of hanging. The error differs from that of a missing file and names the path.
    ASSERT_EQ(::mkfifo((mods / "m14.bas").c_str(), 0600), 0);
    tmp.Write("mods/m15.bas", "Sub A()\r\nEnd Sub\r\nSub B()\r\nEnd Sub\r\n");
    const ExpectedError missing{qm::engine::kErrNoFile, u"CVBMdl!Analyze",
                                u"BASモジュールファイルが指定されていません。"};
    ExpectRaises([&] { Call(At(p, "Codes", 13), "Analyze"); }, missing);
    ExpectRaises([&] { Call(At(p, "Codes", 14), "Analyze"); }, missing);
    const Text pipe = qm::com::StdDescription(err::kPathFileAccess) + u": " + P(mods / "m14.bas");
    ExpectRaises([&] { Call(At(p, "Codes", 15), "Analyze"); },
                 {err::kPathFileAccess, u"CVBMdl!ReadModule", pipe});
    Call(At(p, "Codes", 16), "Analyze");
    // A, B and "(General)" make 3. A result of 2 would mean that the text from the time of the
    // project's read was used.
    EXPECT_EQ(Call(At(p, "Codes", 16), "ProceduresCount").lng(), 3);
    // m11.bas was left alone, so it shows that changed neighbours in the folder do not disturb a
    // good module.
    Call(At(p, "Codes", 12), "Analyze");
    EXPECT_EQ(Call(At(p, "Codes", 12), "ProceduresCount").lng(), 2);
}

// The server's one entry creates the project and nothing else.
TEST(Project, OnlyTheProjectIsCreatable) {
    // The object is dropped at once; the call matters only for loading the library, which the
    // lookup below relies on.
    qm::com::CreateObject(qm::com::clsid::kVBProject); // loads the library
    // RTLD_NOLOAD returns a handle only if the library is already in the process, so the test
    // looks at the loaded copy and never loads another. The bare file name is tried first, then
    // the full path in the program folder. A handle found this way adds a reference, which dlclose
    // gives back at the end.
    void *lib =
        ::dlopen(std::string(qm::com::clsid::kVBServerFile).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!lib)
        lib = ::dlopen(
            (qm::com::ProgramFolder() + "/" + std::string(qm::com::clsid::kVBServerFile)).c_str(),
            RTLD_NOW | RTLD_NOLOAD);
    ASSERT_TRUE(lib);
    auto create = reinterpret_cast<QmCreateInstanceFn>(::dlsym(lib, QM_COM_ENTRY_SYMBOL));
    ASSERT_TRUE(create);
    // Class names of the engine, an empty id and an unknown class id must all give a null pointer,
    // not an exception.
    for (const char *id : {"CVBModule", "CVBClass", "CVBForm", "CProcedure", "",
                           "{5A454C02-4558-4345-4C50-000000000001}"})
        EXPECT_EQ(create(id), nullptr) << id;
    qm::com::Object *o = create(std::string(qm::com::clsid::kVBProject).c_str());
    ASSERT_TRUE(o);
    // The holder takes its own reference before the one from the entry is released. In the
    // opposite order the count would reach zero and the object would be gone before its use below.
    Ref<Object> held(o);
    o->Release(); // the entry's own reference
    EXPECT_EQ(Count(held, "CodesCount"), 0);
    // Nothing else of the engine is visible to the dynamic linker.
    EXPECT_EQ(::dlsym(lib, "_ZN2qm6engine14ModuleAnalyzer7AnalyzeEv"), nullptr);
    ::dlclose(lib);
}

} // namespace

namespace {

// The sample project of the README, read end to end.
TEST(Project, BundledSample) {
    // The path is built from the source folder, so the test does not depend on where it is
    // started.
    const fs::path dir = fs::weakly_canonical(fs::path(QM_SOURCE_DIR) / "examples/sample");
    const CurrentFolder cwd(dir);
    Ref<Object> p = Read(dir / "Stock.vbp");
    ASSERT_EQ(Count(p, "CodesCount"), 3);
    // One list per module, in the order of the project file. A name can occur twice, as Name and
    // Count do, and each occurrence is a record of its own.
    const std::vector<std::vector<std::string>> want = {
        {"Form_Load", "cmdAdd_Click", "ShowItems", "Form_Unload", "(General)"},
        {"LoadStock", "SaveStock", "lngTotalCount", "(General)"},
        {"Name", "Name", "Count", "Count", "strLabel", "bolParse", "(General)"},
    };
    for (int32_t i = 1; i <= 3; ++i) {
        Ref<Object> code = At(p, "Codes", i);
        Call(code, "Analyze");
        std::vector<std::string> names;
        for (const Record &r : Records(code))
            names.push_back(Utf8(r.name));
        // Comparing whole lists also catches extra, missing or reordered records, and the file
        // name in the message tells which module differs.
        EXPECT_EQ(names, want[static_cast<size_t>(i - 1)]) << FileOf(code);
    }
}

} // namespace
