// qmdump under the English interface over the shared corpus and over workbooks damaged in
// the ways readers meet them: nothing on standard error is Japanese but the names of files
// and modules, and nothing there is anyone's but qmdump's (no libgsf, glib or libxml2).
#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/00_support/xls_writer.h"
#include "tests/qmdump/qmdump_run.h"

namespace qm::test {
namespace {

void PutU32(std::string &bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(v >> (8 * i));
}
uint32_t U32(const std::string &bytes, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// A compound file of 512-byte sectors whose directory's first sector leads back to itself.
std::string WithLoopingDirectory(std::string cfb) {
    const uint32_t directory = U32(cfb, 0x30), firstFat = U32(cfb, 0x4C);
    PutU32(cfb, (size_t{firstFat} + 1) * 512 + 4 * directory, directory);
    return cfb;
}

// The workbooks made damaged, by file name: the reasons in the readers, the part of a
// package, a module, and a ZIP whose damage libgsf itself reports on.
std::vector<std::pair<std::string, std::string>> DamagedWorkbooks() {
    Workbook wb;
    wb.codePage = 932;
    wb.modules = {StandardModule(u"集計", u"Sub 合計()\r\nEnd Sub\r\n", 932),
                  StandardModule(u"Util", u"Sub A()\r\nEnd Sub\r\n", 932)};
    const std::string xls = BuildXls(wb);
    const std::string xlsm = BuildPackage(wb, PackageKind::Xlsm);
    std::vector<std::pair<std::string, std::string>> out = {
        {"not-a-workbook.xls", "not a workbook\r\n"},
        {"cut-in-half.xls", xls.substr(0, xls.size() / 2)},
        {"cut-in-half.xlsm", xlsm.substr(0, xlsm.size() / 2)},
        {"directory-loops.xls", WithLoopingDirectory(xls)},
    };
    std::vector<PackagePart> parts = PackageParts(wb, PackageKind::Xlsm);
    for (PackagePart &p : parts)
        if (p.name == "xl/vbaProject.bin") p.bytes = WithLoopingDirectory(p.bytes);
    out.emplace_back("vba-part-directory-loops.xlsm", ZipParts(parts));
    // The second part's local header no longer a local header.
    std::string header = xlsm;
    header[header.find("PK\x03\x04", 1)] ^= 1;
    out.emplace_back("zip-header.xlsm", header);
    Workbook module = wb;
    module.modules[0].rawStream = "\x07 not a compressed container";
    out.emplace_back("module-damaged.xls", BuildXls(module));
    out.emplace_back("module-damaged.xlsm", BuildPackage(module, PackageKind::Xlsm));
    return out;
}

// Each line of standard error is qmdump's ("qmdump: WHICH: ..."), and what follows the
// file or module it names holds no Japanese once the names in quotes are left out.
void ExpectEnglishAndOnlyQmdumps(const QString &file, const QByteArray &err) {
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3000}-\\x{30ff}\\x{4e00}-\\x{9fff}\\x{ff61}-\\x{ff9f}]"));
    static const QRegularExpression quoted(QStringLiteral("'[^']*'|\"[^\"]*\""));
    for (const QString &line :
         QString::fromUtf8(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        SCOPED_TRACE(line.toStdString());
        ASSERT_TRUE(line.startsWith(QStringLiteral("qmdump: "))) << file.toStdString();
        QString said = line.mid(8);
        said.replace(file, QString());
        said = said.mid(said.indexOf(QStringLiteral(": ")) + 2); // past the file or module
        said.remove(quoted);
        EXPECT_FALSE(said.contains(japanese)) << file.toStdString();
    }
}

TEST_F(QmdumpExcelTest, EnglishStandardErrorIsEnglishAndOnlyQmdumps) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    for (const auto &[name, bytes] : DamagedWorkbooks()) {
        files << dir.filePath(QString::fromStdString(name));
        WriteBytes(files.back().toStdString(), bytes);
    }
    const qsizetype damaged = files.size();
    const QString corpus = QStringLiteral(QM_SHARED_DIR "/corpus");
    for (const QString &folder : QDir(corpus).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QFileInfo &f : QDir(corpus + "/" + folder).entryInfoList(QDir::Files))
            if (f.suffix() != QLatin1String("md")) files << f.absoluteFilePath();
    const Language english{QStringLiteral("en"), {}, QStringLiteral("C.UTF-8")};
    for (qsizetype i = 0; i < files.size(); ++i) {
        for (const QStringList &options : {QStringList(), QStringList{"--all-components"}}) {
            const Outcome r = Qmdump(options + QStringList{files[i]}, dir.path(), {}, english);
            ASSERT_GE(r.exitCode, 0) << files[i].toStdString();
            // Every damaged workbook is refused, or has a module refused.
            if (i < damaged) {
                EXPECT_FALSE(r.err.isEmpty()) << files[i].toStdString();
            }
            ExpectEnglishAndOnlyQmdumps(files[i], r.err);
        }
    }
}

} // namespace
} // namespace qm::test
