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

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/00_support/hostile_inputs.h"
#include "tests/qmdump/qmdump_run.h"
#include "tools/qmdump/ctags.h"

namespace qm::test {
namespace {

QByteArray ReadBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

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
    // Exported, the first takes the name; the others would share its file where
    // names are compared without case, and say so.
    const QString out = dir.filePath("out");
    const Outcome exported = Qmdump({"--all-components", "--export", out, book});
    EXPECT_EQ(exported.exitCode, 1);
    EXPECT_EQ(exported.out.toStdString(),
              (out + "/Mod.bas\n" + out + "/Klass.cls\n").toStdString());
    EXPECT_TRUE(ReadBytes(out + "/Mod.bas").contains("Sub FirstOnly()"));
    EXPECT_EQ(exported.err.count("error 58"), 2) << exported.err.toStdString();
    EXPECT_EQ(exported.err.count(" Mod.bas "), 2) << exported.err.toStdString();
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
        const TagModule m{"M.bas",
                          u"M",
                          {{c.name, com::ProcKind(com::ProcWord::Sub, false, false),
                            c.head + u"\r\nEnd Sub\r\n", 3}}};
        const std::string tags = qmdump::CtagsFile({m}, &leftOut);
        EXPECT_TRUE(leftOut.empty());
        const size_t start = tags.find('\n', tags.find("!_TAG_PROGRAM_NAME")) + 1;
        ASSERT_LT(start, tags.size());
        EXPECT_EQ(tags.substr(start), c.line + "\ts\tline:3\taccess:public\tmodule:M\n");
        EXPECT_EQ(tags.find('\0'), std::string::npos);
    }
    // A name of blanks only has no tag, and is said to have none.
    std::vector<qmdump::LeftOutTag> leftOut;
    const TagModule blank{
        "M.bas",
        u"M\x1b",
        {{u"  ", com::ProcKind(com::ProcWord::Sub, false, false), u"Sub   ()\r\nEnd Sub\r\n", 7}}};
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

// An export folder a repository prepared with links: nothing is written through
// them, with --force or without, and the link's target keeps what it held; the
// folder named on the command line may itself be a link.
TEST_F(QmdumpTest, ExportWritesThroughNoLinkItFindsInTheFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const PlantedLinks p = WritePlantedLinks(dir.path().toStdString());
    const QString vbp = QString::fromStdString(p.project.string());
    const QString out = QString::fromStdString(p.exportFolder.string());
    auto untouched = [&] {
        EXPECT_EQ(ReadBytes(QString::fromStdString(p.mine.string())), "mine\n");
        EXPECT_EQ(ReadBytes(QString::fromStdString(p.other.string())), "mine\n");
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(p.gone)));
        for (const char *link : {"Util.bas", "Stack.cls", "tags"})
            EXPECT_TRUE(std::filesystem::is_symlink(p.exportFolder / link)) << link;
    };
    for (const bool force : {false, true}) {
        SCOPED_TRACE(force ? "--force" : "without --force");
        QStringList args{"--export", out, "--ctags", vbp};
        if (force) args.prepend("--force");
        const Outcome r = Qmdump(args);
        EXPECT_EQ(r.exitCode, 1);
        // The form, whose name is free, is written; each link is refused by name.
        EXPECT_EQ(r.out.toStdString(), (out + "/Form1.frm\n").toStdString());
        for (const char *link : {"/Util.bas: ", "/Stack.cls: "})
            EXPECT_TRUE(r.err.contains((out + link).toUtf8())) << link << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(force ? "(Quillmap!Export): " : "error 58"))
            << r.err.toStdString();
        untouched();
        QFile::remove(out + "/Form1.frm");
    }
    // The tags beside an export follow the modules' rule: kept without --force.
    QFile::remove(out + "/Util.bas");
    QFile::remove(out + "/Stack.cls");
    const Outcome tags = Qmdump({"--export", out, "--ctags", vbp});
    EXPECT_EQ(tags.exitCode, 1);
    EXPECT_TRUE(tags.err.contains((out + "/tags: ").toUtf8())) << tags.err.toStdString();
    const Outcome forced = Qmdump({"--export", out, "--force", "--ctags", vbp});
    EXPECT_EQ(forced.exitCode, 1);
    EXPECT_TRUE(forced.err.contains((out + "/tags: ").toUtf8())) << forced.err.toStdString();
    EXPECT_EQ(ReadBytes(QString::fromStdString(p.other.string())), "mine\n");
    EXPECT_TRUE(std::filesystem::is_symlink(p.exportFolder / "tags"));

    // The folder named may be a link: the files go where it leads.
    const std::filesystem::path real = std::filesystem::path(dir.path().toStdString()) / "real";
    std::filesystem::create_directory(real);
    std::filesystem::create_symlink(real,
                                    std::filesystem::path(dir.path().toStdString()) / "named");
    const Outcome named = Qmdump({"--export", dir.filePath("named"), "--ctags", vbp});
    EXPECT_EQ(named.exitCode, 0) << named.err.toStdString();
    for (const char *file : {"Util.bas", "Stack.cls", "Form1.frm", "tags"})
        EXPECT_TRUE(std::filesystem::is_regular_file(real / file)) << file;
}

