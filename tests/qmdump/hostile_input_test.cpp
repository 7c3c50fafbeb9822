// qmdump on input made to harm: names that would drive a terminal or break the tags
// file, folders with planted links, modules of one name, a project that names one
// module many times.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <string>
#include <vector>

#include "tests/00_support/hostile_inputs.h"
#include "tests/qmdump/qmdump_run.h"
#include "tools/qmdump/ctags.h"

namespace qm::test {
namespace {

// Every component's listing holds its own code, with the option as without it.
TEST_F(QmdumpExcelTest, ModulesNamedAlikeButForCaseListTheirOwnCode) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString book = dir.filePath("Twins.xls");
    WriteBytes(book.toStdString(), BuildXls(CaseTwinsWorkbook()));
    const Outcome sheets = Qmdump({book});
    ASSERT_EQ(sheets.exitCode, 0) << sheets.err.toStdString();
    EXPECT_EQ(sheets.out.toStdString(), "Mod\n    FirstOnly\n    (General)\nMOD\n    SecondOnly\n"
                                        "    (General)\nmod\n    ThirdOnly\n    (General)\n");
    const Outcome all = Qmdump({"--all-components", book});
    ASSERT_EQ(all.exitCode, 0) << all.err.toStdString();
    EXPECT_EQ(all.out.toStdString(),
              "Mod\n    FirstOnly\n    (General)\nKlass\n    InClass\n    (General)\n"
              "MOD\n    SecondOnly\n    (General)\nmod\n    ThirdOnly\n    (General)\n");
}

QByteArray ReadBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// No byte that a terminal acts on (but the line end, and the tab between the fields
// of a tags file), and no bidirectional control.
bool SafeForATerminal(const QByteArray &bytes, bool tabs = false) {
    QByteArray rest = bytes;
    if (tabs) rest.replace('\t', ' ');
    static const QRegularExpression bidi(
        QStringLiteral("[\\x{061C}\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"));
    return OnlyLineEnds(rest) && !QString::fromUtf8(bytes).contains(bidi);
}

// Every form qmdump writes, on standard output and standard error, over a group
// and a project whose names carry escape sequences and reordering controls.
TEST_F(QmdumpTest, NoFormPassesAControlOfANameToTheTerminal) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path group = WriteHostileGroup(dir.path().toStdString());
    const QString vbg = QString::fromStdString(group.string());
    const QString vbp = dir.filePath("Names.vbp");
    const QString out = dir.filePath("out");
    // Another version of the project, without the class: every module differs.
    WriteFile(dir.filePath("Other.vbp").toStdString(),
              ReadBytes(vbp).left(ReadBytes(vbp).indexOf("Class=")).toStdString());
    struct Run {
        QStringList args;
        bool tabs = false; // a tags file on standard output
        bool code = false; // the modules' code as it is (for git, which pages it)
    };
    const Run runs[] = {{{vbg}},
                        {{"--json", vbg}},
                        {{"--ctags", vbg}, true},
                        {{vbp}},
                        {{"--json", vbp}},
                        {{"--ctags", vbp}, true},
                        {{"--export", out, vbp}},
                        {{"--export", out, vbp}}, // every file there: the errors
                        {{"--export", out, "--force", "--ctags", "-o", dir.filePath("tags"), vbp}},
                        {{"--textconv", vbp}, false, true},
                        {{"--diff", vbp, dir.filePath("Other.vbp")}},
                        {{"--diff", "--json", vbp, dir.filePath("Other.vbp")}},
                        {{"-r", dir.path()}},
                        {{"--codepage", "\x1B[2J", vbp}},
                        {{"--export", out, "--encoding", "\x1B[2J", vbp}}};
    for (const Run &run : runs) {
        SCOPED_TRACE(run.args.join(' ').toStdString());
        const Outcome r = Qmdump(run.args);
        EXPECT_NE(r.exitCode, -1);
        if (run.code)
            for (const QByteArray &line : r.out.split('\n'))
                EXPECT_TRUE(!line.startsWith("' ====") || SafeForATerminal(line))
                    << line.toStdString();
        else
            EXPECT_TRUE(SafeForATerminal(r.out, run.tabs)) << r.out.toStdString();
        EXPECT_TRUE(SafeForATerminal(r.err)) << r.err.toStdString();
    }
    // The member that is not there is named, escaped, where its listing would be.
    const Outcome text = Qmdump({vbg});
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.startsWith("[\\x1B]0;pwned\\x07\\x1B[2J.vbp]\n[Names.vbp]\n"))
        << text.out.toStdString();
    EXPECT_TRUE(text.err.contains("\\x1B]0;pwned\\x07\\x1B[2J.vbp: ")) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("    Del\\x7F\\u202E\n")) << text.out.toStdString();
}

