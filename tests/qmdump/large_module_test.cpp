// A module past the bound the engines hold is read by qmdump's streaming forms:
// listed, tagged and written as JSON from the mapped file, its records those the
// held cut gives a module of its first procedures alone (the same bytes, the same
// lines), and a UTF-16 module, which would have to be copied, stays error 7.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>

#include "tests/qmdump/qmdump_run.h"

namespace qm::test {
namespace {

constexpr size_t kBound = size_t{128} << 20;

struct Module {
    std::string bytes;
    int procedures = 0;
};

// A header, then procedures (each with a comment above it, some lines ending in a
// lone LF) until the module is `size` bytes or more.
Module MakeModule(size_t size) {
    Module m;
    m.bytes = "Attribute VB_Name = \"M\"\r\nOption Explicit\r\n' 在庫\r\n";
    const std::string filler(900, 'x');
    while (m.bytes.size() < size) {
        const std::string i = std::to_string(m.procedures++);
        m.bytes += "' note " + i + "\r\nPublic Function P" + i + "(a)\r\n    s = \"" + filler +
                   "\"" + (m.procedures % 7 == 0 ? "\n" : "\r\n") + "End Function\r\n";
    }
    return m;
}

class LargeModuleTest : public QmdumpTest {
protected:
    void SetUp() override {
        QmdumpTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(dir_.isValid());
        huge_ = MakeModule(kBound + (size_t{1} << 16));
        // The same bytes up to the end of the 50th procedure.
        size_t at = 0;
        for (int k = 0; k < 50; ++k)
            at = huge_.bytes.find("End Function\r\n", at) + 14;
        // The same header is "(General)" in both.
        small_.bytes = huge_.bytes.substr(0, at);
        small_.procedures = 50;
        for (const char *side : {"huge", "small"}) {
            const std::string folder = dir_.filePath(side).toStdString();
            std::filesystem::create_directories(folder);
            WriteFile(folder + "/p.vbp", "Module=M; M.bas\r\n");
            WriteFile(folder + "/M.bas", side[0] == 'h' ? huge_.bytes : small_.bytes);
        }
    }
    Outcome Run(const char *side, QStringList args) {
        args << QStringLiteral("p.vbp");
        return Qmdump(args, dir_.filePath(QString::fromLatin1(side)));
    }

    QTemporaryDir dir_;
    Module huge_, small_;
};

TEST_F(LargeModuleTest, TextFormListsEveryProcedure) {
    const Outcome r = Run("huge", {});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, QByteArray());
    std::string want = "M.bas\n";
    for (int i = 0; i < huge_.procedures; ++i)
        want += "    P" + std::to_string(i) + "\n";
    want += "    (General)\n";
    EXPECT_TRUE(r.out.toStdString() == want) << r.out.left(400).toStdString();
    // Walked as a folder: listed alike, and counted in the summary.
    const Outcome walked = Qmdump({QStringLiteral("-r"), QStringLiteral("huge")}, dir_.path());
    EXPECT_TRUE(walked.out.contains(QByteArray::fromStdString(want)));
    const std::string counted =
        "1 modules, " + std::to_string(huge_.procedures + 1) + " procedures";
    EXPECT_TRUE(walked.err.contains(QByteArray::fromStdString(counted)))
        << walked.err.toStdString();
}

TEST_F(LargeModuleTest, TagsAreThoseOfTheHeldCut) {
    const Outcome huge = Run("huge", {QStringLiteral("--ctags")});
    const Outcome small = Run("small", {QStringLiteral("--ctags")});
    ASSERT_EQ(huge.exitCode, 0) << huge.err.toStdString();
    ASSERT_EQ(small.exitCode, 0);
    EXPECT_EQ(huge.err, QByteArray());
    const QList<QByteArray> all = huge.out.split('\n');
    // The header, a line a procedure, and the empty piece after the last line end.
    EXPECT_EQ(all.size(), 8 + huge_.procedures + 1);
    for (const QByteArray &line : small.out.split('\n')) {
        if (line.isEmpty()) continue;
        EXPECT_TRUE(huge.out.startsWith(line + '\n') || huge.out.contains('\n' + line + '\n'))
            << line.toStdString();
    }
}

TEST_F(LargeModuleTest, JsonRecordsAreThoseOfTheHeldCut) {
    const Outcome huge = Run("huge", {QStringLiteral("--json")});
    const Outcome small = Run("small", {QStringLiteral("--json")});
    ASSERT_EQ(huge.exitCode, 0) << huge.err.toStdString();
    ASSERT_EQ(small.exitCode, 0);
    const QByteArray open = "\"procedures\": [", general = ", {\"name\": \"(General)\"";
    const qsizetype s = small.out.indexOf(open), g = small.out.indexOf(general);
    ASSERT_GT(s, 0);
    ASSERT_GT(g, s);
    // The first 50 records as the held cut writes them, then the 51st.
    const QByteArray records = small.out.mid(s, g - s) + ", {\"name\": \"P50\"";
    EXPECT_EQ(huge.out.mid(huge.out.indexOf(open), records.size()), records);
    // "(General)" and the end of the code alike.
    const QByteArray tail = small.out.mid(g, small.out.indexOf("}]}", g) - g);
    EXPECT_TRUE(huge.out.contains(tail)) << tail.toStdString();
    EXPECT_EQ(huge.out.count("{\"name\": "), huge_.procedures + 1);
}

TEST_F(QmdumpTest, UnicodeModulePastTheBoundStaysErrorSeven) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    WriteFile(dir.filePath("p.vbp").toStdString(), "Module=M; M.bas\r\n");
    const std::string file = dir.filePath("M.bas").toStdString();
    WriteFile(file, "\xFF\xFE");
    std::filesystem::resize_file(file, kBound + 4); // UTF-16 NULs, never written
    const Outcome r = Qmdump({QStringLiteral("p.vbp")}, dir.path());
    EXPECT_EQ(r.out, QByteArray("M.bas\n"));
    EXPECT_TRUE(r.err.contains("error 7")) << r.err.toStdString();
}

} // namespace
} // namespace qm::test
