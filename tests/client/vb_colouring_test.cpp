// The text pane's colouring rules on lines of VB source.
#include "client/vb_colouring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::client {
namespace {

// A line and the marks under it: K keyword, C comment, S string, N number,
// D directive, blank for plain text (the marks may stop before the line ends).
struct LineCase {
    const char *line;
    const char *marks;
    LineCarry before = LineCarry::None;
    LineCarry after = LineCarry::None;
};

std::string Marks(const std::u16string &line, const LineColours &c) {
    std::string m(line.size(), ' ');
    for (const ColourSpan &s : c.spans) {
        const char k = "KCSND"[static_cast<int>(s.colour)];
        for (size_t i = s.start; i < s.start + s.length; ++i)
            m[i] = k;
    }
    while (!m.empty() && m.back() == ' ')
        m.pop_back();
    return m;
}

TEST(VbColouring, LinesOfSource) {
    const LineCase cases[] = {
        {"Dim s As String", "KKK   KK KKKKKK"},
        {"x = \"it's\" ' note", "    SSSSSS CCCCCC"},
        {"x = \"say \"\"hi\"\"\" & y", "    SSSSSSSSSSSS"},
        {"Rem a remark", "CCCCCCCCCCCC"},
        {"  rem indented", "  CCCCCCCCCCCC"},
        {"x = 1: Rem after a colon", "    N  CCCCCCCCCCCCCCCCC"},
        {"Remove x", ""},
        {"Call Rem(x)", "KKKK"},
        {"' goes on _", "CCCCCCCCCCC", LineCarry::None, LineCarry::Comment},
        {"still the comment", "CCCCCCCCCCCCCCCCC", LineCarry::Comment},
        {"x = \"a\" ' ends _  ", "    SSS CCCCCCCCCC", LineCarry::None, LineCarry::Comment},
        {"Call Foo(a, _", "KKKK", LineCarry::None, LineCarry::Statement},
        {"Rem(x)", "", LineCarry::Statement},
        {"x = &HFF + &O17& + 1.5E+3 + 2#", "    NNNN   NNNNN   NNNNNN   NN"},
        {"x1 = y2 + .5", "          NN"},
        {"#If Win32 Then", "DDD       KKKK"},
        {"#End If", "DDDDDDD"},
        {"  #Const DEBUG_ON = 1", "  DDDDDD            N"},
        {"obj.Print = True", "            KKKK"},
        {"Private Function \xE5\x90\x88\xE8\xA8\x88() As Long", "KKKKKKK KKKKKKKK      KK KKKK"},
        {"s = \"unterminated", "    SSSSSSSSSSSSS"},
    };
    for (const LineCase &c : cases) {
        const std::u16string line = com::FromUtf8(c.line);
        SCOPED_TRACE(c.line);
        const LineColours got = ColourLine(line, c.before);
        // The marks are written per UTF-16 unit; the Japanese name is two units.
        std::string want = c.marks;
        EXPECT_EQ(Marks(line, got), want);
        EXPECT_EQ(got.carry, c.after);
    }
}

TEST(VbColouring, SpansStayInsideTheLineAndInOrder) {
    for (const char *text : {"\"", "'", "&H", "#", "1e", "x = \"\"\"", "#End", ". _", "Rem"}) {
        const std::u16string line = com::FromUtf8(text);
        const LineColours c = ColourLine(line);
        size_t end = 0;
        for (const ColourSpan &s : c.spans) {
            EXPECT_GE(s.start, end) << text;
            EXPECT_GT(s.length, 0u) << text;
            end = s.start + s.length;
            EXPECT_LE(end, line.size()) << text;
        }
    }
}

} // namespace
} // namespace qm::client
