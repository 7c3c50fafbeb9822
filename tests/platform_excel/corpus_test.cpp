// The real workbooks of the shared corpus (made by Excel), read through the
// server's members. Skipped where the shared folder is absent.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/excel/read_error.h"
#include "platform/excel/workbook.h"
#include "platform/system/codepage.h"
#include "platform/system/lines.h"
#include "tests/platform_excel/excel_test_util.h"

namespace qm::xls::test {
namespace {

using com::Variant;

class RealWorkbooks : public ::testing::Test {
protected:
    void SetUp() override {
        corpus = CorpusFolder();
        if (corpus.empty()) GTEST_SKIP() << "no shared corpus at " << QM_SHARED_DIR;
    }
    com::Ref<com::Object> Open(const char *file) { return OpenWorkbook(app, corpus + "/" + file); }
    // The module's SaveAs text, decoded back from the ANSI code page, or from
    // UTF-8 when it is marked so (a module the ANSI page cannot hold).
    std::vector<com::Text> Saved(const com::Ref<com::Object> &module) {
        const std::string out = (folder / "module.txt").string();
        SaveAs(module, out);
        std::string bytes = ReadBytes(out);
        EXPECT_TRUE(bytes.empty() || bytes.ends_with("\r\n"));
        const bool utf8 = bytes.starts_with("\xEF\xBB\xBF");
        if (utf8) bytes.erase(0, 3);
        std::vector<com::Text> lines;
        for (std::string_view line : sys::SplitLines(bytes))
            lines.push_back(utf8 ? com::FromUtf8(std::string(line)) : sys::DecodeAnsi(line));
        if (bytes.empty()) lines.clear();
        return lines;
    }
    static bool HasAttributeLine(const std::vector<com::Text> &lines) {
        for (const auto &l : lines)
            if (l.starts_with(u"Attribute ")) return true;
        return false;
    }

