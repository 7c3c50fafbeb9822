// qmdump's cross-reference forms run as a program: --xref, --callers, --callees,
// --metrics and --dot over a small project whose references are written out here
// by hand, over a group, over the bundled sample (its output checked by hand once
// and kept under tests/data/qmdump_xref/; a difference writes NAME.actual beside
// the test program) and over a corpus workbook.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "tests/00_support/temp_folder.h"
#include "tests/qmdump/qmdump_run.h"
#include "tests/qmdump/qmdump_text_run.h"

namespace {

namespace fs = std::filesystem;
using qm::test::Ran;

const fs::path kFixture = QM_SOURCE_DIR "/tests/data/qmdump_xref";
const fs::path kSample = QM_SOURCE_DIR "/examples/sample";

// Run from a folder that is not the project's: qmdump finds it by its full path.
Ran Dump(const QStringList &args) {
    return qm::test::QmdumpIn(args, fs::temp_directory_path());
}

QString In(const fs::path &folder, const char *file) {
    return QString::fromStdString((folder / file).string());
}

QJsonObject JsonOf(const Ran &r) {
    return qm::test::Json(qm::test::Outcome{r.exitCode, QByteArray::fromStdString(r.out), {}});
}

std::string ReadAll(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::vector<std::string> LinesOf(const std::string &text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// A reference as "Module Procedure line:column -> Module.Symbol".
std::vector<std::string> References(const QJsonObject &project) {
    const QJsonArray symbols = project["symbols"].toArray();
    std::vector<std::string> out;
    for (const QJsonValue v : project["references"].toArray()) {
        const QJsonObject r = v.toObject();
        const QJsonObject s = symbols[r["symbol"].toInt()].toObject();
        out.push_back(QStringLiteral("%1 %2 %3:%4 -> %5.%6")
                          .arg(r["module"].toString(), r["procedure"].toString())
                          .arg(r["line"].toInt())
                          .arg(r["column"].toInt())
                          .arg(s["module"].toString(), s["name"].toString())
                          .toStdString());
    }
    return out;
}

class QmdumpXrefTest : public qm::test::QmdumpTest {};

// Every reference of the fixture, read off its text by hand: a variable written
// and read, a constant, a parameter, a function naming itself, a private Sub
// calling a public one, a class named as a type and by New, its method and its
// property through a local, a module named before its procedure.
TEST_F(QmdumpXrefTest, EveryReferenceOfTheFixtureAsReadByHand) {
    const Ran r = Dump({"--xref", In(kFixture, "App.vbp")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonObject p = JsonOf(r);
    EXPECT_EQ(p["file"].toString().toStdString(), (kFixture / "App.vbp").string());
    EXPECT_EQ(p["prjType"].toInt(), 1);
    const std::vector<std::string> expected = {
        "Util Log 8:5 -> Util.gCount",
        "Util Log 8:14 -> Util.gCount",
        "Util Log 9:17 -> Util.APP_TITLE",
        "Util Log 9:36 -> Util.strText",
        "Util Twice 13:5 -> Util.Twice",
        "Util Twice 13:13 -> Util.n",
        "Util Unused 17:5 -> Util.Log",
        "Main Main 5:14 -> CCounter.CCounter",
        "Main Main 6:9 -> Main.c",
        "Main Main 6:17 -> CCounter.CCounter",
        "Main Main 7:5 -> Main.c",
        "Main Main 7:7 -> CCounter.Add",
        "Main Main 7:11 -> Util.Twice",
        "Main Main 8:5 -> Util.Log",
        "Main Main 8:20 -> Main.c",
        "Main Main 8:22 -> CCounter.Total",
        "Main Main 9:5 -> Util.Util",
        "Main Main 9:10 -> Util.Log",
        "CCounter Add 11:5 -> CCounter.mlngTotal",
        "CCounter Add 11:17 -> CCounter.mlngTotal",
        "CCounter Add 11:29 -> CCounter.n",
        "CCounter Total 15:5 -> CCounter.Total",
        "CCounter Total 15:13 -> CCounter.mlngTotal",
    };
    EXPECT_EQ(References(p), expected);

    // The symbols: ids in order, each kind's word, scopes, lines, a local's procedure.
    const QJsonArray symbols = p["symbols"].toArray();
    auto find = [&](const char *module, const char *name) {
        for (const QJsonValue v : symbols)
            if (v["module"].toString() == QLatin1String(module) &&
                v["name"].toString() == QLatin1String(name))
                return v.toObject();
        ADD_FAILURE() << module << "." << name;
        return QJsonObject();
    };
    for (qsizetype i = 0; i < symbols.size(); ++i)
        EXPECT_EQ(symbols[i]["id"].toInt(), i);
    struct Row {
        const char *module, *name, *kind, *scope;
        int line;
    };
    const Row rows[] = {
        {"Util", "Util", "module", "public", 1},
        {"Util", "APP_TITLE", "constant", "public", 4},
        {"Util", "gCount", "variable", "public", 5},
        {"Util", "Log", "sub", "public", 7},
        {"Util", "Twice", "function", "public", 12},
        {"Util", "Unused", "sub", "private", 16},
        {"Util", "strText", "parameter", "local", 7},
        {"Main", "c", "local", "local", 5},
        {"CCounter", "mlngTotal", "variable", "private", 8},
        {"CCounter", "Total", "property get", "public", 14},
    };
    for (const Row &row : rows) {
        const QJsonObject s = find(row.module, row.name);
        EXPECT_EQ(s["kind"].toString().toStdString(), row.kind) << row.name;
        EXPECT_EQ(s["scope"].toString().toStdString(), row.scope) << row.name;
        EXPECT_EQ(s["line"].toInt(), row.line) << row.name;
    }
    EXPECT_EQ(symbols[find("Main", "c")["parent"].toInt()]["name"].toString(), "Main");
    EXPECT_FALSE(find("Util", "Log").contains("parent"));

    // Only the private Sub nobody calls is unused: Sub Main starts the program, the
    // class's public members are its interface.
    const QJsonArray unused = p["unused"].toArray();
    ASSERT_EQ(unused.size(), 1);
    EXPECT_EQ(symbols[unused[0].toInt()]["name"].toString(), "Unused");

    // The missing module is left out and said on standard error as the listing says it.
    const Ran listing = Dump({In(kFixture, "App.vbp")});
    const std::string said = "qmdump: Gone.bas: error -2147220991 (CVBMdl!Analyze)";
    EXPECT_NE(listing.err.find(said), std::string::npos) << listing.err;
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;
}

// A project of more than a few megabytes takes the one-shot index (tokens packed,
// references resolved a part at a time): the fixture with a large module of comments
// after it gives the fixture's references and unused list as they are, and one symbol
// more, the module.
TEST_F(QmdumpXrefTest, ALargeProjectGivesWhatTheSmallOneGives) {
    qm::test::TempFolder dir;
    for (const char *f : {"Util.bas", "Main.bas", "CCounter.cls"})
        fs::copy_file(kFixture / f, dir / f);
    std::string vbp = ReadAll(kFixture / "App.vbp");
    vbp.insert(vbp.find("Startup="), "Module=Filler; Filler.bas\r\n");
    dir.Write("App.vbp", vbp);
    std::string filler = "Attribute VB_Name = \"Filler\"\r\n";
    for (int i = 0; filler.size() < (5u << 20); ++i)
        filler += "' 注釈 " + std::to_string(i) +
                  ": Log Twice(2), c.Add 1 _ but nothing here is code at all\r\n";
    dir.Write("Filler.bas", filler);

    const Ran small = Dump({"--xref", In(kFixture, "App.vbp")});
    const Ran large = Dump({"--xref", QString::fromStdString((dir / "App.vbp").string())});
    ASSERT_EQ(small.exitCode, 0) << small.err;
    ASSERT_EQ(large.exitCode, 0) << large.err;
    const QJsonObject a = JsonOf(small), b = JsonOf(large);
    EXPECT_EQ(b["references"], a["references"]);
    EXPECT_EQ(b["unused"], a["unused"]);
    QJsonArray symbols = b["symbols"].toArray();
    ASSERT_EQ(symbols.size(), a["symbols"].toArray().size() + 1);
    EXPECT_EQ(symbols.last()["name"].toString(), QStringLiteral("Filler"));
    EXPECT_EQ(symbols.last()["kind"].toString(), QStringLiteral("module"));
    symbols.removeLast();
    EXPECT_EQ(symbols, a["symbols"].toArray());
}

TEST_F(QmdumpXrefTest, CallersAndCalleesByQualifiedAndBareNames) {
    struct Case {
        const char *option, *name;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"--callers", "Log", {"Util.Unused:17", "Main.Main:8", "Main.Main:9"}},
        {"--callers", "Util.Log", {"Util.Unused:17", "Main.Main:8", "Main.Main:9"}},
        {"--callers", "util.log", {"Util.Unused:17", "Main.Main:8", "Main.Main:9"}},
        {"--callers", "Twice", {"Main.Main:7"}},
        {"--callers", "Main", {}},
        // The other end and the line of the call, in the order of the calls.
        {"--callees",
         "Main.Main",
         {"CCounter.Add:7", "Util.Twice:7", "Util.Log:8", "CCounter.Total:8", "Util.Log:9"}},
        {"--callees", "Unused", {"Util.Log:17"}},
        {"--callees", "Log", {}},
    };
    for (const Case &c : cases) {
        const Ran r = Dump({c.option, c.name, In(kFixture, "App.vbp")});
        EXPECT_EQ(r.exitCode, 0) << c.option << " " << c.name << r.err;
        EXPECT_EQ(LinesOf(r.out), c.lines) << c.option << " " << c.name;
    }
    // A name no procedure has is said, with status 1.
    const Ran none = Dump({"--callers", "Nowhere", In(kFixture, "App.vbp")});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("no procedure Nowhere"), std::string::npos) << none.err;
}

TEST_F(QmdumpXrefTest, MetricsAsTableJsonAndCsv) {
    const Ran text = Dump({"--metrics", In(kFixture, "App.vbp")});
    ASSERT_EQ(text.exitCode, 0);
    const std::vector<std::string> lines = LinesOf(text.out);
    ASSERT_EQ(lines.size(), 7u) << text.out;
    EXPECT_EQ(lines[0], "module    procedure  kind          line lines  code comment blank "
                        "complexity nesting fan-in fan-out");
    EXPECT_EQ(lines[4], "Main      Main       sub              4     7     7       0     0 "
                        "         1       0      0       4");

    const Ran csv = Dump({"--metrics", "--csv", In(kFixture, "App.vbp")});
    ASSERT_EQ(csv.exitCode, 0);
    EXPECT_EQ(csv.out,
              "module,procedure,kind,line,lines,code,comment,blank,complexity,nesting,fan-in,"
              "fan-out\n"
              "Util,Log,sub,7,4,4,0,0,1,0,2,0\n"
              "Util,Twice,function,12,3,3,0,0,1,0,1,0\n"
              "Util,Unused,sub,16,3,3,0,0,1,0,0,1\n"
              "Main,Main,sub,4,7,7,0,0,1,0,0,4\n"
              "CCounter,Add,sub,10,3,3,0,0,1,0,1,0\n"
              "CCounter,Total,property get,14,3,3,0,0,1,0,1,0\n");

    const Ran json = Dump({"--metrics", "--json", In(kFixture, "App.vbp")});
    ASSERT_EQ(json.exitCode, 0);
    const QJsonArray procs = JsonOf(json)["procedures"].toArray();
    ASSERT_EQ(procs.size(), 6);
    const QJsonObject log = procs[0].toObject();
    EXPECT_EQ(log["module"].toString(), "Util");
    EXPECT_EQ(log["procedure"].toString(), "Log");
    EXPECT_EQ(log["fanIn"].toInt(), 2);
    EXPECT_EQ(log["lines"].toInt(), 4);
    EXPECT_EQ(procs[3]["fanOut"].toInt(), 4);
}

TEST_F(QmdumpXrefTest, AGroupGivesEachMemberAsAloneWithTheUnreadOneInPlace) {
    const Ran r = Dump({"--xref", In(kFixture, "Both.vbg")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QJsonObject g = JsonOf(r);
    EXPECT_EQ(g["prjType"].toInt(), 3);
    const QJsonArray projects = g["projects"].toArray();
    ASSERT_EQ(projects.size(), 3);
    // Each member as qmdump gives it alone.
    const Ran alone = Dump({"--xref", In(kFixture, "App.vbp")});
    EXPECT_EQ(References(projects[0].toObject()), References(JsonOf(alone)));
    EXPECT_EQ(References(projects[1].toObject()),
              (std::vector<std::string>{"Tool Main 5:5 -> Tool.Helper"}));
    EXPECT_TRUE(projects[2].toObject().contains("error"));
    EXPECT_FALSE(projects[2].toObject().contains("symbols"));

    // The text forms: each member under its line, as the listing writes them.
    const Ran callers = Dump({"--callers", "Helper", In(kFixture, "Both.vbg")});
    EXPECT_EQ(callers.exitCode, 0);
    EXPECT_EQ(LinesOf(callers.out), (std::vector<std::string>{"[App.vbp]", "[Other.vbp]",
                                                              "Tool.Main:5", "[Missing.vbp]"}));
    EXPECT_NE(callers.err.find("Missing.vbp"), std::string::npos);
    const Ran csv = Dump({"--metrics", "--csv", In(kFixture, "Both.vbg")});
    const std::vector<std::string> rows = LinesOf(csv.out);
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_TRUE(rows[0].starts_with("project,module,procedure,"));
    EXPECT_EQ(rows[8], "Other.vbp,Tool,Helper,sub,8,2,2,0,0,1,0,1,0");
    const Ran dot = Dump({"--dot", In(kFixture, "Both.vbg")});
    EXPECT_NE(dot.out.find("label=\"[Other.vbp] Tool\""), std::string::npos) << dot.out;
}

TEST_F(QmdumpXrefTest, WrongUsesAreRefused) {
    const QString app = In(kFixture, "App.vbp");
    const QStringList wrong[] = {
        {"--xref", app, app},
        {"--xref", "--ctags", app},
        {"--csv", app},
        {"--dot", "--csv", app},
        {"--callers", "--json", "Log", app},
        {"--xref", "--textconv", app},
        {"--metrics", "-r", app},
        {"--xref", "--dot", app},
    };
    for (const QStringList &args : wrong) {
        const Ran r = Dump(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_EQ(r.out, "");
    }
}

// The sample's forms as checked by hand, its full path named by its file alone.
TEST_F(QmdumpXrefTest, TheSampleAsKept) {
    const std::string full = (kSample / "Stock.vbp").string();
    struct Case {
        const char *data;
        QStringList args;
    };
    const Case cases[] = {
        {"sample.xref.json", {"--xref"}},
        {"sample.metrics.txt", {"--metrics"}},
        {"sample.dot", {"--dot"}},
        {"sample.callers.txt", {"--callers", "ShowItems"}},
        {"sample.callees.txt", {"--callees", "frmStock.cmdAdd_Click"}},
    };
    for (const Case &c : cases) {
        const Ran r = Dump(c.args + QStringList{QString::fromStdString(full)});
        ASSERT_EQ(r.exitCode, 0) << c.data << r.err;
        EXPECT_EQ(r.err, "") << c.data;
        std::string out = r.out;
        for (size_t at; (at = out.find(full)) != std::string::npos;)
            out.replace(at, full.size(), "Stock.vbp");
        const std::string expected = ReadAll(kFixture / c.data);
        EXPECT_EQ(out, expected) << c.data;
        if (out != expected)
            std::ofstream(fs::path(qm::test::BinFolder().toStdString()) /
                              (std::string(c.data) + ".actual"),
                          std::ios::binary)
                << out;
    }
}

// A workbook is read with every component, and its lines are the editor's: each
// Sub's line is where --textconv (the code as the editor shows it) has its head.
TEST_F(QmdumpXrefTest, AWorkbooksLinesAreTheEditors) {
    const fs::path book = QM_SHARED_DIR "/corpus/xls/japanese-cp932.xls";
    if (!fs::exists(book)) GTEST_SKIP() << "no corpus";
    if (!QFileInfo::exists(qm::test::BinFolder() + "/libZel_Excel.so")) GTEST_SKIP();
    const Ran xref = Dump({"--xref", QString::fromStdString(book.string())});
    ASSERT_EQ(xref.exitCode, 0) << xref.err;
    const Ran code = Dump({"--textconv", QString::fromStdString(book.string())});
    ASSERT_EQ(code.exitCode, 0);
    // The module's lines after its "' ==== Module1 (standard)" line.
    std::vector<std::string> module;
    bool in = false;
    for (const std::string &line : LinesOf(code.out)) {
        if (line.starts_with("' ==== "))
            in = line == "' ==== Module1 (standard)";
        else if (in)
            module.push_back(line);
    }
    ASSERT_FALSE(module.empty());
    const QJsonObject p = JsonOf(xref);
    std::set<std::string> modules;
    int subs = 0;
    for (const QJsonValue v : p["symbols"].toArray()) {
        modules.insert(v["module"].toString().toStdString());
        if (v["module"].toString() != "Module1" || v["kind"].toString() != "sub") continue;
        ++subs;
        const int line = v["line"].toInt();
        ASSERT_GE(line, 1);
        ASSERT_LE(line, static_cast<int>(module.size()));
        EXPECT_NE(
            module[static_cast<size_t>(line - 1)].find("Sub " + v["name"].toString().toStdString()),
            std::string::npos)
            << line;
    }
    EXPECT_EQ(subs, 6);
    // The document modules too, which the listing leaves out by default.
    EXPECT_EQ(modules, (std::set<std::string>{"ThisWorkbook", "Sheet1", "Module1"}));
}

} // namespace
