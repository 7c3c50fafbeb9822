// qmdump over many files and folders, run as a program on a made folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <sys/stat.h>

#include <filesystem>
#include <map>

#include "tests/00_support/temp_folder.h"
#include "tests/00_support/xls_writer.h"
#include "tests/qmdump/qmdump_text_run.h"

namespace {

namespace fs = std::filesystem;
using qm::test::TempFolder;

using qm::test::Ran;

Ran Qmdump(const QStringList &args, const fs::path &folder) {
    return qm::test::QmdumpIn(args, folder);
}

std::vector<std::string> Lines(const std::string &s) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < s.size()) {
        const size_t nl = s.find('\n', at);
        out.push_back(s.substr(at, nl - at));
        if (nl == std::string::npos) break;
        at = nl + 1;
    }
    return out;
}

class QmdumpWalkTest : public qm::test::QmdumpExcelTest {
protected:
    void SetUp() override {
        QmdumpExcelTest::SetUp();
        if (IsSkipped()) return;
        // A project, two workbooks (one without an ending, found by its first bytes), a
        // workbook without macros, a damaged workbook, a FIFO, a text file.
        dir_.Write("share/App/App.vbp", "Type=Exe\r\nModule=modMain; modMain.bas\r\n");
        dir_.Write("share/App/modMain.bas",
                   "Attribute VB_Name = \"modMain\"\r\nSub Main()\r\nEnd Sub\r\n");
        qm::test::Workbook wb;
        wb.modules.push_back(qm::test::StandardModule(u"Module1", u"Sub One()\r\nEnd Sub\r\n"));
        qm::test::WriteXls((dir_ / "share/Book.xls").string(), wb);
        fs::create_directories(dir_ / "share/old");
        qm::test::WriteXls((dir_ / "share/old/Book copy").string(), wb);
        qm::test::Workbook plain;
        plain.vba = false;
        qm::test::WriteBytes((dir_ / "share/Plain.xlsm").string(),
                             qm::test::BuildPackage(plain, qm::test::PackageKind::Xlsm));
        const std::string bytes = qm::test::BuildXls(wb);
        qm::test::WriteBytes((dir_ / "share/Damaged.xls").string(), bytes.substr(0, 1200));
        ASSERT_EQ(::mkfifo((dir_ / "share/Pipe.xls").c_str(), 0600), 0);
        dir_.Write("share/notes.txt", "nothing here\n");
    }
    TempFolder dir_;
};

// JSON Lines: one object per file, each as qmdump gives it for that file alone; the
// damaged file and the FIFO are their own error lines and the walk goes on.
TEST_F(QmdumpWalkTest, JsonLinesForEveryFileOfAFolderWithItsErrors) {
    const Ran r = Qmdump({"-r", "--json", "share"}, dir_.path());
    ASSERT_NE(r.exitCode, -1) << "the walk did not end";
    EXPECT_EQ(r.exitCode, 1) << r.err;
    std::map<std::string, QJsonObject> byFile;
    for (const std::string &line : Lines(r.out)) {
        QJsonParseError e{};
        const QJsonObject o = QJsonDocument::fromJson(QByteArray::fromStdString(line), &e).object();
        ASSERT_EQ(e.error, QJsonParseError::NoError) << line;
        const std::string file = o["file"].toString().toStdString();
        byFile[file.substr(file.find("share/"))] = o;
    }
    ASSERT_EQ(byFile.size(), 6u) << r.out;
    EXPECT_EQ(byFile["share/App/App.vbp"]["codes"].toArray().size(), 1);
    EXPECT_EQ(byFile["share/Book.xls"]["codes"][0]["name"].toString(), "Module1");
    EXPECT_EQ(byFile["share/old/Book copy"]["prjType"].toInt(), 2);
    EXPECT_EQ(byFile["share/Plain.xlsm"]["codes"].toArray().size(), 0);
    EXPECT_TRUE(byFile["share/Damaged.xls"]["error"].isObject());
    EXPECT_EQ(byFile["share/Pipe.xls"]["error"].toObject()["number"].toInt(), 75);
    // Named alone, the FIFO is refused too rather than read.
    const Ran fifo = Qmdump({"share/Pipe.xls"}, dir_.path());
    EXPECT_EQ(fifo.exitCode, 1) << fifo.err;
    EXPECT_NE(fifo.err.find("error 75"), std::string::npos) << fifo.err;
    // The .bas of the project is read through its project, not alone; the text file not at all.
    EXPECT_EQ(r.err.find("notes.txt"), std::string::npos);
    EXPECT_NE(
        r.err.find("qmdump: 8 files seen, 4 read, 3 with code, 3 modules, 6 procedures, 2 errors"),
        std::string::npos)
        << r.err;
}

TEST_F(QmdumpWalkTest, TextFormListsEachFileUnderALineNamingIt) {
    const Ran r = Qmdump({"-r", "share/Book.xls", "share/App"}, dir_.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string book =
        "==> " + (dir_ / "share/Book.xls").string() + " <==\nModule1\n    One\n    (General)\n";
    const std::string app = "==> " + (dir_ / "share/App/App.vbp").string() +
                            " <==\nmodMain.bas\n    Main\n    (General)\n";
    EXPECT_TRUE(r.out == book + app || r.out == app + book) << r.out;
    // Without -r a folder is named as qmdump names it alone.
    const Ran folder = Qmdump({"--json", "share", "share/Book.xls"}, dir_.path());
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_EQ(Lines(folder.out).size(), 1u) << folder.out;
    EXPECT_NE(folder.err.find("share' "), std::string::npos) << folder.err;
}

TEST_F(QmdumpWalkTest, ExportAndTextconvOverManyFiles) {
    const Ran r = Qmdump({"-r", "--export", "out", "share/App", "share/Book.xls"}, dir_.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const fs::path root = dir_ / "out" / dir_.path().relative_path();
    EXPECT_TRUE(fs::exists(root / "share/App/App.vbp/modMain.bas")) << r.out;
    EXPECT_TRUE(fs::exists(root / "share/Book.xls/Module1.bas")) << r.out;

    const Ran t = Qmdump({"-r", "--textconv", "share/Book.xls", "share/old"}, dir_.path());
    EXPECT_EQ(t.exitCode, 0) << t.err;
    EXPECT_NE(t.out.find(" <==\n' ==== Module1 (standard)\nSub One()\nEnd Sub\n"),
              std::string::npos)
        << t.out;
}

} // namespace