// A run cut short while it writes a module (killed by the file size limit, as by
// SIGKILL or a crash) leaves no truncated file at the module's name for the next run
// to keep; one whose write fails (the limit's signal ignored, as a full disk) leaves
// no file at all. The modules before it are whole, and the next run writes it.
TEST_F(QmdumpTest, AnExportCutShortLeavesNoFileForTheNextRunToKeep) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::string big = "Attribute VB_Name = \"Big\"\r\nSub Big()\r\n";
    while (big.size() < 64 * 1024)
        big += "    x = x + 1\r\n";
    big += "End Sub\r\n";
    WriteFile(dir.filePath("Big.bas").toStdString(), big);
    WriteFile(dir.filePath("A.bas").toStdString(), "Sub A()\r\nEnd Sub\r\n");
    WriteFile(dir.filePath("Z.bas").toStdString(), "Sub Z()\r\nEnd Sub\r\n");
    WriteFile(dir.filePath("P.vbp").toStdString(),
              "Module=A; A.bas\r\nModule=Big; Big.bas\r\nModule=Z; Z.bas\r\n");
    for (const bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed" : "write failed");
        const QString out = dir.filePath(killed ? "killed" : "failed");
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.setChildProcessModifier([killed] {
            const struct rlimit size = {16 * 1024, 16 * 1024}, core = {0, 0};
            ::setrlimit(RLIMIT_FSIZE, &size);
            ::setrlimit(RLIMIT_CORE, &core);
            ::signal(SIGXFSZ, killed ? SIG_DFL : SIG_IGN);
        });
        p.start(BinFolder() + "/qmdump", {"--export", out, "P.vbp"});
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), killed ? QProcess::CrashExit : QProcess::NormalExit);
        const QStringList written = killed ? QStringList{"A.bas"} : QStringList{"A.bas", "Z.bas"};
        EXPECT_EQ(QDir(out).entryList(QDir::Files), written);
        // A run killed before its rename leaves its hidden temporary file; no other does.
        if (!killed) {
            EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), written);
        }
        const Outcome again = Qmdump({"--export", out, "P.vbp"}, dir.path());
        EXPECT_EQ(again.exitCode, 1); // what was written is there already
        EXPECT_TRUE(ReadBytes(out + "/Big.bas").endsWith("End Sub\r\n"));
    }
}

// An export into the project's own folder writes over none of the files it read,
// however they are named (a hard link too), --force or not; the project file is
// safe from -o as well.
TEST_F(QmdumpTest, ExportNeverWritesOverWhatTheProjectRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::filesystem::path sample = QM_SOURCE_DIR "/examples/sample";
    for (const char *file : {"Stock.vbp", "frmStock.frm", "modStock.bas", "CItem.cls"})
        std::filesystem::copy_file(sample / file,
                                   std::filesystem::path(dir.path().toStdString()) / file);
    const QByteArray form = ReadBytes(dir.filePath("frmStock.frm"));
    const Outcome r = Qmdump({"--export", ".", "--force", "Stock.vbp"}, dir.path());
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    for (const char *file : {"frmStock.frm", "modStock.bas", "CItem.cls"}) {
        EXPECT_TRUE(r.err.contains(file)) << file;
        EXPECT_EQ(ReadBytes(dir.filePath(file)),
                  ReadBytes(QString::fromStdString((sample / file).string())))
            << file;
    }
    EXPECT_EQ(r.err.count("error 75"), 3) << r.err.toStdString();
    EXPECT_EQ(ReadBytes(dir.filePath("frmStock.frm")), form);

    // A hard link to a module, where the export would write.
    QDir(dir.path()).mkdir("out");
    ASSERT_EQ(::link(dir.filePath("modStock.bas").toUtf8().constData(),
                     dir.filePath("out/modStock.bas").toUtf8().constData()),
              0);
    const Outcome linked = Qmdump({"--export", "out", "--force", "Stock.vbp"}, dir.path());
    EXPECT_EQ(linked.exitCode, 1);
    EXPECT_TRUE(linked.err.contains("out/modStock.bas")) << linked.err.toStdString();
    EXPECT_EQ(ReadBytes(dir.filePath("modStock.bas")),
              ReadBytes(QString::fromStdString((sample / "modStock.bas").string())));
    const Outcome tags = Qmdump({"--ctags", "-o", "Stock.vbp", "Stock.vbp"}, dir.path());
    EXPECT_EQ(tags.exitCode, 1);
    EXPECT_EQ(ReadBytes(dir.filePath("Stock.vbp")),
              ReadBytes(QString::fromStdString((sample / "Stock.vbp").string())));
}