// Names no editor should choke on: each control escaped as Universal Ctags escapes
// it, no line that passes for a pseudo-tag, a pattern without a raw control.
TEST(Ctags, HostileNamesAreEscapedAsUniversalCtagsDoes) {
    using qmdump::TagModule;
    struct Case {
        std::u16string head;
        std::u16string name;
        std::string line; // the tag's line after its name field and the file field
    };
    const std::u16string nul(1, u'\0');
    const Case cases[] = {
        {u"Sub Nul" + nul + u"Name()", u"Nul" + nul + u"Name",
         "Nul\\x00Name\tM.bas\t/^Sub Nul/;\""},
        {u"Sub Esc\x1b[2J()", u"Esc\x1b[2J", "Esc\\x1B[2J\tM.bas\t/^Sub Esc/;\""},
        {u"Sub !_TAG_FAKE()", u"!_TAG_FAKE", "\\x21_TAG_FAKE\tM.bas\t/^Sub !_TAG_FAKE()$/;\""},
        {u"Sub Tab\tName()", u"Tab\tName", "Tab\\tName\tM.bas\t/^Sub Tab\tName()$/;\""},
        {u"Sub Bel\a\b\v\f()", u"Bel\a\b\v\f", "Bel\\a\\b\\v\\f\tM.bas\t/^Sub Bel/;\""},
        {u"Sub Csi\u009b2J()", u"Csi\u009b2J", "Csi\\xC2\\x9B2J\tM.bas\t/^Sub Csi/;\""},
        {u"Sub Rlo\u202Etxt()", u"Rlo\u202Etxt", "Rlo\\xE2\\x80\\xAEtxt\tM.bas\t/^Sub Rlo/;\""},
        {u"Sub Ends$()", u"Ends$", "Ends$\tM.bas\t/^Sub Ends$()$/;\""},
        {u"Sub Cost() ' in $", u"Cost", "Cost\tM.bas\t/^Sub Cost() ' in \\$$/;\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<qmdump::LeftOutTag> leftOut;
        const TagModule m{"M.bas", u"M", {{c.name, 1, c.head + u"\r\nEnd Sub\r\n", 3}}};
        const std::string tags = qmdump::CtagsFile({m}, &leftOut);
        EXPECT_TRUE(leftOut.empty());
        const size_t start = tags.find('\n', tags.find("!_TAG_PROGRAM_NAME")) + 1;
        ASSERT_LT(start, tags.size());
        EXPECT_EQ(tags.substr(start), c.line + "\ts\tline:3\taccess:public\tmodule:M\n");
        EXPECT_EQ(tags.find('\0'), std::string::npos);
    }
    // A name of blanks only has no tag, and is said to have none.
    std::vector<qmdump::LeftOutTag> leftOut;
    const TagModule blank{"M.bas", u"M\x1b", {{u"  ", 1, u"Sub   ()\r\nEnd Sub\r\n", 7}}};
    const std::string tags = qmdump::CtagsFile({blank}, &leftOut);
    ASSERT_EQ(leftOut.size(), 1u);
    EXPECT_EQ(leftOut[0].line, 7);
    EXPECT_EQ(tags.find("\tM.bas\t"), std::string::npos);
}

// The tags of the hostile group read back whole by Universal Ctags' reader, every
// name as it was; the pseudo-tags are qmdump's own.
TEST_F(QmdumpTest, TagsOfHostileNamesReadBackWithReadtags) {
    const QString readtags = QStandardPaths::findExecutable("readtags");
    if (readtags.isEmpty()) GTEST_SKIP() << "readtags (universal-ctags) not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteHostileGroup(dir.path().toStdString());
    const QString tags = dir.filePath("tags");
    const Outcome r = Qmdump({"--ctags", "-o", tags, dir.filePath("Names.vbp")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray file = ReadBytes(tags);
    EXPECT_TRUE(SafeForATerminal(file, true)) << file.toStdString();
    EXPECT_FALSE(file.contains("\n!_TAG_FAKE")) << file.toStdString();

    QProcess pseudo;
    pseudo.start(readtags, {"-t", tags, "-D"});
    ASSERT_TRUE(pseudo.waitForFinished(30000));
    EXPECT_FALSE(pseudo.readAllStandardOutput().contains("TAG_FAKE"));
    // Every tag is read, its name unescaped (readtags ends a name at its NUL; the
    // escapes of a C1 or bidirectional control's bytes stay text).
    QProcess all;
    all.start(readtags, {"-t", tags, "-l"});
    ASSERT_TRUE(all.waitForFinished(30000));
    ASSERT_EQ(all.exitCode(), 0) << all.readAllStandardError().toStdString();
    const QList<QByteArray> lines = all.readAllStandardOutput().split('\n');
    const char *const names[] = {
        "Csi\\xC2\\x9B2J\t", "Del\x7F\\xE2\\x80\\xAE\t", "Nul\t", "Red\x1B[31m\t", "Tab\tName\tev",
        "!_TAG_FAKE\t"};
    ASSERT_EQ(lines.size(), std::size(names) + 1) << file.toStdString();
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_TRUE(lines[static_cast<qsizetype>(i)].startsWith(names[i])) << names[i];
    // Looked up by the name itself, as an editor does.
    QProcess one;
    one.start(readtags, {"-t", tags, "Red\x1B[31m"});
    ASSERT_TRUE(one.waitForFinished(30000));
    EXPECT_TRUE(one.readAllStandardOutput().startsWith("Red\x1B[31m\tev")) << file.toStdString();
}

} // namespace
} // namespace qm::test
