// The main window's comparison of the open project with a second file, driven through
// the command table on the offscreen platform.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <fstream>

#include "platform/com/message.h"
#include "platform/system/folders.h"
#include "tests/00_support/test_support.h"
#include "tests/00_support/xls_writer.h"
#include "viewer/app_state.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/main_window/window_dialogs.h"

using namespace qm;
using namespace qm::viewer;

namespace {

// The tests' files, their names as Qt holds them.
void Write(const QString &path, const std::string &bytes) {
    test::WriteBytes(path.toStdString(), bytes);
}

// A project of two modules in `folder`, each module's code given.
QString WriteProject(const QString &folder, const std::string &main, const std::string &util) {
    // The folder has to exist before the files are written into it; mkpath makes missing parents
    // too.
    QDir().mkpath(folder);
    Write(folder + "/App.vbp",
          "Type=Exe\r\nModule=modMain; modMain.bas\r\nModule=modUtil; modUtil.bas\r\n");
    Write(folder + "/modMain.bas", "Attribute VB_Name = \"modMain\"\r\n" + main);
    Write(folder + "/modUtil.bas", "Attribute VB_Name = \"modUtil\"\r\n" + util);
    return folder + "/App.vbp";
}

} // namespace

// The two projects are written once in initTestCase. Each test then gets a new window with A
// already open, while app_ and messages_ live on from one test to the next.
class CompareViewTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void comparisonMarksEveryPairAndShowsTheChanges();
    void nextAndPreviousChangeAndClosing();

private:
    QStringList Lines(QmListBox *list) const { return list->Lines(); }
    // An absent line gives an empty string, which matches none of the expected tips, so the
    // comparison fails instead of reading a bad row.
    QString Tip(QmListBox *list, const QString &line) const;
    void Select(QmListBox *list, const QString &text);

    QTemporaryDir dir_, home_;
    testing::RecordingMessages messages_;
    AppState app_;
    FrmViewFunction *w_ = nullptr;
    std::optional<QString> openAnswer_;
    QString a_, b_;
};

void CompareViewTest::initTestCase() {
    QVERIFY(dir_.isValid() && home_.isValid());
    // Set before the first window is built, so that settings are looked up in the temporary folder
    // and not in the user's own.
    setenv("XDG_CONFIG_HOME", home_.path().toUtf8().constData(), 1);
    sys::PrepareWorkFolder(sys::ProgramFolder());
    // A: Main calls Helper; B: Main changed, Helper moved to modMain, Extra added.
    a_ = WriteProject(dir_.path() + "/v1", "Sub Main()\r\n    x = 1\r\nEnd Sub\r\n",
                      "Sub Helper()\r\n    y = 1\r\nEnd Sub\r\nSub Gone()\r\nEnd Sub\r\n");
    b_ = WriteProject(
        dir_.path() + "/v2",
        "Sub Main()\r\n    x = 2\r\nEnd Sub\r\nSub Helper()\r\n    y = 1\r\nEnd Sub\r\n",
        "Sub Extra()\r\nEnd Sub\r\n");
}

void CompareViewTest::init() {
    w_ = new FrmViewFunction(app_, messages_);
    WindowDialogs d;
    // The answer is read when the dialog is asked for, not here, so a test can change it between
    // two commands.
    d.openFile = [this](QWidget *, const FileDialogSettings &) { return openAnswer_; };
    w_->SetDialogs(d);
    w_->Load();
    w_->show();
    // Module entries resolve against the current folder, as the open dialog leaves it.
    QDir::setCurrent(dir_.path() + "/v1");
    w_->AutoFile(a_.toStdU16String());
}

void CompareViewTest::cleanup() {
    delete w_;
    w_ = nullptr;
}

QString CompareViewTest::Tip(QmListBox *list, const QString &line) const {
    const int row = list->Lines().indexOf(line);
    return row < 0 ? QString() : list->model()->index(row, 0).data(Qt::ToolTipRole).toString();
}

void CompareViewTest::Select(QmListBox *list, const QString &text) {
    const int row = list->Lines().indexOf(text);
    // The macro returns from this helper only: a missing line is recorded as a failure, but the
    // calling test runs on.
    QVERIFY2(row >= 0, qPrintable(text));
    list->SetListIndex(row);
    // Lets events queued by the new selection be handled before the caller reads the other panes.
    QApplication::processEvents();
}