// A module the ANSI code page cannot hold is not written in it unless --force, which
// writes "?" and says so; UTF-8, the default, holds it.
TEST_F(QmdumpTest, AnsiExportSaysWhatTheCodePageCannotHold) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.filePath("Caf.bas").toStdString(),
              "Attribute VB_Name = \"Caf\"\r\nSub A()\r\n    s = \"caf\xC3\xA9\"\r\nEnd Sub\r\n");
    WriteFile(dir.filePath("Plain.bas").toStdString(), "Sub B()\r\nEnd Sub\r\n");
    WriteFile(dir.filePath("P.vbp").toStdString(),
              "Module=Caf; Caf.bas\r\nModule=Plain; Plain.bas\r\n");
    const QString out = dir.filePath("out");
    const Outcome refused = Qmdump({"--export", out, "--encoding", "ansi", "P.vbp"}, dir.path());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out.toStdString(), (out + "/Plain.bas\n").toStdString());
    EXPECT_TRUE(refused.err.contains((out + "/Caf.bas").toUtf8())) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains("932")) << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(QByteArray::number(3))) << refused.err.toStdString();
    EXPECT_FALSE(QFile::exists(out + "/Caf.bas"));

    const Outcome forced =
        Qmdump({"--export", out, "--encoding", "ansi", "--force", "P.vbp"}, dir.path());
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_TRUE(forced.err.contains("written with \"?\"")) << forced.err.toStdString();
    EXPECT_TRUE(ReadBytes(out + "/Caf.bas").contains("caf?"));

    const Outcome utf8 = Qmdump({"--export", out, "--force", "P.vbp"}, dir.path());
    EXPECT_EQ(utf8.exitCode, 0) << utf8.err.toStdString();
    EXPECT_TRUE(utf8.err.isEmpty()) << utf8.err.toStdString();
    EXPECT_TRUE(ReadBytes(out + "/Caf.bas").contains("caf\xC3\xA9"));
}

// Names that Windows or macOS cannot hold become names they can; names alike but for
// case never share a file; the listing shows what the names hold, escaped.
TEST_F(QmdumpExcelTest, ExportNamesFilesEverySystemHolds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString book = dir.filePath("Names.xls");
    WriteBytes(book.toStdString(), BuildXls(UnportableNamesWorkbook()));
    const QString out = dir.filePath("out");
    const Outcome r = Qmdump({"--all-components", "--export", out, book});
    EXPECT_EQ(r.exitCode, 1);
    const QStringList want = {
        "Esc%1B.bas", "cr%0Dlf%0Atab%09.bas",        "rlo\\u202Etxt.bas", "CON_.bas",  "NUL_.bas",
        "aux_.bas",   "star%2Aq%3F%22%3C%3E%7C.bas", "name%3Astream.bas", "a%5Cb.bas", "Klass.cls"};
    QStringList listed;
    for (const QByteArray &line : r.out.split('\n'))
        if (!line.isEmpty()) listed << QString::fromUtf8(line).mid(out.size() + 1);
    EXPECT_EQ(listed, want);
    EXPECT_TRUE(SafeForATerminal(r.out)) << r.out.toStdString();
    EXPECT_TRUE(QFile::exists(out + QString::fromUtf8("/rlo\xE2\x80\xAEtxt.bas")));
    EXPECT_TRUE(r.err.contains((out + "/klass.cls").toUtf8())) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("error 58")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(" Klass.cls ")) << r.err.toStdString();
    EXPECT_TRUE(ReadBytes(out + "/Klass.cls").contains("Sub P10()"));
}

// An EBCDIC code page reads a project as holding nothing: refused, by option and by
// environment, each naming the value; a page that reads ASCII as ASCII is taken.
TEST_F(QmdumpTest, CodePagesThatAreNotAsciiAreRefused) {
    for (const char *page : {"500", "875", "1026", "1047"}) {
        SCOPED_TRACE(page);
        const Outcome option = Qmdump({"--codepage", page, Proj("App.vbp")});
        EXPECT_EQ(option.exitCode, 2);
        EXPECT_TRUE(option.out.isEmpty());
        EXPECT_TRUE(option.err.contains(QByteArray("code page ") + page + " does not read ASCII"))
            << option.err.toStdString();
        const Outcome environment = Qmdump({Proj("App.vbp")}, kData, page);
        EXPECT_EQ(environment.exitCode, 0);
        EXPECT_TRUE(environment.out.startsWith("Util.bas\n    Add\n"))
            << environment.out.toStdString();
        EXPECT_TRUE(
            environment.err.startsWith(QByteArray("qmdump: QUILLMAP_ACP: code page ") + page))
            << environment.err.toStdString();
        // The option holds over the environment, and says nothing of it.
        const Outcome both = Qmdump({"--codepage", "1252", Proj("App.vbp")}, kData, page);
        EXPECT_EQ(both.exitCode, 0);
        EXPECT_TRUE(both.err.isEmpty()) << both.err.toStdString();
    }
}

} // namespace
} // namespace qm::test
