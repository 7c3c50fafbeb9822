#pragma once
// Running qmdump as a program from its tests: the run with a chosen language and
// code page, its outcome, and the fixtures that skip where an engine is not built.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace qm::test {

inline const QString kData = QStringLiteral(QM_SOURCE_DIR "/tests/data/viewer");

inline QString BinFolder() {
    return QString::fromStdString(
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string());
}

struct Outcome {
    int exitCode = -1;
    QByteArray out, err;
};

// The interface's language: QUILLMAP_LANG, LC_ALL and LANG for the run (empty: unset).
struct Language {
    QString quillmapLang = QStringLiteral("ja"), lcAll, lang = QStringLiteral("C.UTF-8");
};

// Runs qmdump in `workingFolder`, which is never the project's own folder; Japanese
// unless `language` says otherwise.
inline Outcome Qmdump(const QStringList &args, const QString &workingFolder = kData,
                      const QString &ansiCodePage = {}, const Language &language = {}) {
    QProcess p;
    p.setWorkingDirectory(workingFolder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QUILLMAP_ACP"));
    if (!ansiCodePage.isEmpty()) env.insert(QStringLiteral("QUILLMAP_ACP"), ansiCodePage);
    const std::pair<const char *, QString> locale[] = {{"QUILLMAP_LANG", language.quillmapLang},
                                                       {"LC_ALL", language.lcAll},
                                                       {"LC_MESSAGES", QString()},
                                                       {"LANG", language.lang}};
    for (const auto &[name, value] : locale) {
        env.remove(QLatin1String(name));
        if (!value.isEmpty()) env.insert(QLatin1String(name), value);
    }
    p.setProcessEnvironment(env);
    p.start(BinFolder() + "/qmdump", args);
    Outcome r;
    if (!p.waitForFinished(60000)) return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

inline QJsonObject Json(const Outcome &r) {
    QJsonParseError error{};
    QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    return doc.object();
}

inline QString Proj(const QString &name) {
    return QFileInfo(kData + "/proj/" + name).canonicalFilePath();
}

class QmdumpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "test_qmdump";
        static char *argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    }
    void SetUp() override {
        if (!QFileInfo::exists(BinFolder() + "/libZel_VB.so"))
            GTEST_SKIP() << "libZel_VB.so not built";
    }
};

// The tests that open workbooks, which need the Excel engine and its stand-in.
class QmdumpExcelTest : public QmdumpTest {
protected:
    void SetUp() override {
        QmdumpTest::SetUp();
        if (IsSkipped()) return;
        for (const char *lib : {"/libZel_Excel.so", "/libQmExcelApp.so"})
            if (!QFileInfo::exists(BinFolder() + lib)) GTEST_SKIP() << lib << " not built";
    }
};

inline void WriteFile(const std::string &path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// No byte of a control character but the line ends.
inline bool OnlyLineEnds(const QByteArray &bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if ((b < 0x20 && b != '\n') || b == 0x7F) return false;
        if (b == 0xC2 && i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(bytes[i + 1]) <= 0x9F)
            return false; // U+0080-U+009F
    }
    return true;
}

} // namespace qm::test
