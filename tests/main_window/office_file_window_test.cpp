// An Office file in the window, on the offscreen platform: the line above the file list that
// names its VBA project, and the one message a file without macros gives.
#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "platform/com/message.h"
#include "platform/system/folders.h"
#include "tests/00_support/test_support.h"
#include "tests/00_support/xls_writer.h"
#include "viewer/app_state.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/qt_text.h"

using namespace qm;
using namespace qm::viewer;

class OfficeFileWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void theProjectsFactsStandAboveTheFileList();
    void aFileWithoutMacrosSaysSoOnce();

private:
    QLabel *FactsLine(FrmViewFunction &w) const {
        return w.findChild<QLabel *>(QStringLiteral("lblProjectFacts"));
    }
    QString Write(const QString &name, const std::string &bytes) {
        const QString path = dir_.filePath(name);
        test::WriteBytes(path.toStdString(), bytes);
        return path;
    }

    QTemporaryDir dir_, home_;
    testing::RecordingMessages messages_;
    AppState app_;
};

void OfficeFileWindowTest::initTestCase() {
    QVERIFY(dir_.isValid() && home_.isValid());
    setenv("XDG_CONFIG_HOME", home_.path().toUtf8().constData(), 1);
    sys::PrepareWorkFolder(sys::ProgramFolder());
}

void OfficeFileWindowTest::theProjectsFactsStandAboveTheFileList() {
    test::Workbook wb;
    wb.projectName = u"Report";
    wb.lockedForViewing = true;
    wb.modules = {test::Component(u"ThisDocument", test::ModuleKind::Document, u""),
                  test::StandardModule(u"Module1", u"Sub Go()\r\nEnd Sub\r\n")};
    test::VbaModule hidden = test::StandardModule(u"Hidden", u"Sub Payload()\r\nEnd Sub\r\n");
    hidden.inProjectStream = false;
    wb.modules.push_back(hidden);
    const QString doc = Write(QStringLiteral("Report.doc"), test::BuildWordDocument(wb));

    FrmViewFunction w(app_, messages_);
    w.Load();
    w.resize(900, 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QLabel *line = FactsLine(w);
    QVERIFY(line);
    QVERIFY(!line->isVisible());

    w.AutoFile(FromQString(doc));
    QVERIFY(line->isVisible());
    // The project's facts in the tooltip's order, then the count of warnings.
    w.resize(2400, 600);
    QApplication::processEvents();
    QCOMPARE(line->text(), QStringLiteral("VBA プロジェクト Report (コード ページ 1252) · "
                                          "表示用にロックされています · 参照設定: stdole · "
                                          "警告 1 件"));
    // A narrow list cuts the line short; the tooltip keeps every word.
    w.resize(500, 600);
    QApplication::processEvents();
    QVERIFY2(line->text().endsWith(QChar(0x2026)), qPrintable(line->text()));
    QVERIFY(line->toolTip().contains(QStringLiteral("参照設定: stdole")));
    QVERIFY(line->toolTip().contains(QStringLiteral("警告: ")));
    QCOMPARE(w.lstFileList()->toolTip(), line->toolTip());
    // It takes the top of the list, and the lines start below it.
    QCOMPARE(line->parentWidget(), static_cast<QWidget *>(w.lstFileList()));
    QVERIFY(w.lstFileList()->viewport()->geometry().top() >= line->geometry().bottom());
    QCOMPARE(w.lstFileList()->Lines(), QStringList({"Hidden", "Module1"}));

    // A VB project has no such line, and the list has its room back.
    w.AutoFile(FromQString(QStringLiteral(QM_SOURCE_DIR "/examples/sample/Stock.vbp")));
    QVERIFY(!line->isVisible());
    QVERIFY(w.lstFileList()->viewport()->geometry().top() < line->geometry().bottom());
    QVERIFY(messages_.shown.empty());
}

void OfficeFileWindowTest::aFileWithoutMacrosSaysSoOnce() {
    test::Workbook none;
    none.vba = false;
    const QString deck =
        Write(QStringLiteral("Plain.ppt"), test::BuildPowerPoint(none, test::PptVba::None));
    FrmViewFunction w(app_, messages_);
    w.Load();
    w.show();
    messages_.shown.clear();
    w.AutoFile(FromQString(deck));
    QCOMPARE(messages_.shown.size(), size_t{1});
    QCOMPARE(ToQString(messages_.shown[0].text),
             QStringLiteral("'%1' はマクロ (VBA プロジェクト) のない PowerPoint "
                            "プレゼンテーションです。")
                 .arg(deck));
    QCOMPARE(w.lstFileList()->count(), 0);
    QVERIFY(!FactsLine(w)->isVisible());
}

QTEST_MAIN(OfficeFileWindowTest)
#include "office_file_window_test.moc"
