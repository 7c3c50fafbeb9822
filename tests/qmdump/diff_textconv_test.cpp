// qmdump --diff and --textconv run as programs on versions of small projects and workbooks.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/00_support/temp_folder.h"
#include "tests/00_support/xls_writer.h"
#include "tests/qmdump/qmdump_text_run.h"

namespace {

namespace fs = std::filesystem;
using qm::test::TempFolder;

using qm::test::Ran;

// Folder holding the built qmdump. Git needs the program's path in its configuration, so the
// textconv test can't go through Qmdump() for that.
fs::path Bin() {
    return qm::test::BinFolder().toStdString();
}

// Another program (git, patch) run in `folder`.
Ran Program(const QString &program, const QStringList &args, const fs::path &folder) {
    QProcess p;
    // The working directory is set before start, so relative file names in args resolve against
    // folder and not against the test's own directory.
    p.setWorkingDirectory(QString::fromStdString(folder.string()));
    p.start(program, args);
    Ran r;
    // False on a program that can't start as well as on one still running after 60 seconds; either
    // way the result goes back with out and err unfilled.
    if (!p.waitForFinished(60000)) return r;
    // exitCode() means nothing after a crash, so a crash is reported as -1, which can't be
    // mistaken for success.
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

Ran Qmdump(const QStringList &args, const fs::path &folder) {
    return qm::test::QmdumpIn(args, folder);
}

QJsonObject Json(const std::string &out) {
    QJsonParseError e{};
    // A parse failure is recorded but not fatal: the document is then null and object() gives an
    // empty object, so later lookups yield empty values and fail their own checks with the output
    // already printed.
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out), &e);
    EXPECT_EQ(e.error, QJsonParseError::NoError) << out;
    return doc.object();
}