    std::string corpus;
    TempFolder folder;
    com::Ref<com::Object> app = NewExcel();
};

TEST_F(RealWorkbooks, ModuleNamesAndOrder) {
    struct Case {
        const char *file;
        std::vector<std::string> names;
    };
    std::vector<std::string> many;
    for (int i = 1; i <= 27; ++i)
        many.push_back("Module" + std::to_string(i));
    const Case cases[] = {
        // The dir order, which is neither alphabetical nor the PROJECT stream's.
        {"module-order.xls",
         {"Modul6", "Modul5", "Modul2", "Modul3", "Modul4", "Modul1", "Module2", "Module1"}},
        {"many-modules.xls", many},
        {"nonascii-module-name.xls", {"Módulo1"}},
        {"userform-hidden-sheets.xls", {"SupportFunctions", "ReferencesAndConstants"}},
        {"class-modules.xls", {"JML"}},
        {"simplemacro.xls", {"Module1"}},
        // Document modules only: no standard module at all.
        {"cyrillic-doc-modules.xls", {}},
        {"hidden-sheets.xls", {}},
        // An Excel 4 macro sheet is not a module sheet.
        {"biff5-xlm-macro-sheet.xls", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const auto modules = ModulesOf(Open(c.file));
        EXPECT_EQ(NamesOf(modules), c.names);
        for (const auto &m : modules)
            EXPECT_EQ(com::Get(m, "Visible"), Variant(true));
    }
}

TEST_F(RealWorkbooks, SourcesInTheirCodePages) {
    struct Case {
        const char *file;
        size_t module;
        std::vector<com::Text> firstLines;
    };
    const Case cases[] = {
        {"japanese-cp932.xls",
         0,
         {u"' 値の設定", u"Private Sub SetValue()", u"    With Worksheets(\"Sheet1\")"}},
        {"class-modules.xls", 0, {u"Option Explicit", u"", u"Public status As Boolean"}},
        {"mac-class-userform.xls",
         0,
         {u"'Module1", u"Function Add(x As Integer, y As Integer) As Integer"}},
        {"nonascii-module-name.xls", 0, {u"Sub Cambia_Letras_rango_automatico()", u"'"}},
        {"rc4-encrypted-vba.xls", 0, {u"Sub Auto_Open()", u" MsgBox \"Hello World\"", u"End Sub"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const auto lines = Saved(ModulesOf(Open(c.file)).at(c.module));
        ASSERT_GE(lines.size(), c.firstLines.size());
        EXPECT_EQ(std::vector<com::Text>(lines.begin(), lines.begin() + c.firstLines.size()),
                  c.firstLines);
        EXPECT_FALSE(HasAttributeLine(lines));
    }
}

TEST_F(RealWorkbooks, ProcedureAttributeLinesLeftOut) {
    const auto lines = Saved(ModulesOf(Open("simplemacro.xls")).at(0));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], u"Sub TestMacro()");
    EXPECT_EQ(lines[1], u"'");
    EXPECT_EQ(lines.back(), u"End Sub");
    EXPECT_FALSE(HasAttributeLine(lines));
}

// UW_Code: 133,570 bytes in 33 chunks, 3,950 lines of which the first is its VB_Name.
TEST_F(RealWorkbooks, LargeModuleReadWhole) {
    const auto lines = Saved(ModulesOf(Open("large-userforms.xls")).at(0));
    ASSERT_EQ(lines.size(), 3949u);
    EXPECT_EQ(lines.front(), u"Option Explicit");
    EXPECT_EQ(lines[lines.size() - 3], u"End Sub");

    std::ifstream in(corpus + "/large-userforms.xls", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Workbook book = ReadWorkbook(bytes);
    ASSERT_EQ(book.modules.size(), 1u);
    EXPECT_EQ(book.modules[0].source.size(), 133570u);
    EXPECT_TRUE(book.modules[0].source.starts_with(
        "Attribute VB_Name = \"UW_Code\"\r\nOption Explicit\r\n"));
}

TEST_F(RealWorkbooks, EncryptedWithTheDefaultPassword) {
    // RC4: the sheet names and protection are read through the decryption.
    const auto rc4 = Open("rc4-encrypted-vba.xls");
    EXPECT_EQ(com::Get(rc4, "ProtectStructure"), Variant(false));
    EXPECT_EQ(com::Get(rc4, "ProtectWindows"), Variant(false));
    EXPECT_EQ(NamesOf(ModulesOf(rc4)), (std::vector<std::string>{"Modul1"}));

    // Excel 95, XOR-obfuscated: a locked structure, one module sheet whose code is tokenized.
    const auto xorBook = Open("biff5-module-sheet-xor.xls");
    EXPECT_EQ(com::Get(xorBook, "ProtectStructure"), Variant(true));
    EXPECT_EQ(com::Get(xorBook, "ProtectWindows"), Variant(false));
    const auto modules = ModulesOf(xorBook);
    ASSERT_EQ(NamesOf(modules), (std::vector<std::string>{"Module1"}));
    EXPECT_EQ(com::Get(modules[0], "Visible"), Variant(true));
    const auto lines = Saved(modules[0]);
    ASSERT_FALSE(lines.empty());
    for (const auto &l : lines)
        EXPECT_TRUE(l.starts_with(u"'")) << com::ToUtf8(l);
}

std::string ReadCorpusFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

// FILEPASS is the first record after the globals BOF in both encrypted files.
size_t FilePassAfterBof(const std::string &bytes) {
    for (size_t pos = bytes.find("\x09\x08"); pos != std::string::npos && pos + 8 < bytes.size();
         pos = bytes.find("\x09\x08", pos + 1)) {
        const size_t next = pos + 4 +
                            (static_cast<unsigned char>(bytes[pos + 2]) |
                             (static_cast<unsigned char>(bytes[pos + 3]) << 8));
        if (next + 2 <= bytes.size() && bytes.compare(next, 2, std::string("\x2F\x00", 2)) == 0)
            return next;
    }
    return std::string::npos;
}

// The same files with their verifier changed, as if another password had been used.
TEST_F(RealWorkbooks, AnotherPasswordIsRefused) {
    struct Case {
        const char *file;
        size_t verifierOffsetInFilePass;
    };
    const Case cases[] = {
        {"rc4-encrypted-vba.xls", 6 + 16}, // type, version, salt: the encrypted verifier
        {"biff5-module-sheet-xor.xls", 2}, // key, then the verifier
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        std::string bytes = ReadCorpusFile(corpus + "/" + c.file);
        const size_t filePass = FilePassAfterBof(bytes);
        ASSERT_NE(filePass, std::string::npos);
        bytes[filePass + 4 + c.verifierOffsetInFilePass] ^= 0x5A;
        try {
            ReadWorkbook(bytes);
            ADD_FAILURE() << "opened";
        } catch (const ReadError &e) {
            EXPECT_EQ(e.fault(), ReadFault::NeedsPassword);
        }
    }
}

} // namespace
} // namespace qm::xls::test