void CompareViewTest::comparisonMarksEveryPairAndShowsTheChanges() {
    QCOMPARE(Lines(w_->lstFileList()), (QStringList{"modMain.bas", "modUtil.bas"}));
    openAnswer_.reset(); // cancelled: nothing changes
    w_->RunCommand(Cmd::CompareWith);
    QCOMPARE(Lines(w_->lstFileList()), (QStringList{"modMain.bas", "modUtil.bas"}));

    openAnswer_ = b_;
    w_->RunCommand(Cmd::CompareWith);
    // Both projects use the same file names, so the pairs below differ only if B's modules were
    // read from v2. Reading v1 twice would show no change.
    QCOMPARE(Lines(w_->lstFileList()), (QStringList{"modMain", "modUtil"}));
    QCOMPARE(Tip(w_->lstFileList(), "modMain"), QStringLiteral("変更"));
    Select(w_->lstFileList(), "modMain");
    // The list joins the procedures of both sides. Helper stands here because B has it in modMain.
    QCOMPARE(Lines(w_->lstFunctionList()), (QStringList{"(General)", "Sub Helper", "Sub Main"}));
    QCOMPARE(Tip(w_->lstFunctionList(), "Sub Helper"),
             QStringLiteral("移動 (元のモジュール: modUtil)"));
    QCOMPARE(Tip(w_->lstFunctionList(), "Sub Main"), QStringLiteral("変更"));
    QCOMPARE(Tip(w_->lstFunctionList(), "(General)"), QStringLiteral("同じ"));
    Select(w_->lstFileList(), "modUtil");
    // Helper is not repeated under its old module. Gone and Extra have equal empty bodies but
    // different names, and they stay a removal and an addition, not a move.
    QCOMPARE(Lines(w_->lstFunctionList()), (QStringList{"(General)", "Sub Extra", "Sub Gone"}));
    QCOMPARE(Tip(w_->lstFunctionList(), "Sub Gone"), QStringLiteral("削除"));
    QCOMPARE(Tip(w_->lstFunctionList(), "Sub Extra"), QStringLiteral("追加"));

    // Side by side: A's lines left, B's right, the changed line facing its new form.
    Select(w_->lstFileList(), "modMain");
    Select(w_->lstFunctionList(), "Sub Main");
    auto *left = w_->findChild<QPlainTextEdit *>("compareLeft");
    auto *right = w_->findChild<QPlainTextEdit *>("compareRight");
    QVERIFY(left && right);
    QVERIFY(left->isVisible() && !w_->txtFunction()->isVisible());
    QCOMPARE(left->toPlainText(), QStringLiteral("Sub Main()\n    x = 1\nEnd Sub"));
    QCOMPARE(right->toPlainText(), QStringLiteral("Sub Main()\n    x = 2\nEnd Sub"));
    // The changed word ("1" / "2") carries a background of its own.
    const QTextBlock changed = left->document()->findBlockByNumber(1);
    bool wordMarked = false;
    // Four spaces, then "x = " fill columns 0 to 7, which puts the digit at 8 with length 1. A
    // line can hold several format ranges, so one match is enough.
    for (const QTextLayout::FormatRange &r : changed.textFormats())
        wordMarked |=
            r.start == 8 && r.length == 1 && r.format.hasProperty(QTextFormat::BackgroundBrush);
    QVERIFY(wordMarked);
    // The block's own background colours the whole line, apart from the word's mark; the unchanged
    // first line must have none.
    QVERIFY(changed.blockFormat().hasProperty(QTextFormat::BackgroundBrush));
    QVERIFY(
        !left->document()->firstBlock().blockFormat().hasProperty(QTextFormat::BackgroundBrush));

    // Inline: kept lines once, the old line before the new.
    w_->CommandAction(Cmd::SideBySide)->setChecked(false);
    w_->RunCommand(Cmd::SideBySide);
    QVERIFY(w_->txtFunction()->isVisible() && !left->isVisible());
    // Each line gains two columns in front: blanks for kept, "- " for old, "+ " for new. The
    // code's own four spaces follow them.
    QCOMPARE(w_->txtFunction()->toPlainText(),
             QStringLiteral("  Sub Main()\n-     x = 1\n+     x = 2\n  End Sub"));
}

void CompareViewTest::nextAndPreviousChangeAndClosing() {
    openAnswer_ = b_;
    w_->RunCommand(Cmd::CompareWith);
    // From nothing chosen, F7 goes to the first change in list order, then on.
    QStringList seen;
    // There are four changes, so the fifth step shows the wrap from the last back to the first.
    // The "(General)" entries are passed over, and the step from Main to Extra also changes the
    // module.
    for (int i = 0; i < 5; ++i) {
        w_->RunCommand(Cmd::NextChange);
        seen << w_->lstFileList()->Text(w_->lstFileList()->ListIndex()) + "." +
                    w_->lstFunctionList()->Text(w_->lstFunctionList()->ListIndex());
    }
    QCOMPARE(seen, (QStringList{"modMain.Sub Helper", "modMain.Sub Main", "modUtil.Sub Extra",
                                "modUtil.Sub Gone", "modMain.Sub Helper"}));
    // The loop ended on the first change, so one step back wraps to the last.
    w_->RunCommand(Cmd::PreviousChange);
    QCOMPARE(w_->lstFunctionList()->Text(w_->lstFunctionList()->ListIndex()),
             QStringLiteral("Sub Gone"));

    w_->RunCommand(Cmd::CloseComparison);
    QCOMPARE(Lines(w_->lstFileList()), (QStringList{"modMain.bas", "modUtil.bas"}));
    QVERIFY(w_->txtFunction()->isVisible());
    Select(w_->lstFileList(), "modUtil.bas");
    // A's own list again: names without "Sub", and Helper back in modUtil. Gone comes first by
    // sorting, although the file has Helper first.
    QCOMPARE(Lines(w_->lstFunctionList()), (QStringList{"(General)", "Gone", "Helper"}));
    w_->RunCommand(Cmd::NextChange); // nothing to go to outside a comparison
    QCOMPARE(Lines(w_->lstFileList()), (QStringList{"modMain.bas", "modUtil.bas"}));
}

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
QTEST_MAIN(CompareViewTest)
#include "compare_view_test.moc"