std::string ReadAll(const fs::path &p) {
    // Binary mode keeps line ends as they are on disk, since the caller compares whole contents. A
    // file that can't be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Module files written with CR LF, as VB saves them.
std::string Crlf(std::string_view text) {
    // Input must use bare LF: "a\nb" becomes "a\r\nb", but text that already has CR LF would end
    // up with a doubled CR.
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Writes one .bas per pair and an App.vbp beside them that names each by bare file name, so a
// version folder can be opened from anywhere. Code is passed with LF ends, and the project lists
// the modules in the order of the vector.
void WriteProject(const TempFolder &dir, const std::string &folder,
                  const std::vector<std::pair<std::string, std::string>> &modules) {
    std::string vbp = "Type=Exe\r\n";
    for (const auto &[name, code] : modules) {
        vbp += "Module=" + name + "; " + name + ".bas\r\n";
        dir.Write(folder + "/" + name + ".bas",
                  Crlf("Attribute VB_Name = \"" + name + "\"\n" + code));
    }
    dir.Write(folder + "/App.vbp", vbp);
}

class QmdumpDiffTest : public qm::test::QmdumpExcelTest {
protected:
    void SetUp() override {
        QmdumpExcelTest::SetUp();
        if (IsSkipped()) return;
    }
    // gtest builds a new fixture object for each test, so folder names such as v1 and v2 can be
    // reused without one test seeing another's files.
    TempFolder dir_;
};

// Between the two versions Main changes its body, Helper disappears, Property Get Size stays and
// Property Let Size gains a line. Get and Let share a name, so they pair correctly only if the
// kind counts too.
const std::string kUtilV1 = "Option Explicit\n"
                            "Sub Main()\n    x = 1\nEnd Sub\n"
                            "Sub Helper()\n    y = 1\nEnd Sub\n"
                            "Property Get Size()\nEnd Property\n"
                            "Property Let Size(v)\nEnd Property\n";
const std::string kUtilV2 = "Option Explicit\n"
                            "Sub Main()\n    x = 2\nEnd Sub\n"
                            "Property Get Size()\nEnd Property\n"
                            "Property Let Size(v)\n    m = v\nEnd Property\n";

// Two versions named relative to a third folder: the second opens against its own
// folder although the first moved the current one while it was read.
TEST_F(QmdumpDiffTest, SummaryAndDiffsOfTwoVersionsAndTheExitStatus) {
    // modOld and modNew share an identical Keep, which is what ties them together as a rename.
    // Helper leaves modUtil and turns up unchanged in modNew, so it should be listed as moved and
    // not as removed plus added.
    WriteProject(dir_, "v1", {{"modUtil", kUtilV1}, {"modOld", "Sub Keep()\nEnd Sub\n"}});
    WriteProject(dir_, "v2",
                 {{"modUtil", kUtilV2},
                  {"modNew", "Sub Keep()\nEnd Sub\nSub Helper()\n    y = 1\nEnd Sub\n"}});
    fs::create_directories(dir_ / "elsewhere");
    const Ran r = Qmdump({"--diff", "../v1/App.vbp", "../v2/App.vbp"}, dir_ / "elsewhere");
    // The exit status separates three outcomes: 0 for no difference, 1 for differences, 2 for a
    // run that could not compare.
    EXPECT_EQ(r.exitCode, 1) << r.err;
    // The summary ends at the first blank line and the diffs follow it. If there is no blank line,
    // find gives npos and the whole output is compared.
    EXPECT_EQ(r.out.substr(0, r.out.find("\n\n")), "changed  modUtil\n"
                                                   "  changed  Sub Main\n"
                                                   "  changed  Property Let Size\n"
                                                   "moved    modNew (renamed from modOld)\n"
                                                   "  moved    Sub Helper (from modUtil)");
    EXPECT_NE(r.out.find("--- modUtil: Sub Main\n+++ modUtil: Sub Main\n@@ -1,3 +1,3 @@\n"
                         " Sub Main()\n-    x = 1\n+    x = 2\n End Sub\n"),
              std::string::npos)
        << r.out;

    const Ran same = Qmdump({"--diff", "v1/App.vbp", "v1/App.vbp"}, dir_.path());
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.out, "same     modUtil\nsame     modOld\n");
    const Ran missing = Qmdump({"--diff", "v1/App.vbp", "v3/App.vbp"}, dir_.path());
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(Qmdump({"--diff", "v1/App.vbp"}, dir_.path()).exitCode, 2);
}

TEST_F(QmdumpDiffTest, JsonListsEveryPairWithItsStatus) {
    WriteProject(dir_, "v1", {{"modUtil", kUtilV1}});
    WriteProject(dir_, "v2", {{"modUtil", kUtilV2}});
    const Ran r = Qmdump({"--diff", "--json", "v1/App.vbp", "v2/App.vbp"}, dir_.path());
    ASSERT_EQ(r.exitCode, 1) << r.err;
    const QJsonObject o = Json(r.out);
    // The leading slash matters: the argument "v1/App.vbp" would not end with "/v1/App.vbp", so
    // the reported name must carry more of the path. Only the end is checked because the temporary
    // folder differs between runs.
    EXPECT_TRUE(o["a"].toString().endsWith("/v1/App.vbp"));
    EXPECT_TRUE(o["b"].toString().endsWith("/v2/App.vbp"));
    const QJsonArray modules = o["modules"].toArray();
    ASSERT_EQ(modules.size(), 1);
    EXPECT_EQ(modules[0]["status"].toString(), "changed");
    // Each procedure is folded into one line, with " +diff" when its diff text is not empty, so a
    // single comparison checks kinds, names, statuses and order together.
    std::string seen;
    for (const auto &value : modules[0]["procedures"].toArray()) {
        const QJsonObject p = value.toObject();
        seen += (p["kind"].toString() + " " + p["name"].toString() + " " + p["status"].toString() +
                 (p["diff"].toString().isEmpty() ? "" : " +diff") + "\n")
                    .toStdString();
    }
    // The removed Helper still carries a diff although it has no counterpart, and the lines
    // outside procedures come last as (General), even though Option Explicit opens the module.
    EXPECT_EQ(seen, "Sub Main changed +diff\n"
                    "Sub Helper removed +diff\n"
                    "Property Get Size same\n"
                    "Property Let Size changed +diff\n"
                    "(General) (General) same\n");
}

// The diff read back by patch turns A's procedure into B's.
TEST_F(QmdumpDiffTest, PatchAppliesTheDiffOfAProcedure) {
    if (std::system("patch --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no patch";
    std::string v1 = "Sub Long()\n", v2 = "Sub Long()\n";
    for (int i = 1; i <= 40; ++i) {
        v1 += "    n = n + " + std::to_string(i) + "\n";
        v2 += i == 5 || i == 30 ? "    n = n * " + std::to_string(i) + "\n"
                                : "    n = n + " + std::to_string(i) + "\n";
    }
    v1 += "End Sub\n";
    v2 += "    n = 0\nEnd Sub\n";
    WriteProject(dir_, "v1", {{"modUtil", v1}});
    WriteProject(dir_, "v2", {{"modUtil", v2}});
    const Ran r = Qmdump({"--diff", "--json", "v1/App.vbp", "v2/App.vbp"}, dir_.path());
    ASSERT_EQ(r.exitCode, 1) << r.err;
    const QJsonObject proc = Json(r.out)["modules"][0]["procedures"][0].toObject();
    ASSERT_EQ(proc["name"].toString(), "Long");
    const std::string diff = proc["diff"].toString().toStdString();
    // A hunk header "@@ -a,b +c,d @@" holds four at signs and the code holds none, so 12 of them
    // make 3 hunks.
    EXPECT_EQ(std::count(diff.begin(), diff.end(), '@') / 4, 3) << diff; // three hunks
    // The file is the bare procedure, without the Attribute line that WriteProject puts in the
    // module, so the diff's line numbers must count from the Sub line.
    dir_.Write("Long.txt", v1);
    dir_.Write("Long.diff", diff);
    ASSERT_EQ(Program("patch", {"-s", "Long.txt", "Long.diff"}, dir_.path()).exitCode, 0);
    EXPECT_EQ(ReadAll(dir_ / "Long.txt"), v2);
}

TEST_F(QmdumpDiffTest, CaseAndBlankChangesCountUnlessLeftOut) {
    WriteProject(dir_, "v1", {{"modUtil", "Sub Main()\n    Dim Total\n    s = \"A\"\nEnd Sub\n"}});
    // This version differs from v1 in letter case, in a tab for the indent and in trailing blanks,
    // so either option alone still leaves a difference and only both together give 0.
    WriteProject(dir_, "v2", {{"modUtil", "sub main()\n\tdim total  \n    s = \"A\"\nEnd Sub\n"}});
    const QStringList files{"v1/App.vbp", "v2/App.vbp"};
    EXPECT_EQ(Qmdump(QStringList{"--diff"} + files, dir_.path()).exitCode, 1);
    EXPECT_EQ(Qmdump(QStringList{"--diff", "--ignore-case"} + files, dir_.path()).exitCode, 1);
    EXPECT_EQ(Qmdump(QStringList{"--diff", "--ignore-space"} + files, dir_.path()).exitCode, 1);
    EXPECT_EQ(Qmdump(QStringList{"--diff", "--ignore-case", "--ignore-space"} + files, dir_.path())
                  .exitCode,
              0);
    // Here only the string literal changes, from "A" to "a". That alters what the program does, so
    // --ignore-case must still report it.
    WriteProject(dir_, "v3", {{"modUtil", "Sub Main()\n    Dim Total\n    s = \"a\"\nEnd Sub\n"}});
    EXPECT_EQ(Qmdump({"--diff", "--ignore-case", "v1/App.vbp", "v3/App.vbp"}, dir_.path()).exitCode,
              1);
}

// Code is given with CR LF already in place, unlike WriteProject. ThisWorkbook has the same text
// in every book, so differences between two books come from modUtil alone.
qm::test::Workbook Book(std::u16string_view code) {
    qm::test::Workbook wb;
    wb.modules.push_back(qm::test::StandardModule(u"modUtil", code));
    wb.modules.push_back(qm::test::Component(u"ThisWorkbook", qm::test::ModuleKind::Document,
                                             u"Private Sub Workbook_Open()\r\nEnd Sub\r\n"));
    return wb;
}

// A project against a workbook: the module of one name pairs; the workbook's own
// document module is added.
TEST_F(QmdumpDiffTest, AProjectAgainstAWorkbook) {
    WriteProject(dir_, "v1", {{"modUtil", "Sub Main()\n    x = 1\nEnd Sub\n"}});
    qm::test::WriteXls((dir_ / "Book.xls").string(),
                       Book(u"Sub Main()\r\n    x = 1\r\nEnd Sub\r\n"));
    const Ran r = Qmdump({"--diff", "v1/App.vbp", "Book.xls"}, dir_.path());
    EXPECT_EQ(r.exitCode, 1) << r.err;
    EXPECT_EQ(r.out.substr(0, r.out.find("\n\n")),
              "same     modUtil\nadded    ThisWorkbook\n  added    Sub Workbook_Open\n"
              "  added    (General)");
}

// git shows a workbook's code changes through the textconv: two commits of a made
// workbook, `git log -p` and `git show` carry the changed line.
TEST_F(QmdumpDiffTest, TextconvShowsWorkbookChangesInGit) {
    if (std::system("git --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no git";
    const fs::path repo = dir_ / "repo";
    fs::create_directories(repo);
    // The identity is passed on each call so that commits work on a machine with no git user
    // configured. A failing command is recorded but the test goes on.
    auto git = [&](const QStringList &args) {
        const Ran r = Program(
            "git",
            QStringList{"-c", "user.name=Test", "-c", "user.email=test@example.invalid"} + args,
            repo);
        EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << ": " << r.err;
        return r;
    };
    git({"init", "-q"});
    // Stored in the repository's own configuration, so it has to follow init. Git runs this
    // command with a file name appended and diffs what it prints.
    git({"config", "diff.vba.textconv",
         QString::fromStdString((Bin() / "qmdump").string()) + " --textconv"});
    // The attribute ties the file pattern to the driver name "vba", which must match the middle
    // part of diff.vba.textconv, or git would treat the workbook as plain binary.
    dir_.Write("repo/.gitattributes", "*.xls diff=vba\n*.xlsm diff=vba\n");
    qm::test::WriteXls((repo / "Book.xls").string(),
                       Book(u"Sub Main()\r\n    x = 1\r\nEnd Sub\r\n"));
    git({"add", "."});
    git({"commit", "-q", "-m", "first"});
    qm::test::WriteXls((repo / "Book.xls").string(),
                       Book(u"Sub Main()\r\n    x = 2\r\nEnd Sub\r\n"));
    // Taken before the second commit, so this compares the staged workbook with the one on disk.
    const Ran worktree = git({"diff"});
    EXPECT_NE(worktree.out.find("-    x = 1\n+    x = 2\n"), std::string::npos) << worktree.out;
    git({"commit", "-q", "-am", "second"});
    const Ran log = git({"log", "-p", "--format=%s"});
    EXPECT_NE(log.out.find("' ==== modUtil (standard)\n Sub Main()\n-    x = 1\n+    x = 2\n"),
              std::string::npos)
        << log.out;
    // Git prints "Binary files ... differ" for binary content it has no text for, so its absence
    // covers both commits in the log.
    EXPECT_EQ(log.out.find("Binary files"), std::string::npos);
    const Ran show = git({"show", "HEAD"});
    EXPECT_NE(show.out.find("+    x = 2\n"), std::string::npos) << show.out;

    // The same bytes every run, from wherever it is run, with no path in them.
    const Ran one = Qmdump({"--textconv", "repo/Book.xls"}, dir_.path());
    const Ran two = Qmdump({"--textconv", (repo / "Book.xls").string().c_str()}, "/");
    EXPECT_EQ(one.exitCode, 0);
    EXPECT_EQ(one.out, two.out);
    EXPECT_EQ(one.out, "' ==== modUtil (standard)\nSub Main()\n    x = 2\nEnd Sub\n"
                       "' ==== ThisWorkbook (document)\nPrivate Sub Workbook_Open()\nEnd Sub\n");
}

} // namespace
