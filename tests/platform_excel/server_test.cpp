// "Excel.Application" by member name, on workbooks made by the test writer:
// what Modules holds, Visible, protection, SaveAs, and the errors.

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <gtest/gtest.h>

#include <fstream>

#include "platform/system/codepage.h"
#include "tests/00_support/xls_writer.h"
#include "tests/platform_excel/excel_test_util.h"

namespace qm::xls::test {
namespace {

using com::Variant;
using com::VarKind;
namespace w = qm::test;

// Gives 0 when the call returns normally, so comparing the result with a nonzero number also fails
// when nothing was raised. Only com::Error is caught; another exception goes on to the test
// runner. The description is written only on an error and otherwise keeps what the caller had in
// it.
int32_t ErrorNumberOf(const std::function<void()> &call, com::Text *description = nullptr) {
    try {
        call();
    } catch (const com::Error &e) {
        if (description) *description = e.description();
        return e.number();
    }
    return 0;
}

// GoogleTest builds a new fixture for every test, so no test sees another's files or application.
// Members are destroyed in reverse order, so the application reference is dropped before the
// folder object goes.
class ExcelServer : public ::testing::Test {
protected:
    // A name used twice gives the same path, which is how a later test replaces a workbook already
    // inspected.
    std::string Write(const std::string &name, const w::Workbook &wb) {
        const std::string path = (folder / name).string();
        w::WriteXls(path, wb);
        return path;
    }
    TempFolder folder;
    com::Ref<com::Object> app = NewExcel();
};

TEST_F(ExcelServer, ModulesAreTheStandardModulesInDirOrder) {
    w::Workbook wb;
    // Zeta stands before Alpha, and a document and a class module are mixed in. A sorted list, or
    // one that lets other kinds through, would therefore not match the expected two names.
    wb.modules = {w::StandardModule(u"Zeta", u"Sub Z()\r\nEnd Sub"),
                  w::Component(u"ThisWorkbook", w::ModuleKind::Document, u""),
                  w::StandardModule(u"Alpha", u"Sub A()\r\nEnd Sub"),
                  w::Component(u"Helper", w::ModuleKind::Class, u"Public X As Long")};
    const auto book = OpenWorkbook(app, Write("order.xls", wb));
    const auto modules = ModulesOf(book);
    EXPECT_EQ(NamesOf(modules), (std::vector<std::string>{"Zeta", "Alpha"}));
    for (const auto &m : modules)
        EXPECT_EQ(com::Get(m, "Visible"), Variant(true));

    const auto collection = com::Get(book, "Modules").ToObject();
    EXPECT_EQ(com::Get(collection, "Count"), Variant(int32_t{2}));
    // Items count from 1, so 2 is modules[1]. The lookup by name on the next line ignores case.
    EXPECT_EQ(com::Get(collection, "Item", {Variant(int32_t{2})}).object(), modules[1]);
    EXPECT_EQ(com::Get(collection, "Item", {Variant(u"alpha")}).object(), modules[1]);
    // An argument given to Modules itself picks the item without a separate Item call. The index
    // is a 16-bit integer here and 32-bit above, so both widths must work.
    EXPECT_EQ(com::Get(book, "Modules", {Variant(int16_t{1})}).object(), modules[0]);
    EXPECT_EQ(ErrorNumberOf([&] { com::Get(collection, "Item", {Variant(int32_t{3})}); }),
              com::err::kSubscript);
    EXPECT_EQ(com::Get(book, "ProtectStructure"), Variant(false));
    EXPECT_EQ(com::Get(book, "ProtectWindows"), Variant(false));
}

TEST_F(ExcelServer, Excel5ModuleSheetsWithTheirVisibleStateAndProtection) {
    w::Workbook wb;
    wb.biff = w::Biff::Biff5;
    wb.protectStructure = true;
    // The worksheet and the macro sheet must be left out of Modules although they sit among the
    // module sheets. A sheet given no state is expected to be visible.
    wb.sheets = {{u"Data"},
                 {u"Shown", w::SheetType::Module},
                 {u"Macros", w::SheetType::MacroSheet},
                 {u"Hidden", w::SheetType::Module, w::SheetState::Hidden},
                 {u"Secret", w::SheetType::Module, w::SheetState::VeryHidden}};
    const auto book = OpenWorkbook(app, Write("biff5.xls", wb));
    const auto modules = ModulesOf(book);
    ASSERT_EQ(NamesOf(modules), (std::vector<std::string>{"Shown", "Hidden", "Secret"}));
    EXPECT_EQ(com::Get(modules[0], "Visible"), Variant(true));
    EXPECT_EQ(com::Get(modules[1], "Visible"), Variant(false));
    // Visible is not a plain Boolean: a very hidden sheet answers the Long 2, while a hidden one
    // answers False.
    EXPECT_EQ(com::Get(modules[2], "Visible"), Variant(int32_t{2}));
    EXPECT_EQ(com::Get(book, "ProtectStructure"), Variant(true));
    EXPECT_EQ(com::Get(book, "ProtectWindows"), Variant(false));

    const std::string out = (folder / "Shown.txt").string();
    SaveAs(modules[0], out);
    EXPECT_NE(sys::DecodeAnsi(ReadBytes(out)).find(u"Excel 5.0/95"), com::Text::npos);
}

TEST_F(ExcelServer, DefaultPasswordWorkbookOpensWithItsProtection) {
    w::Workbook wb;
    // Excel itself tries this well-known password on an encrypted workbook, so the open must
    // succeed though the test passes no password. A workbook encrypted with any other password is
    // refused, as the user password case further down checks.
    wb.rc4Password = u"VelvetSweatshop";
    wb.protectWindows = true;
    wb.modules = {w::StandardModule(u"Module1", u"Sub A()\r\nEnd Sub")};
    const auto book = OpenWorkbook(app, Write("locked.xls", wb));
    EXPECT_EQ(com::Get(book, "ProtectWindows"), Variant(true));
    EXPECT_EQ(com::Get(book, "ProtectStructure"), Variant(false));
    EXPECT_EQ(NamesOf(ModulesOf(book)), (std::vector<std::string>{"Module1"}));
}

TEST_F(ExcelServer, SaveAsWritesTheEditorTextToExactlyThatPath) {
    w::Workbook wb;
    wb.codePage = 932;
    // The stored source has an Attribute line and no line end after End Sub. The saved file must
    // lose the first and gain the second, so the expected bytes differ from this text in both
    // places.
    wb.modules = {w::StandardModule(
        u"集計", u"' 合計\r\nSub Total()\r\nAttribute Total.VB_Description = \"d\"\r\nEnd Sub",
        932)};
    const auto modules = ModulesOf(OpenWorkbook(app, Write("jp.xls", wb)));
    ASSERT_EQ(modules.size(), 1u);
    EXPECT_EQ(com::Get(modules[0], "Name").text(), u"集計");
    // A name the engine chose, spaces and all, is used as given.
    const std::string out = (folder / "a b 集計.txt").string();
    SaveAs(modules[0], out);
    EXPECT_EQ(ReadBytes(out), sys::EncodeAnsi(u"' 合計\r\nSub Total()\r\nEnd Sub\r\n"));
}

TEST_F(ExcelServer, SaveAsRefusesOtherFormatsAndReportsWriteFailures) {
    w::Workbook wb;
    wb.modules = {w::StandardModule(u"Module1", u"Sub A()\r\nEnd Sub")};
    const auto module = ModulesOf(OpenWorkbook(app, Write("m.xls", wb))).at(0);

    const std::string out = (folder / "Module1.txt").string();
    // Refusing the format must also leave nothing behind, hence the check that the file does not
    // exist.
    EXPECT_EQ(ErrorNumberOf([&] { SaveAs(module, out, 6); }), 1004);
    EXPECT_FALSE(std::filesystem::exists(out));

    com::Text description;
    // The parent folder is never created, so the write itself has to fail. The description must
    // contain the whole path, not just the title.
    const std::string missing = (folder / "no-such-folder/Module1.txt").string();
    EXPECT_EQ(ErrorNumberOf([&] { SaveAs(module, missing); }, &description), 1004);
    EXPECT_NE(description.find(com::FromUtf8(missing)), com::Text::npos);

    // Calls the member directly, without arguments, because the SaveAs helper takes a file name.
    EXPECT_EQ(ErrorNumberOf([&] { com::Call(module, "SaveAs"); }), com::err::kArgNotOptional);
}

// Builds a compound file in memory whose one stream has the given name. The argument names the
// stream that is present; what the file is "without" is the workbook stream, as long as the caller
// passes some other name.
std::string CompoundFileWithout(const char *streamName) {
    GsfOutput *memory = gsf_output_memory_new();
    GsfOutfile *root = gsf_outfile_msole_new(memory);
    GsfOutput *child = gsf_outfile_new_child(root, streamName, FALSE);
    gsf_output_write(child, 4, reinterpret_cast<const guint8 *>("data"));
    gsf_output_close(child);
    g_object_unref(child);
    // The root is closed after its child and before the bytes are taken, since libgsf completes
    // the compound file's structure on close. Taken earlier, the bytes would not be a whole file.
    gsf_output_close(GSF_OUTPUT(root));
    g_object_unref(root);
    const auto *bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory));
    // The bytes belong to the memory output, so they are copied before its last reference is
    // dropped.
    std::string out(reinterpret_cast<const char *>(bytes),
                    static_cast<size_t>(gsf_output_size(memory)));
    g_object_unref(memory);
    return out;
}

