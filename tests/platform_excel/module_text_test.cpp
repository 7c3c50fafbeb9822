// The code editor's view of a module: which Attribute lines it hides, and the
// bytes SaveAs writes from it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/excel/module_text.h"
#include "platform/system/codepage.h"

namespace qm::xls {
namespace {

using com::Text;

// Each source goes through both EditorLines and SaveAsTextBytes, so the two cannot drift apart on
// which lines are hidden. Attribute lines vanish in the block at the top of the module and
// straight after a procedure head; anywhere else they stay as code.
TEST(EditorLines, HidesAttributeLines) {
    struct Case {
        const char *name;
        std::u16string source;
        // Lines without their ends; an empty list means nothing is left to show.
        std::vector<Text> expected;
    };
    // CR, LF and CRLF each end one line, and CRLF counts once: "x = 1\r\n\ry" gives "x = 1", an
    // empty line and "y".
    const Case cases[] = {
        {"module attributes at the top",
         u"Attribute VB_Name = \"Module1\"\r\nAttribute VB_Base = \"0{00020820}\"\r\nOption "
         u"Explicit\r\n",
         {u"Option Explicit"}},
        {"procedure attributes after the head",
         u"Attribute VB_Name = \"M\"\r\nSub TestMacro()\r\n"
         u"Attribute TestMacro.VB_Description = \"x\"\r\n"
         u"Attribute TestMacro.VB_ProcData.VB_Invoke_Func = \" \\n14\"\r\n'\r\nEnd Sub\r\n",
         {u"Sub TestMacro()", u"'", u"End Sub"}},
        {"after the last line of a continued head",
         u"Public Static Function F(a As Long, _\r\n    b As Long) As Long\r\n"
         u"Attribute F.VB_UserMemId = 0\r\nF = a\r\nEnd Function\r\n",
         {u"Public Static Function F(a As Long, _", u"    b As Long) As Long", u"F = a",
          u"End Function"}},
        {"property procedures",
         u"Private Property Get Value() As Long\r\nAttribute Value.VB_UserMemId = 0\r\nEnd "
         u"Property\r\n",
         {u"Private Property Get Value() As Long", u"End Property"}},
        {"attribute-like lines inside code stay",
         u"Sub A()\r\nx = 1\r\nAttribute A.VB_Description = \"late\"\r\nEnd Sub\r\n",
         {u"Sub A()", u"x = 1", u"Attribute A.VB_Description = \"late\"", u"End Sub"}},
        {"module attributes only count at the top",
         u"Option Explicit\r\nAttribute VB_Name = \"M\"\r\n",
         {u"Option Explicit", u"Attribute VB_Name = \"M\""}},
        {"every line end, and a last line without one",
         u"Attribute VB_Name = \"M\"\nA\rB\r\n\r\nC",
         {u"A", u"B", u"", u"C"}},
        {"an empty module", u"Attribute VB_Name = \"M\"\r\n", {}},
        {"a hidden line between lines of every end",
         u"Sub A()\r\nAttribute A.VB_Description = \"x\"\nx = 1\r\n\ry\r\nEnd Sub",
         {u"Sub A()", u"x = 1", u"", u"y", u"End Sub"}},
        {"one line without an end", u"x", {u"x"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditorLines(c.source), c.expected);
        // SaveAs applies the same rules to the stored bytes.
        ModuleSheet m;
        // The sources are plain ASCII, so encoding them to this page loses nothing.
        m.codePage = 1252;
        m.source = sys::Encode(c.source, 1252);
        // Every line gets CRLF whatever end it had in the source, the last one too; an empty
        // module gives no bytes.
        Text joined;
        for (const Text &line : c.expected)
            joined += line + u"\r\n";
        EXPECT_EQ(SaveAsTextBytes(m), sys::EncodeAnsi(joined));
    }
}

// In code page 932 the second byte of a character can look like ASCII: ソ is 0x83 0x5C, whose
// second byte is a backslash. The attribute after a head with a double-byte name must still be
// found, and the comment line ending in " _" must come out whole.
TEST(SaveAsText, DoubleByteProcedureNames) {
    ModuleSheet m;
    m.codePage = 932;
    m.source = sys::Encode(
        u"Attribute VB_Name = \"集計\"\r\nSub 集計()\r\nAttribute 集計.VB_Description = \"ソ\"\r\n"
        u"' ソース _\r\nEnd Sub\r\n",
        932);
    EXPECT_EQ(SaveAsTextBytes(m), sys::EncodeAnsi(u"Sub 集計()\r\n' ソース _\r\nEnd Sub\r\n"));
}

TEST(SaveAsText, DecodesFromProjectCodePageAndEndsEveryLineWithCrLf) {
    ModuleSheet m;
    // The bytes spell the word only in this page: 0xCF is П in 1251 but Ï in 1252. The result is
    // then encoded to the ANSI page, not back to the module's own.
    m.codePage = 1251;
    // "' Привет" in code page 1251.
    m.source = "Attribute VB_Name = \"M\"\r\n' \xCF\xF0\xE8\xE2\xE5\xF2\r\nSub A()\r\nEnd Sub";
    EXPECT_EQ(SaveAsTextBytes(m), sys::EncodeAnsi(u"' Привет\r\nSub A()\r\nEnd Sub\r\n"));
}

// No source is set: for tokenized code the saved text consists of the notice lines alone.
TEST(SaveAsText, Excel5ModuleSheetGetsTheNotice) {
    ModuleSheet m;
    m.form = CodeForm::Excel5Tokenized;
    m.codePage = 1252;
    const std::string bytes = SaveAsTextBytes(m);
    Text expected;
    for (const Text &line : Excel5NoticeLines()) {
        // substr gives an empty string for an empty line, so such a line fails the check instead
        // of reading out of range.
        ASSERT_EQ(line.substr(0, 1), u"'"); // comment lines only
        expected += line + u"\r\n";
    }
    EXPECT_EQ(bytes, sys::EncodeAnsi(expected));
    EXPECT_NE(expected.find(u"Excel 5.0/95"), Text::npos);
}

} // namespace
} // namespace qm::xls
