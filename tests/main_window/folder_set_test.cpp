// A folder opened as one set of its projects and workbooks, on the offscreen platform.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <fstream>

#include "platform/com/message.h"
#include "platform/system/folders.h"
#include "tests/00_support/test_support.h"
#include "tests/00_support/xls_writer.h"
#include "viewer/app_state.h"
#include "viewer/main_window/code_browse.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/main_window/window_dialogs.h"
#include "viewer/search/goto_box.h"

using namespace qm;
using namespace qm::viewer;

namespace {

// The tests' files, their names as Qt holds them.
void Write(const QString &path, const std::string &bytes) {
    test::WriteBytes(path.toStdString(), bytes);
}

} // namespace

class FolderSetTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void folderOpensAsOneSetGroupedByFile();

private:
    QTemporaryDir dir_, home_;
    testing::RecordingMessages messages_;
    AppState app_;
};

void FolderSetTest::initTestCase() {
    QVERIFY(dir_.isValid() && home_.isValid());
    setenv("XDG_CONFIG_HOME", home_.path().toUtf8().constData(), 1);
    sys::PrepareWorkFolder(sys::ProgramFolder());
    const QString share = dir_.path() + "/share";
    QDir().mkpath(share + "/App");
    Write(share + "/App/App.vbp", "Type=Exe\r\nModule=modMain; modMain.bas\r\n");
    Write(share + "/App/modMain.bas",
          "Attribute VB_Name = \"modMain\"\r\nSub Main()\r\nEnd Sub\r\n");
    test::Workbook wb;
    wb.modules.push_back(test::StandardModule(u"Module1", u"Sub Report()\r\nEnd Sub\r\n"));
    test::WriteXls((share + "/Book.xls").toStdString(), wb);
    Write(share + "/Broken.xls", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + "cut");
    Write(share + "/notes.txt", "nothing\n");
}

void FolderSetTest::folderOpensAsOneSetGroupedByFile() {
    FrmViewFunction w(app_, messages_);
    WindowDialogs d;
    std::optional<QString> folder;
    d.chooseFolder = [&](QWidget *, const QString &) { return folder; };
    w.SetDialogs(d);
    w.Load();
    w.show();
    w.RunCommand(Cmd::OpenFolder); // cancelled
    QCOMPARE(w.lstFileList()->count(), 0);

    folder = dir_.path() + "/share";
    w.RunCommand(Cmd::OpenFolder);
    QCOMPARE(w.lstFileList()->Lines(),
             (QStringList{"[App.vbp]", "[App.vbp] modMain.bas", "[Book.xls]", "[Book.xls] Module1",
                          "[Broken.xls]"}));
    QVERIFY(messages_.shown.empty()); // no box a file, the broken one greyed in its place
    // Each module reads from its own file: the workbook's module by its sheet's name.
    const int book = w.lstFileList()->Lines().indexOf("[Book.xls] Module1");
    w.lstFileList()->SetListIndex(book);
    QApplication::processEvents();
    QCOMPARE(w.lstFunctionList()->Lines(), (QStringList{"(General)", "Report"}));

    // Go to procedure finds the procedures of every file of the set.
    w.CommandAction(Cmd::GotoProcedure)->trigger();
    GotoBox *box = w.codeBrowse()->gotoBox();
    QVERIFY(box);
    QTRY_VERIFY_WITH_TIMEOUT(box->Ready(), 10000);
    box->Field()->setText(QString());
    QStringList entries;
    for (int i = 0; i < box->List()->count(); ++i)
        entries << box->List()->item(i)->text();
    entries.sort();
    QVERIFY2(entries.size() == 2, qPrintable(entries.join('|')));
    QVERIFY2(entries[0].contains("Main") && entries[1].contains("Report"),
             qPrintable(entries.join('|')));

    // Every module of the set is exported, each as its kind is.
    const QString out = dir_.path() + "/out";
    QDir().mkpath(out);
    d.chooseFolder = [&](QWidget *, const QString &) { return std::optional<QString>(out); };
    w.SetDialogs(d);
    w.RunCommand(Cmd::ExportAllModules);
    QVERIFY2(QFileInfo::exists(out + "/modMain.bas"),
             messages_.shown.empty()
                 ? ""
                 : qPrintable(QString::fromStdU16String(messages_.shown.back().text)));
    QVERIFY(QFileInfo::exists(out + "/Module1.bas"));
}

QTEST_MAIN(FolderSetTest)
#include "folder_set_test.moc"