TEST_F(ExcelServer, OpenFailuresNameTheFileAndSayWhy) {
    w::Workbook userPassword;
    userPassword.rc4Password = u"secret";
    userPassword.modules = {w::StandardModule(u"Module1", u"Sub A()\r\nEnd Sub")};

    // The reason is a fragment the description must contain, so the words around it may change
    // without breaking the case.
    struct Case {
        const char *name;
        std::string path;
        std::u16string reason;
    };
    // The stream is a temporary, closed at the end of the statement, so the file is complete on
    // disk before the cases open it.
    std::ofstream((folder / "text.xls").string()) << "not a workbook\r\n";
    std::ofstream((folder / "other.xls").string(), std::ios::binary)
        << CompoundFileWithout("Other");
    w::Workbook big;
    big.modules = {w::StandardModule(u"Module1", com::FromUtf8(std::string(20000, '\'') + "\r\n"))};
    const std::string whole = w::BuildXls(big);
    std::ofstream((folder / "cut.xls").string(), std::ios::binary)
        << whole.substr(0, whole.size() / 2);
    const Case cases[] = {
        {"missing file", (folder / "nothing.xls").string(), u"見つかりません"},
        {"not a compound file", (folder / "text.xls").string(),
         u"複合ドキュメントでも ZIP パッケージでもありません"},
        {"no workbook stream", (folder / "other.xls").string(), u"Workbook または Book"},
        {"cut in half", (folder / "cut.xls").string(), u"途中で切れています"},
        {"user password", Write("user.xls", userPassword), u"パスワードが必要です"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        com::Text description;
        try {
            OpenWorkbook(app, c.path);
            // Reached only when the open raised nothing. It records a failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "opened";
        } catch (const com::Error &e) {
            EXPECT_EQ(e.number(), 1004);
            EXPECT_EQ(e.source(), u"Microsoft Excel");
            EXPECT_NE(e.description().find(com::FromUtf8(c.path)), com::Text::npos) << e.what();
            EXPECT_NE(e.description().find(c.reason), com::Text::npos) << e.what();
        }
    }
}

TEST_F(ExcelServer, ApplicationMembers) {
    // With no workbook open the property answers an empty object instead of raising an error.
    EXPECT_FALSE(com::Get(app, "ActiveWorkbook").object());
    w::Workbook wb;
    const auto book = OpenWorkbook(app, Write("empty.xls", wb));
    EXPECT_TRUE(book);
    EXPECT_TRUE(ModulesOf(book).empty());
    // An error raised here would fail the test. The workbook is still asked for a member
    // afterwards, so its reference must stay usable after Quit.
    com::Call(app, "Quit");
    // Only the members the engine uses are offered.
    EXPECT_EQ(ErrorNumberOf([&] { com::Get(app, "Visible"); }), com::err::kNoSuchMember);
    EXPECT_EQ(ErrorNumberOf([&] { com::Get(book, "Sheets"); }), com::err::kNoSuchMember);
}

// The engine inspects a file and then opens it through another application; the open
// reads what the file holds then, also when it changed after the inspection.
TEST_F(ExcelServer, AnOpenAfterAnInspectionReadsTheFileAsItIsThen) {
    // Every inspection makes its own application, so it shares no application object with the open
    // that follows.
    const auto inspect = [&](const std::string &path) {
        com::Args args;
        args.Add("FileName", Variant(com::FromUtf8(path)));
        com::Call(com::Get(NewExcel(), "Workbooks").ToObject(), "Inspect", args);
    };
    w::Workbook first;
    first.modules = {w::StandardModule(u"First", u"Sub A()\r\nEnd Sub")};
    const std::string path = Write("book.xls", first);
    inspect(path);
    EXPECT_EQ(NamesOf(ModulesOf(OpenWorkbook(app, path))), (std::vector<std::string>{"First"}));

    inspect(path);
    w::Workbook second;
    second.modules = {w::StandardModule(u"Second", u"Sub B()\r\nEnd Sub"),
                      w::StandardModule(u"Third", u"Sub C()\r\nEnd Sub")};
    // Overwrites the path just inspected. If the open reused what the inspection had read, it
    // would answer First instead of Second and Third.
    Write("book.xls", second);
    EXPECT_EQ(NamesOf(ModulesOf(OpenWorkbook(NewExcel(), path))),
              (std::vector<std::string>{"Second", "Third"}));
    // Another file inspected in between is read for itself.
    inspect(Write("other.xls", first));
    EXPECT_EQ(NamesOf(ModulesOf(OpenWorkbook(NewExcel(), path))),
              (std::vector<std::string>{"Second", "Third"}));
}

TEST_F(ExcelServer, VBComponentsAreEveryComponentWithItsCodeModule) {
    w::Workbook wb;
    wb.modules = {
        w::Component(u"ThisWorkbook", w::ModuleKind::Document, u""),
        w::StandardModule(u"Main", u"Sub A()\r\nEnd Sub"),
        w::Component(u"Helper", w::ModuleKind::Class,
                     u"Public X As Long\r\nSub B()\r\nAttribute B.VB_UserMemId = 0\r\nEnd Sub"),
        w::Component(u"Dialog", w::ModuleKind::Form, u"")};
    const auto book = OpenWorkbook(app, Write("components.xls", wb));
    const auto project = com::Get(book, "VBProject").ToObject();
    std::vector<std::string> names;
    std::vector<int32_t> types;
    for (const Variant &c : com::Enumerate(com::Get(project, "VBComponents").ToObject())) {
        names.push_back(com::ToUtf8(com::Get(c.ToObject(), "Name").text()));
        types.push_back(com::Get(c.ToObject(), "Type").ToLong());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"ThisWorkbook", "Main", "Helper", "Dialog"}));
    // In the order of the names: 100 is a document, 1 a standard module, 2 a class and 3 a form.
    EXPECT_EQ(types, (std::vector<int32_t>{100, 1, 2, 3}));

    const auto helper = com::Get(com::Get(project, "VBComponents").ToObject(), "Item",
                                 {Variant(com::Text(u"helper"))})
                            .ToObject();
    const auto code = com::Get(helper, "CodeModule").ToObject();
    // The hidden attribute lines are not the code module's.
    EXPECT_EQ(com::Get(code, "CountOfLines"), Variant(int32_t{3}));
    struct Case {
        int32_t start, count;
        const char16_t *text;
    };
    for (const Case &c :
         {Case{1, 3, u"Public X As Long\r\nSub B()\r\nEnd Sub"}, Case{2, 1, u"Sub B()"},
          Case{3, 9, u"End Sub"}, Case{1, 0, u""}, Case{4, 1, u""}}) {
        EXPECT_EQ(com::Get(code, "Lines", {Variant(c.start), Variant(c.count)}),
                  Variant(com::Text(c.text)))
            << c.start << "," << c.count;
    }
    // Start 0, start 5 (two past the last line) and a negative count raise error 5. The text field
    // is not read in these cases.
    for (const Case &c : {Case{0, 1, u""}, Case{5, 1, u""}, Case{1, -1, u""}})
        EXPECT_EQ(ErrorNumberOf([&] {
                      com::Get(code, "Lines", {Variant(c.start), Variant(c.count)});
                  }),
                  5)
            << c.start << "," << c.count;
}

} // namespace
} // namespace qm::xls::test
