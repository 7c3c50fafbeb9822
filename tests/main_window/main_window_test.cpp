// The main window end to end on the offscreen platform: browsing a small project
// through the real VB engine, menus and their enabling, clear commands, output
// to files, printer and clipboard, fonts and the current pane, splitters, the
// text pane's pop-up and closing. Error paths use a stand-in engine.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/com/class_ids.h"
#include "platform/com/client.h"
#include "platform/com/message.h"
#include "platform/com/registry.h"
#include "platform/system/codepage.h"
#include "platform/system/folders.h"
#include "tests/00_support/xls_writer.h"
#include "viewer/code_page_setting.h"
#include "viewer/main_window/desktop_commands.h"
#include "viewer/main_window/fonts_toolbar.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/main_window/output_text.h"
#include "viewer/main_window/project_browse.h"
#include "viewer/main_window/window_dialogs.h"
#include "viewer/main_window/window_look.h"
#include "viewer/qt_message_box.h"
#include "viewer/recent_files.h"

using namespace qm;
using namespace qm::viewer;

namespace {

const QString kData = QStringLiteral(QM_SOURCE_DIR "/tests/data/main_window");

struct Message {
    QString text, caption;
    int style;
};

class RecordingMessages : public com::MessageService {
public:
    int Show(com::TextView text, com::TextView caption, int style) override {
        shown.push_back({ToQString(text), ToQString(caption), style});
        return answer;
    }
    std::vector<Message> shown;
    int answer = com::msg::kOk;
};

std::string ReadAll(const QString &path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteFile(const QString &path, const std::string &bytes) {
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// A project of one module in a folder of its own: "Module=M; <module>".
QString WriteProject(const QTemporaryDir &dir, const QString &name, const QString &module,
                     const std::string &moduleBytes) {
    std::ofstream(QDir(dir.path()).filePath(module).toStdString(), std::ios::binary) << moduleBytes;
    const QString project = QDir(dir.path()).filePath(name);
    std::ofstream(project.toStdString(), std::ios::binary)
        << "Module=M; " << module.toStdString() << "\r\n";
    return project;
}

// An environment variable for one test, put back afterwards.
class ScopedEnv {
public:
    ScopedEnv(const char *name, const QByteArray &value) : name_(name) {
        if (const char *old = std::getenv(name)) old_ = QByteArray(old);
        if (value.isNull())
            unsetenv(name);
        else
            setenv(name, value.constData(), 1);
    }
    ~ScopedEnv() {
        if (old_.isNull())
            unsetenv(name_);
        else
            setenv(name_, old_.constData(), 1);
    }

private:
    const char *name_;
    QByteArray old_;
};

void UseRealEngine() {
    com::RegisterClass({std::string(com::clsid::kVBProject), "Zel_VB.CVBProject",
                        std::string(com::clsid::kVBServerFile)});
}
void UseFakeEngine() {
    com::RegisterClass({std::string(com::clsid::kVBProject), "", QM_FAKE_ENGINE});
}

} // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void menuBarHasTheDesignedMenus();
    void browsingListsSortedLinesWithTheirEnginePositions();
    void displayModesAndClearCommands();
    void groupsKindMarksAndUnreadFiles();
    void missingFilesOfALargeProjectGreyAsTheyAreAnswered();
    void excelWorkbookShowsSheetNamesOrExportedFiles();
    void menuItemsAreEnabledWhenTheirMenuOpens();
    void errorsWhileFillingTheLists_data();
    void errorsWhileFillingTheLists();
    void openDialogSettingsCancelAndFolder();
    void exportWritesAnsiTextWithOneMoreLineEnd();
    void exportAsksBeforeWritingWhatTheCodePageLacks();
    void exportSuggestsANameAndAsksBeforeReplacing();
    void openedProjectsNameTheTitleAndJoinTheRecentFiles();
    void droppedFilesAndTheCodePageMenuOpenProjects();
    void exportAllModulesAsksBeforeReplacing();
    void allComponentsRereadsTheWorkbookAndIsRemembered();
    void currentPaneCommandsFollowTheCurrentPane();
    void fontsFollowTheCurrentPane();
    void fontDialogPresetCancelAndChoice();
    void fontChooserKeepsThePresetAndOffersEveryStyle();
    void splittersByDropKeysAndClicks();
    void textPanePopupComesBeforeTheFocus();
    void listPopupsLeaveTheSelection();
    void closingAsksWhileVisibleAndSavesThePosition();
    void storedBoundsBeyondTheIntegerRange();
    void maximisedWindowKeepsItsNormalPlaceOverRestarts();
    void messageBoxesBelongOverTheWindow();
    void everyCommandHasItsGuardAndHourglass();
    void emptyPanesDisableTheCommandsThatNeedThem();
    void projectsTakeTheWindowsRunModeAndMessages();
    void windowNeverShrinksBelowItsMinimum();
    void listScrollsAsFarAsItsWidestLine();
    void narrowWindowsAndPanesKeepTheirScrollBars_data();
    void narrowWindowsAndPanesKeepTheirScrollBars();
    void hourglassOnlyOverTheDefaultPointer();

private:
    void OpenSample();
    int Row(QmListBox *list, const QString &text) const;
    void Select(QmListBox *list, const QString &text);
    QAction *Item(const char *name) const { return w_->findChild<QAction *>(QLatin1String(name)); }
    QMenu *Menu(const char *name) const { return w_->findChild<QMenu *>(QLatin1String(name)); }
    QString LastMessage() const {
        return messages_.shown.empty() ? QString() : messages_.shown.back().text;
    }
    void PressOn(QWidget *w, Qt::MouseButton button, QPoint local);

    RecordingMessages messages_;
    RecordingMessages stray_;
    AppState app_;
    QTemporaryDir home_;
    FrmViewFunction *w_ = nullptr;
    QString saveTo_;
    QStringList saveQueue_;
    int saveFilter_ = -1; // the filter the stand-in save dialog answers as chosen
    std::vector<FileDialogSettings> saveSettings_;
    std::vector<FileDialogSettings> openSettings_;
    std::optional<QString> openAnswer_;
    std::optional<QString> folderAnswer_;
    std::vector<FontChoice> fontPresets_;
    std::optional<FontChoice> fontAnswer_;
    int ended_ = 0;
};

void MainWindowTest::initTestCase() {
    // The window position store goes to a folder of our own.
    QVERIFY(home_.isValid());
    setenv("XDG_CONFIG_HOME", home_.path().toUtf8().constData(), 1);
    // The work folder the Excel engine exports into, as the start-up makes it.
    sys::PrepareWorkFolder(sys::ProgramFolder());
    // The window is given messages_; anything shown process-wide lands in stray_.
    com::SetMessageService(&stray_);
}

void MainWindowTest::init() {
    UseRealEngine();
    messages_.shown.clear();
    messages_.answer = com::msg::kOk;
    saveTo_.clear();
    saveQueue_.clear();
    saveFilter_ = -1;
    messages_.answer = com::msg::kOk;
    saveSettings_.clear();
    openSettings_.clear();
    openAnswer_.reset();
    folderAnswer_.reset();
    fontPresets_.clear();
    fontAnswer_.reset();
    ended_ = 0;

    w_ = new FrmViewFunction(app_, messages_);
    WindowDialogs d;
    d.openFile = [this](QWidget *, const FileDialogSettings &s) {
        openSettings_.push_back(s);
        return openAnswer_;
    };
    d.saveFile = [this](QWidget *, const FileDialogSettings &s) -> std::optional<QString> {
        s.chosenFilter = saveFilter_;
        saveSettings_.push_back(s);
        if (!saveQueue_.empty()) { // answers of one dialog after another; "" cancels
            const QString next = saveQueue_.takeFirst();
            if (next.isEmpty()) return std::nullopt;
            return next;
        }
        if (saveTo_.isEmpty()) return std::nullopt;
        return saveTo_;
    };
    d.chooseFolder = [this](QWidget *, const QString &) { return folderAnswer_; };
    d.chooseFont = [this](QWidget *, const FontChoice &preset) {
        fontPresets_.push_back(preset);
        return fontAnswer_;
    };
    w_->SetDialogs(d);
    w_->SetEndProgram([this] { ++ended_; });
    w_->Load();
    w_->resize(900, 600);
    w_->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_));
}

void MainWindowTest::cleanup() {
    w_->hide(); // hidden: closing asks nothing
    delete w_;
    w_ = nullptr;
    // Every message of the window and its projects went to the service it was given.
    for (const Message &m : stray_.shown)
        qWarning() << "shown process-wide:" << m.text;
    QVERIFY(stray_.shown.empty());
}

void MainWindowTest::OpenSample() {
    // Relative module entries resolve against the current folder, which the open
    // dialog and the start-up set to the project's folder.
    QDir::setCurrent(kData + QStringLiteral("/browse"));
    w_->AutoFile(FromQString(kData + QStringLiteral("/browse/project.vbp")));
    QCOMPARE(w_->lstFileList()->count(), 3);
}

int MainWindowTest::Row(QmListBox *list, const QString &text) const {
    return list->Lines().indexOf(text);
}

void MainWindowTest::Select(QmListBox *list, const QString &text) {
    const int row = Row(list, text);
    QVERIFY2(row >= 0, qPrintable(text));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(row).center());
}

void MainWindowTest::PressOn(QWidget *w, Qt::MouseButton button, QPoint local) {
    QMouseEvent press(QEvent::MouseButtonPress, local, w->mapToGlobal(local), button, button, {});
    QApplication::sendEvent(w, &press);
}

void MainWindowTest::menuBarHasTheDesignedMenus() {
    struct Expected {
        const char *menu;
        QStringList captions; // "-" is a separator
    };
    const Expected menus[] = {
        {"mnuFile",
         {"開く(&O)...", "フォルダーを開く...", "ｴｸｽﾎﾟｰﾄ(&E)...",
          "すべてのモジュールをエクスポート...", "比較...", "比較を閉じる", "-", "印刷(&P)...",
          "印刷プレビュー(&V)...", "-", "終了(&X)"}},
        {"mnuEdit",
         {"ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ(&C)", "コピー(&O)", "-", "検索(&F)...", "次を検索(&N)", "前を検索(&V)",
          "プロジェクト内を検索(&S)...", "プロシージャへ移動(&G)...", "プロシージャの絞り込み(&L)",
          "-", "次の変更", "前の変更", "-", "定義へ移動(&D)", "戻る(&B)", "進む(&A)",
          "参照の検索(&R)", "呼び出し階層(&H)"}},
        {"mnuView",
         {"常に手前に表示(&M)",
          "ﾀｽｸﾊﾞｰに格納(&T)",
          "ﾌｧｲﾙ名",
          "文字コード(&C)",
          "すべての VBA モジュール",
          "ｽﾃｰﾀｽ ﾊﾞｰ(&S)",
          "前回の状態を復元(&R)",
          "-",
          "ﾌｫﾝﾄ(&F)...",
          "-",
          "行番号(&L)",
          "構文の色分け(&C)",
          "等幅フォント(&W)",
          "プロシージャの種類の印(&K)",
          "メトリクスの列(&N)",
          "差分を並べて表示",
          "モジュール全体を表示(&O)",
          "グループをツリーで表示(&G)",
          "-",
          "未使用のプロシージャ(&U)",
          "メトリクス(&E)",
          "呼び出しグラフ(&P)"}},
        {"mnuViewFileName", {"ﾌｧｲﾙ名のみ表示", "ﾌﾙﾊﾟｽ名を表示"}},
        {"mnuHelp", {"目次(&C)", "ﾄﾋﾟｯｸの検索(&F)", "-", "ﾊﾞｰｼﾞｮﾝ情報(&A)..."}},
        {"mnuFilePopup",
         {"ｸﾘｱ(&C)", "ﾌｧｲﾙに出力(&E)...", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ(&B)", "-", "ﾌｫﾝﾄ(&F)..."}},
        {"mnuFunctionListPopup",
         {"ｸﾘｱ(&C)", "ﾌｧｲﾙに出力(&E)...", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ(&B)", "-", "ﾌｫﾝﾄ(&F)..."}},
        {"mnuFunctionContentsPopup",
         {"ｸﾘｱ(&C)", "ﾌｧｲﾙに出力(&E)...", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ(&B)", "-", "ﾌｫﾝﾄ(&F)..."}},
    };
    for (const Expected &e : menus) {
        QMenu *m = Menu(e.menu);
        QVERIFY2(m, e.menu);
        QStringList captions;
        for (QAction *a : m->actions())
            if (a->isVisible()) // the recent files' separator shows only with files
                captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QCOMPARE(captions, e.captions);
    }
    QStringList bar;
    for (QAction *a : w_->menuBar()->actions())
        bar << a->text();
    QCOMPARE(bar, QStringList({"ﾌｧｲﾙ(&F)", "編集(&E)", "表示(&V)", "ﾍﾙﾌﾟ(&H)"}));
    QCOMPARE(w_->windowTitle(), QStringLiteral("Quill Map Ver 0.40"));
    QVERIFY(w_->windowIcon().availableSizes().contains(QSize(16, 16)));
    QVERIFY(w_->windowIcon().availableSizes().contains(QSize(32, 32)));
    for (std::u16string_view key :
         {u"open", u"save", u"print", u"bold", u"italic", u"underline", u"strikethrou"})
        QVERIFY(!w_->fonts().ToolButton(key)->icon().isNull());
    // The splitters carry their own pointers (icons 115 and 116), not a stock shape.
    QCOMPARE(w_->picSplit1()->cursor().shape(), Qt::BitmapCursor);
    QCOMPARE(w_->picSplit2()->cursor().shape(), Qt::BitmapCursor);
    QVERIFY(Item("mnuViewFileName_FileNameOnly")->isChecked());
    QVERIFY(!Item("mnuViewFileName_FullPath")->isChecked());
}

void MainWindowTest::browsingListsSortedLinesWithTheirEnginePositions() {
    OpenSample();
    QmListBox *files = w_->lstFileList();
    // Project order a.bas, c.bas, b.bas; the list sorts, each line keeps its code's position.
    QCOMPARE(files->Lines(), QStringList({"a.bas", "b.bas", "c.bas"}));
    QCOMPARE(files->ItemData(0), 1);
    QCOMPARE(files->ItemData(1), 3);
    QCOMPARE(files->ItemData(2), 2);
    QCOMPARE(files->ListIndex(), -1);

    Select(files, QStringLiteral("b.bas"));
    QCOMPARE(w_->State().fileIdx, 1);
    QmListBox *procs = w_->lstFunctionList();
    // The third code's procedures, each line tied to its record's position.
    const com::Ref<com::Object> code =
        com::Get(w_->State().project, "Codes", {com::Variant(3)}).ToObject();
    const int32_t n = com::Get(code, "ProceduresCount").ToLong();
    QCOMPARE(procs->count(), n);
    QVERIFY(procs->Lines().contains(QStringLiteral("Beta")));
    QVERIFY(procs->Lines().contains(QStringLiteral("(General)")));
    for (int row = 0; row < procs->count(); ++row) {
        const com::Ref<com::Object> rec =
            com::Get(code, "Procedures", {com::Variant(procs->ItemData(row))}).ToObject();
        QCOMPARE(ToQString(com::Get(rec, "Name").ToText()), procs->Text(row));
    }
    QStringList sorted = procs->Lines();
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QCOMPARE(procs->Lines(), sorted);

    Select(procs, QStringLiteral("Beta"));
    const QString text = ToQString(w_->State().paneText);
    QVERIFY(text.startsWith(QStringLiteral("Private Function Beta")));
    QVERIFY(text.contains(QStringLiteral("Beta = x * 2\r\n")));
    QVERIFY(w_->txtFunction()->toPlainText().contains(QStringLiteral("Beta = x * 2")));
    QVERIFY(w_->txtFunction()->isReadOnly());

    // The line whose procedures are listed: clicking it again reads nothing again.
    Select(files, QStringLiteral("b.bas"));
    QCOMPARE(procs->count(), n);
    QCOMPARE(ToQString(w_->State().paneText), text);

    // A click below the last line or a Ctrl+click on the marked line leaves both
    // lines marked, as the text pane still shows their procedure.
    for (QmListBox *list : {files, procs}) {
        const int row = list->ListIndex();
        const QPoint below(10, list->RowRect(list->count() - 1).bottom() + 20);
        QVERIFY(list->viewport()->rect().contains(below));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(list->ListIndex(), row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          list->RowRect(row).center());
        QCOMPARE(list->ListIndex(), row);
    }
    QCOMPARE(ToQString(w_->State().paneText), text);

    // Another file empties the procedure's text.
    Select(files, QStringLiteral("a.bas"));
    QVERIFY(procs->Lines().contains(QStringLiteral("Alpha")));
    QVERIFY(w_->State().paneText.empty());

    // A second project empties all three panes and replaces the first.
    const com::Ref<com::Object> first = w_->State().project;
    w_->AutoFile(FromQString(kData + QStringLiteral("/browse/missing.vbp")));
    QVERIFY(w_->State().project != first);
    QCOMPARE(files->count(), 0);
    QCOMPARE(procs->count(), 0);
    QVERIFY(LastMessage().startsWith(QStringLiteral("プロジェクトファイルが指定されていません。")));
    QVERIFY(
        LastMessage().contains(QStringLiteral("browse/missing.vbp' というファイルはありません")));
    // Each display mode asks the project again, and the project says so again.
    messages_.shown.clear();
    Item("mnuViewFileName_FullPath")->trigger();
    Item("mnuViewFileName_FileNameOnly")->trigger();
    QCOMPARE(messages_.shown.size(), size_t{2});
    QCOMPARE(files->count(), 0);
}

// A group lists every member's codes under the member's name; what cannot be
// read is greyed with the reason; procedure lines carry their kind.
void MainWindowTest::groupsKindMarksAndUnreadFiles() {
    auto role = [](QmListBox *list, const QString &line, int r) {
        return list->model()->index(static_cast<int>(list->Lines().indexOf(line)), 0).data(r);
    };
    QmListBox *files = w_->lstFileList();
    QmListBox *procs = w_->lstFunctionList();
    w_->AutoFile(FromQString(QStringLiteral(QM_SOURCE_DIR "/tests/data/engine_vb/vb6/Group.vbg")));
    QCOMPARE(files->count(), 8 + 2 + 1);
    for (const char *line : {"[App.vbp] modUtil.bas", "[Meter.vbp] ctlMeter.ctl",
                             "[Meter.vbp] ctlGauge.ctl", "[App.vbp] dsrLegacy.dsr"}) {
        QVERIFY2(files->Lines().contains(QString::fromUtf8(line)), line);
        QVERIFY(!role(files, QString::fromUtf8(line), Qt::ToolTipRole).isValid());
    }
    const QString gone = QStringLiteral("[Gone.vbp]");
    QVERIFY(role(files, gone, Qt::ToolTipRole).toString().contains("Gone/Gone.vbp"));
    QVERIFY(role(files, gone, Qt::ForegroundRole).isValid());
    Select(files, gone);
    QCOMPARE(procs->count(), 0);
    QVERIFY(role(files, gone, Qt::ToolTipRole).toString().contains("Gone/Gone.vbp"));

    // A Get and a Let of one name are two lines told apart by their kind.
    Select(files, QStringLiteral("[App.vbp] modUtil.bas"));
    QStringList kinds;
    for (int row = 0; row < procs->count(); ++row) {
        const QModelIndex at = procs->model()->index(row, 0);
        QCOMPARE(at.data(Qt::DecorationRole).isValid(), procs->Text(row) != "(General)");
        if (procs->Text(row) == QStringLiteral("件数"))
            kinds << at.data(Qt::ToolTipRole).toString();
    }
    QCOMPARE(kinds, QStringList({"Property Get", "Property Let"}));
    // Turned off, the list is as it always looked: names alone.
    QAction *marks = Item("mnuKindMarks");
    QVERIFY(marks->isChecked());
    marks->trigger();
    QVERIFY(procs->count() > 0);
    for (int row = 0; row < procs->count(); ++row) {
        const QModelIndex at = procs->model()->index(row, 0);
        QVERIFY(!at.data(Qt::DecorationRole).isValid() && !at.data(Qt::ToolTipRole).isValid());
    }
    marks->trigger();

    // A designer in binary form is greyed once its read failed, with the error.
    Select(files, QStringLiteral("[App.vbp] dsrLegacy.dsr"));
    QCOMPARE(procs->count(), 0);
    QVERIFY(role(files, QStringLiteral("[App.vbp] dsrLegacy.dsr"), Qt::ToolTipRole)
                .toString()
                .contains(QStringLiteral("321")));

    // A module of a plain project whose file is gone.
    QTemporaryDir dir;
    WriteFile(dir.filePath("p.vbp"), "Module=A; a.bas\r\nModule=G; gone.bas\r\n");
    WriteFile(dir.filePath("a.bas"), "Private Static Sub A()\r\nEnd Sub\r\n");
    QDir::setCurrent(dir.path());
    w_->AutoFile(FromQString(dir.filePath("p.vbp")));
    QCOMPARE(files->Lines(), QStringList({"a.bas", "gone.bas"}));
    QVERIFY(!role(files, QStringLiteral("a.bas"), Qt::ToolTipRole).isValid());
    QVERIFY(role(files, QStringLiteral("gone.bas"), Qt::ToolTipRole)
                .toString()
                .endsWith(QStringLiteral("/gone.bas")));
    Select(files, QStringLiteral("a.bas"));
    QCOMPARE(role(procs, QStringLiteral("A"), Qt::ToolTipRole).toString(),
             QStringLiteral("Private Static Sub"));
}

// Many modules: the list is filled at once and the gone ones greyed when the files
// are answered; a project opened before that answer keeps none of it, and a module whose
// read failed first keeps that reason.
void MainWindowTest::missingFilesOfALargeProjectGreyAsTheyAreAnswered() {
    QmListBox *files = w_->lstFileList();
    auto tip = [&](const QString &line) {
        return files->model()->index(files->Lines().indexOf(line), 0).data(Qt::ToolTipRole);
    };
    auto grey = [&](const QString &line) {
        return files->model()->index(files->Lines().indexOf(line), 0).data(Qt::ForegroundRole);
    };
    // The same modules in two folders, three of them gone from the first.
    QTemporaryDir dir, whole;
    std::string vbp;
    const QStringList gone = {"m007.bas", "m150.bas", "m299.bas"};
    for (int i = 0; i < 300; ++i) {
        const QString name = QStringLiteral("m%1.bas").arg(i, 3, 10, QLatin1Char('0'));
        vbp += "Module=M" + std::to_string(i) + "; " + name.toStdString() + "\r\n";
        if (!gone.contains(name)) WriteFile(dir.filePath(name), "Sub A()\r\nEnd Sub\r\n");
        WriteFile(whole.filePath(name), "Sub A()\r\nEnd Sub\r\n");
    }
    WriteFile(dir.filePath("p.vbp"), vbp);
    WriteFile(whole.filePath("p.vbp"), vbp);
    const com::Text project = FromQString(dir.filePath("p.vbp"));

    // The whole one opened before the first one's answer: the answer is dropped.
    QDir::setCurrent(dir.path());
    w_->AutoFile(project);
    QDir::setCurrent(whole.path());
    w_->AutoFile(FromQString(whole.filePath("p.vbp")));
    QTRY_VERIFY(!w_->browse().CheckingFiles());
    QTest::qWait(20);
    for (int row = 0; row < files->count(); ++row)
        QVERIFY(!files->model()->index(row, 0).data(Qt::ForegroundRole).isValid());

    QDir::setCurrent(dir.path());

    w_->AutoFile(project);
    QCOMPARE(files->count(), 300);
    QTRY_VERIFY(!w_->browse().CheckingFiles());
    for (const QString &line : files->Lines()) {
        QCOMPARE(grey(line).isValid(), gone.contains(line));
        if (gone.contains(line))
            QVERIFY(tip(line).toString().endsWith(QStringLiteral("/") + line));
        else
            QVERIFY(!tip(line).isValid());
    }

    // Chosen before the answer: its read names the file as missing, and that stays.
    w_->AutoFile(project);
    Select(files, QStringLiteral("m150.bas"));
    const QString read = tip(QStringLiteral("m150.bas")).toString();
    QVERIFY(read.contains(QStringLiteral("m150.bas' というファイルはありません")));
    QTRY_VERIFY(!w_->browse().CheckingFiles());
    QCOMPARE(tip(QStringLiteral("m150.bas")).toString(), read);
    QVERIFY(grey(QStringLiteral("m007.bas")).isValid());
}

void MainWindowTest::displayModesAndClearCommands() {
    // No project yet: the display-mode items move the check marks and nothing else.
    Item("mnuViewFileName_FullPath")->trigger();
    QVERIFY(Item("mnuViewFileName_FullPath")->isChecked());
    QVERIFY(!Item("mnuViewFileName_FileNameOnly")->isChecked());
    QCOMPARE(w_->lstFileList()->count(), 0);
    Item("mnuViewFileName_FileNameOnly")->trigger();

    OpenSample();
    Select(w_->lstFileList(), QStringLiteral("b.bas"));
    Select(w_->lstFunctionList(), QStringLiteral("Zeta"));
    const com::Text zeta = w_->State().paneText;
    QVERIFY(!zeta.empty());

    // The lines take the other words; the chosen module and procedure stay chosen.
    Item("mnuViewFileName_FullPath")->trigger();
    QCOMPARE(w_->State().nameMode, 1);
    const QString folder = kData + QStringLiteral("/browse/");
    QCOMPARE(w_->lstFileList()->Lines(),
             QStringList({folder + "a.bas", folder + "b.bas", folder + "c.bas"}));
    QCOMPARE(w_->lstFileList()->Text(w_->lstFileList()->ListIndex()), folder + "b.bas");
    QCOMPARE(w_->lstFunctionList()->Text(w_->lstFunctionList()->ListIndex()),
             QStringLiteral("Zeta"));
    QVERIFY(w_->State().paneText == zeta);
    // Choosing the checked item again still lists anew, the choice kept.
    const int procCount = w_->lstFunctionList()->count();
    Item("mnuViewFileName_FullPath")->trigger();
    QVERIFY(Item("mnuViewFileName_FullPath")->isChecked());
    QCOMPARE(w_->lstFunctionList()->count(), procCount);
    Item("mnuViewFileName_FileNameOnly")->trigger();
    QCOMPARE(w_->lstFileList()->Lines(), QStringList({"a.bas", "b.bas", "c.bas"}));
    QCOMPARE(w_->lstFileList()->Text(w_->lstFileList()->ListIndex()), QStringLiteral("b.bas"));
    QVERIFY(w_->State().paneText == zeta);

    // Text pane clear: the procedure selection goes, the procedures stay.
    Select(w_->lstFileList(), QStringLiteral("b.bas"));
    Select(w_->lstFunctionList(), QStringLiteral("Zeta"));
    const int procs = w_->lstFunctionList()->count();
    Item("mnuFunctionContentsClear")->trigger();
    QCOMPARE(w_->State().procIdx, -1);
    QCOMPARE(w_->lstFunctionList()->ListIndex(), -1);
    QCOMPARE(w_->lstFunctionList()->count(), procs);
    QVERIFY(w_->State().paneText.empty());

    // Procedure list clear: file selection removed, lines kept; the same line lists again.
    Item("mnuFunctionListClear")->trigger();
    QCOMPARE(w_->State().fileIdx, -1);
    QCOMPARE(w_->lstFileList()->ListIndex(), -1);
    QCOMPARE(w_->lstFileList()->count(), 3);
    QCOMPARE(w_->lstFunctionList()->count(), 0);
    Select(w_->lstFileList(), QStringLiteral("b.bas"));
    QCOMPARE(w_->lstFunctionList()->count(), procs);

    // File list clear: all empty, the project stays open and a display mode lists it again.
    Item("mnuFileListClear")->trigger();
    QCOMPARE(w_->lstFileList()->count(), 0);
    QCOMPARE(w_->lstFunctionList()->count(), 0);
    QVERIFY(w_->State().project);
    Item("mnuViewFileName_FileNameOnly")->trigger();
    QCOMPARE(w_->lstFileList()->count(), 3);
}

void MainWindowTest::excelWorkbookShowsSheetNamesOrExportedFiles() {
    const QString book = QStringLiteral(QM_SHARED_DIR "/corpus/xls/nonascii-module-name.xls");
    if (!QFile::exists(book)) QSKIP("the shared corpus is not here");
    w_->AutoFile(FromQString(book));
    const com::Ref<com::Object> project = w_->State().project;
    QCOMPARE(com::Get(project, "PrjType").ToLong(), 2);
    const int32_t n = com::Get(project, "CodesCount").ToLong();
    QVERIFY(n > 0);
    QStringList names, files;
    for (int32_t i = 1; i <= n; ++i) {
        const auto code = com::Get(project, "Codes", {com::Variant(i)}).ToObject();
        names << ToQString(com::Get(code, "Name").ToText());
        files << ToQString(com::Get(code, "FileName").ToText());
    }
    auto sorted = [](QStringList l) {
        std::stable_sort(l.begin(), l.end(), QmListBox::Before);
        return l;
    };
    QCOMPARE(w_->lstFileList()->Lines(), sorted(names)); // the module sheets' names
    Item("mnuViewFileName_FullPath")->trigger();
    QCOMPARE(w_->lstFileList()->Lines(), sorted(files)); // the exported module files
    Item("mnuViewFileName_FileNameOnly")->trigger();
    Select(w_->lstFileList(), sorted(names).first());
    QVERIFY(w_->lstFunctionList()->count() > 0);
}

void MainWindowTest::menuItemsAreEnabledWhenTheirMenuOpens() {
    auto open = [this](const char *menu) { emit Menu(menu)->aboutToShow(); };
    auto enabled = [this](const char *item) { return Item(item)->isEnabled(); };

    for (const char *m : {"mnuFile", "mnuEdit", "mnuView"})
        open(m);
    QVERIFY(!enabled("mnuExport"));
    QVERIFY(!enabled("mnuPrint"));
    QVERIFY(!enabled("mnuCopyToClipboard"));
    QVERIFY(!enabled("mnuFont"));
    QVERIFY(enabled("mnuFileOpen"));
    QVERIFY(enabled("mnuExitSystem"));

    OpenSample();
    for (const char *m : {"mnuFile", "mnuEdit", "mnuView"})
        open(m);
    QVERIFY(enabled("mnuExport"));
    QVERIFY(!enabled("mnuPrint")); // the text pane is still empty
    QVERIFY(enabled("mnuCopyToClipboard"));
    QVERIFY(enabled("mnuFont"));

    // An empty procedure list still opens its pop-up; only its font item is enabled.
    open("mnuFunctionListPopup");
    QVERIFY(!enabled("mnuFunctionListClear"));
    QVERIFY(!enabled("mnuFunctionListUpToFile"));
    QVERIFY(!enabled("mnuFunctionListUpToClipBoard"));
    QVERIFY(enabled("mnuFunctionListFontPopup"));
    open("mnuFilePopup");
    QVERIFY(enabled("mnuFileListClear") && enabled("mnuFileListUpToFile") &&
            enabled("mnuFileListUpToClipBoard"));
    open("mnuFunctionContentsPopup");
    QVERIFY(!enabled("mnuFunctionContentsClear"));
    QVERIFY(enabled("mnuFunctionContentsFontPopup"));

    Select(w_->lstFileList(), QStringLiteral("b.bas"));
    Select(w_->lstFunctionList(), QStringLiteral("Beta"));
    open("mnuFile");
    open("mnuFunctionListPopup");
    open("mnuFunctionContentsPopup");
    QVERIFY(enabled("mnuPrint"));
    QVERIFY(enabled("mnuFunctionListClear"));
    QVERIFY(enabled("mnuFunctionContentsUpToFile"));
}

void MainWindowTest::errorsWhileFillingTheLists_data() {
    QTest::addColumn<QString>("projectLines");
    QTest::addColumn<QStringList>("fileLines");
    QTest::addColumn<QString>("message"); // "" when none is shown

    const QString modules =
        QStringLiteral("Module=ModA; a.bas\r\nModule=ModC; c.bas\r\nModule=ModB; b.bas\r\n");
    QTest::newRow("object not set ends quietly") << modules + "FakeRaise=2,91\r\n"
                                                 << QStringList{"a.bas"} << QString();
    QTest::newRow("other error reaches the user")
        << modules + "FakeRaise=2,5\r\n"
        << QStringList{"a.bas"}
        << QStringLiteral("実行時エラー '5':\n\nわざと起こしたエラーです。\n\n(FakePrj!Codes)");
    QTest::newRow("count beyond the codes")
        << modules + "FakeCount=4\r\n"
        << QStringList{"a.bas", "b.bas", "c.bas"}
        << QStringLiteral(
               "実行時エラー '9':\n\nインデックスが有効範囲にありません。\n\n(FakePrj!Codes)");
}

void MainWindowTest::errorsWhileFillingTheLists() {
    QFETCH(QString, projectLines);
    QFETCH(QStringList, fileLines);
    QFETCH(QString, message);
    UseFakeEngine();
    QTemporaryDir dir;
    for (const char *m : {"a.bas", "b.bas", "c.bas"})
        QFile::copy(kData + "/browse/" + m, dir.filePath(m));
    WriteFile(dir.filePath("p.vbp"), projectLines.toStdString());

    // AutoFile passes the error out; the display-mode command shows it.
    QDir::setCurrent(dir.path());
    try {
        w_->AutoFile(FromQString(dir.filePath("p.vbp")));
        QVERIFY(message.isEmpty());
    } catch (const com::Error &e) {
        QVERIFY(!message.isEmpty());
        QVERIFY(message.startsWith(QStringLiteral("実行時エラー '%1'").arg(e.number())));
    }
    messages_.shown.clear();
    Item("mnuViewFileName_FileNameOnly")->trigger();
    QCOMPARE(w_->lstFileList()->Lines(), fileLines);
    QCOMPARE(LastMessage(), message);
    if (!message.isEmpty()) QCOMPARE(messages_.shown.back().caption, QStringLiteral("Quill Map"));

    // A module that cannot be read leaves its procedure list empty, silently.
    QFile::remove(dir.filePath("a.bas"));
    messages_.shown.clear();
    Select(w_->lstFileList(), QStringLiteral("a.bas"));
    QCOMPARE(w_->lstFunctionList()->count(), 0);
    QVERIFY(messages_.shown.empty());
    QDir::setCurrent(QStringLiteral(QM_SOURCE_DIR));
}

void MainWindowTest::openDialogSettingsCancelAndFolder() {
    const QString before = QDir::currentPath();
    w_->RunCommand(Cmd::FileOpen); // cancelled
    QCOMPARE(openSettings_.size(), size_t{1});
    const FileDialogSettings &s = openSettings_.front();
    QCOMPARE(
        s.filters,
        QStringList(
            {"すべての対応ファイル (*.vbp *.mak *.vbg *.xls *.xla *.xlt *.xlsm *.xlam "
             "*.xltm *.xlsb *.doc *.dot *.docm *.dotm *.ppt *.pot *.pps *.ppa *.pptm *.potm "
             "*.ppsm *.ppam *.vsdm *.vstm *.vssm *.bin *.otm)",
             "マクロを含む Office ファイル (*.xls *.xla *.xlt *.xlsm *.xlam *.xltm *.xlsb *.doc "
             "*.dot *.docm *.dotm *.ppt *.pot *.pps *.ppa *.pptm *.potm *.ppsm *.ppam *.vsdm "
             "*.vstm *.vssm *.bin *.otm)",
             "Visual Basic 4.0～6.0 ﾌﾟﾛｼﾞｪｸﾄ (*.vbp)", "Visual Basic 2.0 ﾌﾟﾛｼﾞｪｸﾄ (*.mak)",
             "Visual Basic ﾌﾟﾛｼﾞｪｸﾄ ｸﾞﾙｰﾌﾟ (*.vbg)", "Microsoft Excel ﾌﾞｯｸ (*.xls *.xla *.xlt)",
             "Microsoft Excel ﾏｸﾛ有効ﾌﾞｯｸ (*.xlsm *.xlam *.xltm *.xlsb)",
             "Microsoft Word 文書 (*.doc *.dot *.docm *.dotm)",
             "Microsoft PowerPoint ﾌﾟﾚｾﾞﾝﾃｰｼｮﾝ (*.ppt *.pot *.pps *.ppa *.pptm *.potm *.ppsm "
             "*.ppam)",
             "Microsoft Visio 図面 (*.vsdm *.vstm *.vssm)",
             "VBA ﾌﾟﾛｼﾞｪｸﾄ (vbaProject.bin, VbaProject.OTM) (*.bin *.otm)",
             "すべてのファイル (*)"}));
    QCOMPARE(s.filterIndex, 0);
    QCOMPARE(s.title, QStringLiteral("ファイルを開く"));
    // An initial name would hide what the first filter shows.
    QVERIFY(s.initialName.isEmpty());
    QVERIFY(!w_->State().project);
    QCOMPARE(QDir::currentPath(), before);

    // The toolbar's open button runs the same dialog; a choice opens the file and
    // makes its folder the current one.
    openAnswer_ = kData + QStringLiteral("/browse/project.vbp");
    w_->fonts().tbrFile_ButtonClick(u"OPEN");
    QCOMPARE(openSettings_.size(), size_t{2});
    QCOMPARE(w_->lstFileList()->count(), 3);
    QCOMPARE(QDir::currentPath(), QDir(kData + QStringLiteral("/browse")).canonicalPath());
    QDir::setCurrent(before);
}

void MainWindowTest::exportWritesAnsiTextWithOneMoreLineEnd() {
    OpenSample();
    QTemporaryDir dir;
    saveTo_ = dir.filePath("out.txt");
    messages_.answer = com::msg::kYes; // each export replaces the one before

    w_->RunCommand(Cmd::FileListToFile);
    QCOMPARE(ReadAll(saveTo_), std::string("a.bas\r\nb.bas\r\nc.bas\r\n\r\n"));
    const FileDialogSettings &s = saveSettings_.back();
    QCOMPARE(s.filters, QStringList({"テキストファイル (*.txt)", "テキストファイル UTF-8 (*.txt)",
                                     "すべてのファイル (*.*)"}));
    QCOMPARE(s.filterIndex, 0);
    QCOMPARE(s.title, QStringLiteral("関数をファイルにエクスポート"));
    QCOMPARE(s.initialName, QStringLiteral("project.txt")); // the project's name

    Select(w_->lstFileList(), QStringLiteral("b.bas"));
    w_->RunCommand(Cmd::ProcListToFile);
    std::string expected = "b.bas\r\n";
    for (const QString &line : w_->lstFunctionList()->Lines())
        expected += "    " + line.toStdString() + "\r\n";
    QCOMPARE(ReadAll(saveTo_), expected + "\r\n");

    // The text pane in the ANSI code page; a selection alone when there is one.
    Select(w_->lstFunctionList(), QStringLiteral("Zeta"));
    w_->RunCommand(Cmd::TextToFile);
    const std::string whole = ReadAll(saveTo_);
    QCOMPARE(whole, sys::EncodeAnsi(w_->State().paneText) + "\r\n");
    QVERIFY(whole.find("' \x93\xfa\x96\x7b\x8c\xea\r\n") !=
            std::string::npos); // 日本語 in Shift-JIS
    QTextCursor c = w_->txtFunction()->textCursor();
    c.movePosition(QTextCursor::Start);
    c.movePosition(QTextCursor::Down, QTextCursor::KeepAnchor, 2);
    w_->txtFunction()->setTextCursor(c);
    w_->RunCommand(Cmd::TextToFile);
    const std::string firstTwo = whole.substr(0, whole.find("\r\n", whole.find("\r\n") + 2) + 2);
    QCOMPARE(ReadAll(saveTo_), firstTwo + "\r\n");
    w_->RunCommand(Cmd::TextToClip);
    QCOMPARE(QApplication::clipboard()->text(),
             ToQString(ClipboardText(sys::DecodeAnsi(firstTwo))));

    // Cancelled: nothing written. A file that cannot be written: a message, nothing else lost.
    QFile::remove(saveTo_);
    saveTo_.clear();
    w_->RunCommand(Cmd::FileListToFile);
    QVERIFY(!QFile::exists(dir.filePath("out.txt")));
    QVERIFY(messages_.shown.empty() || !LastMessage().contains(QStringLiteral("書き込めません")));
    saveTo_ = dir.filePath("no/such/folder/out.txt");
    w_->RunCommand(Cmd::FileListToFile);
    QVERIFY(LastMessage().startsWith(QStringLiteral("ファイルに書き込めませんでした。")));
    QVERIFY(LastMessage().contains(QStringLiteral("out.txt")));
    QCOMPARE(w_->lstFileList()->count(), 3);
}

void MainWindowTest::exportAllModulesAsksBeforeReplacing() {
    OpenSample();
    QTemporaryDir dir;
    const QString out = dir.filePath("modules");
    QVERIFY(QDir().mkpath(out));
    w_->RunCommand(Cmd::ExportAllModules); // no folder chosen: nothing happens
    QVERIFY(messages_.shown.empty());

    folderAnswer_ = out;
    w_->RunCommand(Cmd::ExportAllModules);
    // Each module under its own VB name, its code after the name.
    const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 3);
    const std::string first = ReadAll(out + "/" + files[0]);
    QVERIFY2(first.starts_with("Attribute VB_Name = \"") && first.find("Sub ") != std::string::npos,
             first.c_str());
    QVERIFY2(LastMessage().startsWith(QStringLiteral("3 個のファイル")), qPrintable(LastMessage()));

    // Files already there: asked first; "No" keeps them, "Yes" replaces them.
    for (const QString &f : files)
        QFile::resize(out + "/" + f, 0);
    messages_.shown.clear();
    messages_.answer = com::msg::kNo;
    w_->RunCommand(Cmd::ExportAllModules);
    QCOMPARE(messages_.shown.size(), size_t{2});
    QVERIFY(messages_.shown[0].text.contains(QStringLiteral("上書きしますか")));
    QVERIFY2(messages_.shown[1].text.startsWith(QStringLiteral("0 個のファイル")),
             qPrintable(messages_.shown[1].text));
    QCOMPARE(QFileInfo(out + "/" + files[0]).size(), 0);
    messages_.shown.clear();
    messages_.answer = com::msg::kYes;
    w_->RunCommand(Cmd::ExportAllModules);
    QCOMPARE(ReadAll(out + "/" + files[0]), first);
    QVERIFY2(LastMessage().startsWith(QStringLiteral("3 個のファイル")), qPrintable(LastMessage()));
    QDir::setCurrent(QStringLiteral(QM_SOURCE_DIR));
}

void MainWindowTest::allComponentsRereadsTheWorkbookAndIsRemembered() {
    QTemporaryDir dir;
    test::Workbook wb;
    test::VbaModule cls = test::StandardModule(u"Customer", u"Public Name As String\r\n");
    cls.kind = test::ModuleKind::Class;
    wb.modules = {test::StandardModule(u"Main", u"Sub Go()\r\nEnd Sub\r\n"), cls};
    const QString book = dir.filePath("Book.xlsm");
    test::WriteBytes(book.toStdString(), test::BuildPackage(wb, test::PackageKind::Xlsm));

    QVERIFY(!Item("mnuViewAllComponents")->isChecked()); // standard modules only, as before
    w_->AutoFile(FromQString(book));
    QCOMPARE(w_->lstFileList()->Lines(), QStringList({"Main"}));
    Item("mnuViewAllComponents")->trigger();
    QCOMPARE(w_->lstFileList()->Lines(), QStringList({"Customer", "Main"}));
    Item("mnuViewAllComponents")->trigger();
    QCOMPARE(w_->lstFileList()->Lines(), QStringList({"Main"}));
    Item("mnuViewAllComponents")->trigger();

    // The next window starts with the choice the user left.
    cleanup();
    init();
    QVERIFY(Item("mnuViewAllComponents")->isChecked());
    w_->AutoFile(FromQString(book));
    QCOMPARE(w_->lstFileList()->count(), 2);
    Item("mnuViewAllComponents")->trigger();
    QVERIFY(messages_.shown.empty());
}

void MainWindowTest::currentPaneCommandsFollowTheCurrentPane() {
    OpenSample();
    QTemporaryDir dir;
    saveTo_ = dir.filePath("current.txt");
    QApplication::clipboard()->setText(QStringLiteral("kept"));

    // No pane current: export and copy do nothing.
    w_->picFrame_Click();
    QCOMPARE(w_->State().activePane, Pane::None);
    w_->RunCommand(Cmd::Export);
    w_->RunCommand(Cmd::CopyToClipboard);
    QVERIFY(saveSettings_.empty());
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));

    // The procedure list current and empty: export does nothing although the menu allows it.
    w_->lstFunctionList()->setFocus();
    QCOMPARE(w_->State().activePane, Pane::ProcList);
    w_->RunCommand(Cmd::Export);
    QVERIFY(saveSettings_.empty());

    w_->lstFileList()->setFocus();
    QCOMPARE(w_->State().activePane, Pane::FileList);
    w_->RunCommand(Cmd::CopyToClipboard);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a.bas\nb.bas\nc.bas\n"));
    w_->fonts().tbrFile_ButtonClick(u"save"); // the toolbar's save is the File menu's export
    QCOMPARE(ReadAll(saveTo_), std::string("a.bas\r\nb.bas\r\nc.bas\r\n\r\n"));

    // After a click on a splitter the menus act on no pane; the pop-up commands still work.
    w_->picSplit1_Click();
    QCOMPARE(w_->State().activePane, Pane::None);
    QApplication::clipboard()->setText(QStringLiteral("kept"));
    w_->RunCommand(Cmd::CopyToClipboard);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("kept"));
    w_->RunCommand(Cmd::FileListToClip);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("a.bas\nb.bas\nc.bas\n"));
}

void MainWindowTest::fontsFollowTheCurrentPane() {
    QComboBox *names = w_->fonts().cboFontName(), *sizes = w_->fonts().cboFontSize();
    QAction *bold = w_->fonts().ToolButton(u"bold");
    // At load no pane is current and the font tools are off; "open" never is.
    QVERIFY(!names->isEnabled());
    QVERIFY(!bold->isEnabled() && !w_->fonts().ToolButton(u"save")->isEnabled());
    QVERIFY(w_->fonts().ToolButton(u"open")->isEnabled());
    QCOMPARE(sizes->count(), 15);
    QCOMPARE(sizes->itemText(0), QStringLiteral("8"));
    QCOMPARE(sizes->itemText(14), QStringLiteral("72"));
    QVERIFY(names->count() > 0);
    // "ＭＳ Ｐゴシック" is searched for; where it is missing, every pane remembers the
    // installed gothic that stands in for it, which is what the panes show.
    const QString wanted = QFontDatabase::hasFamily(QStringLiteral("ＭＳ Ｐゴシック"))
                               ? QStringLiteral("ＭＳ Ｐゴシック")
                               : QFontInfo(DesignFont(9)).family();
    int expectedName = 0;
    for (int i = 0; i < names->count(); ++i)
        if (names->itemText(i).compare(wanted, Qt::CaseInsensitive) == 0) {
            expectedName = i;
            break;
        }
    QVERIFY(expectedName > 0 || names->itemText(0) == wanted);
    QCOMPARE(w_->State().fontMemory.For(Pane::Text)->name, expectedName);

    // An empty pane that receives the focus leaves the tools off and the boxes blank.
    w_->lstFileList()->setFocus();
    QCOMPARE(w_->State().activePane, Pane::FileList);
    QVERIFY(!names->isEnabled());
    QCOMPARE(names->currentIndex(), -1);

    OpenSample();
    w_->lstFunctionList()->setFocus();
    w_->lstFileList()->setFocus();
    QVERIFY(names->isEnabled() && bold->isEnabled());
    QCOMPARE(names->currentIndex(), expectedName);
    // The boxes show the pane's real font: the design face at 9 points.
    QCOMPARE(sizes->currentText(), QStringLiteral("9"));

    // Bold on the file list, through its helper: the font and the measured width change.
    const int16_t widthBefore = w_->State().fileList.MaxWidth();
    bold->trigger();
    QVERIFY(w_->lstFileList()->font().bold());
    QVERIFY(!w_->lstFunctionList()->font().bold());
    QVERIFY(w_->State().fileList.MaxWidth() >= widthBefore);
    bold->trigger();
    QVERIFY(!w_->lstFileList()->font().bold());
    w_->fonts().ToolButton(u"underline")->trigger();
    QVERIFY(w_->lstFileList()->font().underline());

    // "14" for the text pane; the file list shows its own positions; back again shows "14".
    Select(w_->lstFileList(), QStringLiteral("b.bas"));
    Select(w_->lstFunctionList(), QStringLiteral("Beta"));
    w_->txtFunction()->setFocus();
    QCOMPARE(w_->State().activePane, Pane::Text);
    QVERIFY(!w_->fonts().ToolButton(u"underline")->isChecked());
    sizes->setCurrentIndex(sizes->findText(QStringLiteral("14")));
    w_->fonts().cboFontSize_Click();
    QCOMPARE(w_->txtFunction()->font().pointSizeF(), 14.0);
    QVERIFY(w_->lstFileList()->font().pointSizeF() != 14.0);
    w_->lstFileList()->setFocus();
    QCOMPARE(sizes->currentText(), QStringLiteral("9"));
    QVERIFY(w_->fonts().ToolButton(u"underline")->isChecked());
    w_->txtFunction()->setFocus();
    QCOMPARE(sizes->currentText(), QStringLiteral("14"));

    // A name from the box goes to the current pane only.
    const int pick = names->count() - 1;
    names->setCurrentIndex(pick);
    w_->fonts().cboFontName_Click();
    QCOMPARE(w_->txtFunction()->font().family(), names->itemText(pick));
    QCOMPARE(w_->State().fontMemory.For(Pane::Text)->name, pick);
    QCOMPARE(w_->State().fontMemory.For(Pane::FileList)->name, expectedName);

    // Tabbing to a font box keeps the text pane current; a splitter click turns the tools off.
    names->setFocus();
    QCOMPARE(w_->State().activePane, Pane::Text);
    w_->picSplit2_Click();
    QCOMPARE(w_->State().activePane, Pane::None);
    QVERIFY(!names->isEnabled() && !w_->fonts().ToolButton(u"print")->isEnabled());
}

void MainWindowTest::fontDialogPresetCancelAndChoice() {
    OpenSample();
    Select(w_->lstFileList(), QStringLiteral("b.bas"));
    w_->txtFunction()->setFocus();

    // Cancelled: the dialog started from the pane's font, and nothing changed.
    QFont f = w_->lstFunctionList()->font();
    f.setItalic(true);
    w_->lstFunctionList()->setFont(f);
    const QFont before = w_->lstFunctionList()->font();
    w_->RunCommand(Cmd::ProcListFont);
    QCOMPARE(fontPresets_.size(), size_t{1});
    QVERIFY(fontPresets_.back().italic);
    QCOMPARE(fontPresets_.back().size, static_cast<float>(before.pointSizeF()));
    QCOMPARE(w_->lstFunctionList()->font(), before);

    // Chosen from the procedure list's pop-up while the text pane is current: that list only.
    FontChoice choice;
    choice.name = QStringLiteral("DejaVu Sans");
    choice.size = 16;
    choice.bold = true;
    choice.underline = true;
    choice.color = QColor(0x80, 0, 0);
    fontAnswer_ = choice;
    const QFont textBefore = w_->txtFunction()->font();
    w_->RunCommand(Cmd::ProcListFont);
    const QFont after = w_->lstFunctionList()->font();
    QCOMPARE(after.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(after.pointSizeF(), 16.0);
    QVERIFY(after.bold() && !after.italic() && after.underline() && !after.strikeOut());
    QCOMPARE(w_->lstFunctionList()->palette().color(QPalette::Text), QColor(0x80, 0, 0));
    QCOMPARE(w_->txtFunction()->font(), textBefore);
    QCOMPARE(w_->State().activePane, Pane::Text);
    // The boxes keep the remembered positions, not the dialog's font.
    QCOMPARE(w_->State().fontMemory.For(Pane::ProcList)->size, 2);

    // View, Font acts on the current pane.
    w_->RunCommand(Cmd::Font);
    QCOMPARE(fontPresets_.size(), size_t{3});
    QCOMPARE(w_->txtFunction()->font().family(), QStringLiteral("DejaVu Sans"));
}

void MainWindowTest::fontChooserKeepsThePresetAndOffersEveryStyle() {
    // The real chooser, driven while it runs. A family with a single face is the
    // common case for Japanese fonts: bold and italic must still be offered.
    QString oneFace;
    for (const QString &family : QFontDatabase::families())
        if (QFontDatabase::styles(family).size() == 1) {
            oneFace = family;
            break;
        }
    if (oneFace.isEmpty()) oneFace = QFontDatabase::families().value(0);
    QVERIFY(!oneFace.isEmpty());
    const auto choose = [](const FontChoice &preset, std::function<void(QDialog *)> act) {
        bool acted = false;
        QTimer::singleShot(0, [&] {
            auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!d) return;
            acted = true;
            act(d);
        });
        // Should the dialog ignore what it was told, it is closed so the test goes on.
        QTimer::singleShot(5000, [] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) d->reject();
        });
        auto answer = WindowDialogs::Standard().chooseFont(nullptr, preset);
        return acted ? answer : std::nullopt;
    };
    FontChoice preset;
    preset.name = oneFace;
    preset.size = 14;
    preset.bold = true;
    preset.italic = true;
    preset.strikethrough = true;
    preset.color = QColor(0x80, 0, 0);

    // Enter takes the preset as it stands: nothing is dropped on the way.
    int styleRow = -1;
    std::optional<FontChoice> got = choose(preset, [&](QDialog *d) {
        styleRow = d->findChild<QListWidget *>(QStringLiteral("lstFontStyle"))->currentRow();
        QTest::keyClick(d, Qt::Key_Return);
    });
    QVERIFY(got);
    QCOMPARE(styleRow, 3);
    QCOMPARE(got->name, oneFace);
    QCOMPARE(got->size, 14.0f);
    QVERIFY(got->bold && got->italic && got->strikethrough && !got->underline);
    QCOMPARE(got->color, QColor(0x80, 0, 0));

    // Each of the four styles, and a typed size.
    struct Row {
        int style;
        bool bold, italic;
    };
    for (const Row r : {Row{0, false, false}, Row{1, false, true}, Row{2, true, false}}) {
        got = choose(preset, [&](QDialog *d) {
            auto *styles = d->findChild<QListWidget *>(QStringLiteral("lstFontStyle"));
            QCOMPARE(styles->count(), 4);
            styles->setCurrentRow(r.style);
            auto *size = d->findChild<QLineEdit *>(QStringLiteral("txtFontSize"));
            size->selectAll();
            QTest::keyClicks(size, QStringLiteral("11"));
            QTest::keyClick(d, Qt::Key_Return);
        });
        QVERIFY(got);
        QCOMPARE(got->bold, r.bold);
        QCOMPARE(got->italic, r.italic);
        QCOMPARE(got->size, 11.0f);
    }

    // A name typed in part stands for the installed family the list found for it.
    got = choose(preset, [&](QDialog *d) {
        auto *name = d->findChild<QLineEdit *>(QStringLiteral("txtFontName"));
        name->selectAll();
        QTest::keyClicks(name, oneFace.left(3).toLower());
        QTest::keyClick(d, Qt::Key_Return);
    });
    QVERIFY(got);
    QVERIFY2(QFontDatabase::families().contains(got->name), qPrintable(got->name));
    QVERIFY(got->name.startsWith(oneFace.left(3), Qt::CaseInsensitive));

    // Escape is a cancel, told apart from a choice.
    bool shown = false;
    got = choose(preset, [&](QDialog *d) {
        shown = true;
        QTest::keyClick(d, Qt::Key_Escape);
    });
    QVERIFY(shown);
    QVERIFY(!got);
}

void MainWindowTest::splittersByDropKeysAndClicks() {
    const double tpp = w_->State().twipsPerPixelX;
    auto frameW = [&] { return PixelsToTwips(w_->picFrame()->width(), tpp); };
    auto frameH = [&] {
        return PixelsToTwips(w_->picFrame()->height(), w_->State().twipsPerPixelY);
    };
    auto expected = [&] {
        return ComputeLayout(w_->State().split1Pos, w_->State().split2Pos, frameW(), frameH(),
                             PixelsToTwips(5, tpp), PixelsToTwips(5, w_->State().twipsPerPixelY));
    };
    QCOMPARE(w_->State().split1Pos, int16_t{40});
    QCOMPARE(w_->State().split2Pos, int16_t{50});
    QCOMPARE(w_->picSplit1()->width(), 5);
    QCOMPARE(w_->picSplit2()->height(), 5);
    PaneLayout l = expected();
    QCOMPARE(w_->lstFileList()->width(), TwipsToPixels(l.listW, tpp));
    QCOMPARE(w_->txtFunction()->x(), TwipsToPixels(l.textLeft, tpp));

    // The vertical bar dropped on the text pane at X = 0: 100 x textLeft / W, rounded.
    const int16_t dropped = static_cast<int16_t>(RoundHalfEven(100.0 * l.textLeft / frameW()));
    w_->DragDrop(w_->txtFunction(), w_->picSplit1(), 0, 0);
    QCOMPARE(w_->State().split1Pos, dropped);
    l = expected();
    QCOMPARE(w_->lstFileList()->width(), TwipsToPixels(l.listW, tpp));

    // The same with the mouse: press on the bar, move, release over the file list.
    QWidget *bar = w_->picSplit2();
    const QPoint start(bar->width() / 2, 2);
    PressOn(bar, Qt::LeftButton, start);
    const QPoint over = w_->lstFileList()->mapToGlobal(QPoint(10, w_->lstFileList()->height() / 2));
    QMouseEvent move(QEvent::MouseMove, bar->mapFromGlobal(over), over, Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(bar, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, bar->mapFromGlobal(over), over, Qt::LeftButton,
                        Qt::NoButton, {});
    QApplication::sendEvent(bar, &release);
    QVERIFY(w_->State().split2Pos < 50 && w_->State().split2Pos > 0);
    QCOMPARE(w_->lstFunctionList()->y(),
             TwipsToPixels(expected().procTop, w_->State().twipsPerPixelY));

    // Alt+arrows move a bar by 2; the pane they reach does nothing with them.
    OpenSample();
    w_->lstFileList()->setFocus();
    w_->lstFileList()->SetListIndex(0);
    const int16_t s1 = w_->State().split1Pos;
    QTest::keyClick(w_->lstFileList(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(w_->State().split1Pos, static_cast<int16_t>(s1 + 2));
    QTest::keyClick(w_->lstFileList(), Qt::Key_Left, Qt::AltModifier);
    QTest::keyClick(w_->lstFileList(), Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(w_->State().split1Pos, static_cast<int16_t>(s1 - 2));
    const int16_t s2 = w_->State().split2Pos;
    QTest::keyClick(w_->lstFileList(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(w_->State().split2Pos, static_cast<int16_t>(s2 + 2));
    QCOMPARE(w_->lstFileList()->ListIndex(), 0);      // the list keeps its line
    QTest::keyClick(w_->lstFileList(), Qt::Key_Down); // without Alt: the list moves on, no bar
    QCOMPARE(w_->State().split2Pos, static_cast<int16_t>(s2 + 2));
    QCOMPARE(w_->lstFileList()->currentRow(), 1);
    // The text pane keeps its place.
    Select(w_->lstFileList(), QStringLiteral("b.bas"));
    Select(w_->lstFunctionList(), QStringLiteral("Beta"));
    w_->txtFunction()->setFocus();
    const int caret = w_->txtFunction()->textCursor().position();
    QTest::keyClick(w_->txtFunction(), Qt::Key_Down, Qt::AltModifier);
    QTest::keyClick(w_->txtFunction(), Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(w_->State().split2Pos, static_cast<int16_t>(s2 + 4));
    QCOMPARE(w_->txtFunction()->textCursor().position(), caret);
    QCOMPARE(ToQString(w_->State().paneText).left(20), QStringLiteral("Private Function Bet"));
    w_->lstFileList()->setFocus();
    for (int i = 0; i < 60; ++i)
        w_->KeyDown(key::kRight, key::kAltMask);
    QCOMPARE(w_->State().split1Pos, int16_t{100});
    QCOMPARE(w_->txtFunction()->width(), 0);

    // A press and release on a bar without moving is a click: no pane is current.
    QCOMPARE(w_->State().activePane, Pane::FileList);
    bar = w_->picSplit2();
    PressOn(bar, Qt::LeftButton, QPoint(bar->width() / 2, 2));
    QMouseEvent up(QEvent::MouseButtonRelease, QPoint(bar->width() / 2, 2),
                   bar->mapToGlobal(QPoint(bar->width() / 2, 2)), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(bar, &up);
    QCOMPARE(w_->State().activePane, Pane::None);
}

void MainWindowTest::textPanePopupComesBeforeTheFocus() {
    OpenSample();
    Select(w_->lstFileList(), QStringLiteral("b.bas"));
    Select(w_->lstFunctionList(), QStringLiteral("Beta"));
    QCOMPARE(w_->State().activePane, Pane::ProcList);
    bool menuUp = false, focusedWhileUp = true;
    QTimer::singleShot(50, this, [&] {
        QWidget *popup = QApplication::activePopupWidget();
        menuUp = popup == w_->Menu(MenuId::TextPopup);
        focusedWhileUp = w_->State().activePane == Pane::Text;
        if (popup) popup->close();
    });
    QTest::mousePress(w_->txtFunction()->viewport(), Qt::RightButton, {}, QPoint(20, 10));
    QVERIFY(menuUp);
    QVERIFY(!focusedWhileUp);
    QCOMPARE(w_->State().activePane, Pane::Text);
    QVERIFY(w_->txtFunction()->hasFocus());
}

void MainWindowTest::listPopupsLeaveTheSelection() {
    OpenSample();
    Select(w_->lstFileList(), QStringLiteral("b.bas"));
    QWidget *menu = nullptr;
    QTimer::singleShot(50, this, [&] {
        menu = QApplication::activePopupWidget();
        if (menu) menu->close();
    });
    QTest::mousePress(
        w_->lstFileList()->viewport(), Qt::RightButton, {},
        w_->lstFileList()->RowRect(Row(w_->lstFileList(), QStringLiteral("c.bas"))).center());
    QCOMPARE(menu, static_cast<QWidget *>(w_->Menu(MenuId::FilePopup)));
    QCOMPARE(w_->lstFileList()->ListIndex(), Row(w_->lstFileList(), QStringLiteral("b.bas")));
}

void MainWindowTest::closingAsksWhileVisibleAndSavesThePosition() {
    OpenSample();
    w_->move(120, 80);
    w_->resize(700, 500);
    messages_.answer = com::msg::kNo;
    QVERIFY(!w_->close());
    QCOMPARE(LastMessage(), QStringLiteral("終了します。よろしいですか?"));
    QCOMPARE(messages_.shown.back().style, com::msg::kYesNo | com::msg::kQuestion);
    QCOMPARE(messages_.shown.back().caption, QStringLiteral("Quill Map"));
    QVERIFY(w_->isVisible());
    QCOMPARE(ended_, 0);
    QCOMPARE(w_->lstFileList()->count(), 3);

    messages_.answer = com::msg::kYes;
    QVERIFY(w_->close());
    QCOMPARE(ended_, 1);

    // The next window comes up where this one was.
    FrmViewFunction next(app_, messages_);
    next.Load();
    QCOMPARE(next.size(), QSize(700, 500));
    QCOMPARE(next.pos(), w_->pos());

    // Hidden (put away behind the tray icon): no question, the position is still saved.
    messages_.shown.clear();
    next.SetEndProgram([this] { ++ended_; });
    QVERIFY(next.close());
    QVERIFY(messages_.shown.empty());
    QCOMPARE(ended_, 2);

    // Saved on a screen that is not there any more: the design place, the size kept.
    // Partly on the screen: left where it was.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint design(TwipsToPixels(1416, next.State().twipsPerPixelX), // the design place
                        TwipsToPixels(1428, next.State().twipsPerPixelY));
    for (const QPoint saved : {screen.bottomRight() + QPoint(4000, 4000), QPoint(-5000, 10)}) {
        next.move(saved);
        QVERIFY(next.close());
        FrmViewFunction lost(app_, messages_);
        lost.Load();
        QCOMPARE(lost.pos(), design);
        QCOMPARE(lost.size(), QSize(700, 500));
    }
    const QPoint partly = screen.bottomRight() - QPoint(200, 100);
    next.move(partly);
    QVERIFY(next.close());
    FrmViewFunction edge(app_, messages_);
    edge.Load();
    QCOMPARE(edge.pos(), partly);
}

void MainWindowTest::maximisedWindowKeepsItsNormalPlaceOverRestarts() {
    // Opened maximised, shown and closed, again and again: the normal place the
    // next start restores is the one stored, not moved by the frame each time.
    const QString store = home_.path() + QStringLiteral("/quillmap/registry.ini");
    QDir(home_.path()).mkpath(QStringLiteral("quillmap"));
    WriteFile(store, "SOFTWARE\\ZRN\\Quill Map\\WindowState=2\n"
                     "SOFTWARE\\ZRN\\Quill Map\\Form Position=1500 1500 9000 6000\n");
    QRect first;
    for (int start = 0; start < 3; ++start) {
        FrmViewFunction w(app_, messages_);
        w.SetEndProgram([] {});
        w.Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTRY_VERIFY(w.isMaximized());
        messages_.answer = com::msg::kYes;
        QVERIFY(w.close());
        FrmViewFunction next(app_, messages_);
        next.Load();
        QVERIFY(next.isMaximized());
        next.showNormal();
        const QRect normal(next.pos(), next.size());
        if (start == 0) first = normal;
        QCOMPARE(normal, first);
        QCOMPARE(normal.size(), QSize(TwipsToPixels(9000, next.State().twipsPerPixelX),
                                      TwipsToPixels(6000, next.State().twipsPerPixelY)));
        next.hide();
    }
    QCOMPARE(first.topLeft(), QPoint(TwipsToPixels(1500, w_->State().twipsPerPixelX),
                                     TwipsToPixels(1500, w_->State().twipsPerPixelY)));
    QFile::remove(store);
}

void MainWindowTest::storedBoundsBeyondTheIntegerRange() {
    // A stored size past 2^31 twips opens as large as one just below it, never
    // at the minimum (as a wrapped-around conversion would give).
    auto opened = [&](const char *position) {
        QDir(home_.path()).mkpath(QStringLiteral("quillmap"));
        WriteFile(home_.path() + QStringLiteral("/quillmap/registry.ini"),
                  std::string("SOFTWARE\\ZRN\\Quill Map\\Form Position=") + position + "\n");
        FrmViewFunction w(app_, messages_);
        w.Load();
        return QRect(w.pos(), w.size());
    };
    const QRect below = opened("1416 1428 2000000000 2000000000");
    const QRect beyond = opened("1416 1428 3000000000 3e30");
    QCOMPARE(beyond.size(), below.size());
    // Either is held to the desktop's size.
    QRect desktop;
    for (const QScreen *screen : QGuiApplication::screens())
        desktop |= screen->geometry();
    QCOMPARE(below.size(), desktop.size());
    const QRect negative = opened("1416 1428 -3000000000 -3e30");
    QCOMPARE(negative.size(), opened("1416 1428 -2000000000 -2000000000").size());
    // A place past the range is off every screen: the design place.
    const QRect far = opened("3e9 -3e9 9348 6624");
    QCOMPARE(far.topLeft(), QPoint(TwipsToPixels(1416, w_->State().twipsPerPixelX),
                                   TwipsToPixels(1428, w_->State().twipsPerPixelY)));
    QFile::remove(home_.path() + QStringLiteral("/quillmap/registry.ini"));
}

void MainWindowTest::messageBoxesBelongOverTheWindow() {
    // Shown but not (yet) activated, as at start-up before the window manager
    // has given it the focus: a message still belongs over the main window.
    QApplication::setActiveWindow(nullptr);
    QVERIFY(!QApplication::activeWindow());
    QCOMPARE(MessageOwner(), w_);
    w_->hide();
    QCOMPARE(MessageOwner(), nullptr);
}

// Walks the command table: each row's item sits in its menu and starts that row; a
// second click while it runs starts it again only where the row has no guard; the
// hourglass shows exactly for the rows that ask for it and is gone afterwards.
void MainWindowTest::everyCommandHasItsGuardAndHourglass() {
    size_t index = 0;
    for (const CommandRow &row : FrmViewFunction::CommandTable()) {
        const QString name = QString::fromLatin1(row.name.data(), qsizetype(row.name.size()));
        QCOMPARE(static_cast<size_t>(row.id), index++); // the table is indexed by id
        QAction *item = w_->CommandAction(row.id);
        QVERIFY2(item && item->objectName() == name, qPrintable(name));
        QVERIFY2(w_->Menu(row.menu)->actions().contains(item), qPrintable(name));
        QCOMPARE(Item(qPrintable(name)), item);
        item->setEnabled(true);
        int entered = 0;
        bool hourglass = false;
        w_->SetCommandProbe([&](Cmd id) {
            if (id == row.id && ++entered == 1) {
                hourglass = QApplication::overrideCursor() != nullptr;
                item->trigger(); // clicked again while it runs
            }
            return false; // the handler itself is left out
        });
        item->trigger();
        w_->SetCommandProbe(nullptr);
        QVERIFY2(entered == (row.guarded ? 1 : 2), qPrintable(name));
        QVERIFY2(hourglass == row.hourglass, qPrintable(name));
        QVERIFY2(!QApplication::overrideCursor(), qPrintable(name));
    }
}

// With nothing open, every command with an enabled-when rule is disabled as its menu
// opens; with a project, a selected file and its procedure text, every one is enabled.
void MainWindowTest::emptyPanesDisableTheCommandsThatNeedThem() {
    auto openEveryMenu = [&] {
        for (const MenuRow &m : FrmViewFunction::MenuTable())
            Q_EMIT w_->Menu(m.id)->aboutToShow();
    };
    openEveryMenu();
    for (const CommandRow &row : FrmViewFunction::CommandTable())
        QVERIFY2(w_->CommandAction(row.id)->isEnabled() == (row.enabledWhen == EnabledWhen::Always),
                 row.name.data());
    OpenSample();
    Select(w_->lstFileList(), QStringLiteral("a.bas"));
    Select(w_->lstFunctionList(), QStringLiteral("Alpha"));
    QVERIFY(!w_->State().paneText.empty());
    openEveryMenu();
    for (const CommandRow &row : FrmViewFunction::CommandTable())
        QVERIFY2(w_->CommandAction(row.id)->isEnabled(), row.name.data());
}

void MainWindowTest::projectsTakeTheWindowsRunModeAndMessages() {
    // "/" has an empty title: the empty-title error, plain or detailed by the run mode
    // the start-up left in the window's state.
    const std::pair<int32_t, int32_t> modes[] = {{0, com::kUserErrorBase + 513},
                                                 {1, com::kUserErrorBase + 514}};
    for (const auto &[mode, number] : modes) {
        app_.runMode = mode;
        try {
            w_->AutoFile(u"/");
            QFAIL("no error");
        } catch (const com::Error &e) {
            QCOMPARE(e.number(), number);
        }
    }
    app_.runMode = 0;

    // The project's own message goes to the window's service, whatever the process has.
    com::SetMessageService(nullptr);
    messages_.shown.clear();
    w_->AutoFile(FromQString(kData + QStringLiteral("/browse/missing.vbp")));
    com::SetMessageService(&stray_);
    QVERIFY(LastMessage().startsWith(QStringLiteral("プロジェクトファイルが指定されていません。")));
    QVERIFY(
        LastMessage().contains(QStringLiteral("browse/missing.vbp' というファイルはありません")));

    // No name at all, as a bare "/f:" gives: the same message, no error, an empty window.
    for (const char16_t *name : {u"", u"   "}) {
        messages_.shown.clear();
        try {
            w_->AutoFile(name);
        } catch (const com::Error &e) {
            QFAIL(qPrintable(ToQString(e.description())));
        }
        QCOMPARE(LastMessage(), QStringLiteral("プロジェクトファイルが指定されていません。"));
        QCOMPARE(w_->lstFileList()->count(), 0);
    }
}

void MainWindowTest::windowNeverShrinksBelowItsMinimum() {
    w_->resize(40, 40);
    QTest::qWait(10);
    QVERIFY(PixelsToTwips(w_->width(), w_->State().twipsPerPixelX) >= kMinWindowTwips);
    QVERIFY(PixelsToTwips(w_->height(), w_->State().twipsPerPixelY) >= kMinWindowTwips);
}

void MainWindowTest::hourglassOnlyOverTheDefaultPointer() {
    OpenSample();
    // From the default pointer: back to the default when the click is done.
    QVERIFY(!QApplication::overrideCursor());
    Select(w_->lstFileList(), QStringLiteral("b.bas"));
    QVERIFY(!QApplication::overrideCursor());

    // A pointer set by an outer command is left as it was.
    QApplication::setOverrideCursor(Qt::CrossCursor);
    Select(w_->lstFileList(), QStringLiteral("a.bas"));
    w_->RunCommand(Cmd::CopyToClipboard);
    QVERIFY(QApplication::overrideCursor());
    QCOMPARE(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
    QApplication::restoreOverrideCursor();
    QVERIFY(!QApplication::overrideCursor());
}

void MainWindowTest::listScrollsAsFarAsItsWidestLine() {
    OpenSample();
    QmListBox *list = w_->lstFileList();
    const double tpp = w_->State().twipsPerPixelX;
    // Short lines: the extent is the widest line plus the margin, inside the pane.
    QCOMPARE(list->HorizontalExtent(), TwipsToPixels(w_->State().fileList.MaxWidth(), tpp));
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
    // A line wider than the pane makes the list scroll exactly that far.
    QTemporaryDir dir;
    const QString wide = WriteProject(dir, "Wide.vbp", QString(100, QLatin1Char('W')) + ".bas",
                                      "Sub A()\r\nEnd Sub\r\n");
    QDir::setCurrent(dir.path());
    w_->AutoFile(FromQString(wide));
    QCOMPARE(list->count(), 1);
    const int extent = TwipsToPixels(w_->State().fileList.MaxWidth(), tpp);
    QCOMPARE(list->HorizontalExtent(), extent);
    QVERIFY(extent > list->viewport()->width());
    QCOMPARE(list->horizontalScrollBar()->maximum(), extent - list->viewport()->width());
    // Emptied: no horizontal scrolling at all.
    w_->RunCommand(Cmd::FileListClear);
    QCOMPARE(list->HorizontalExtent(), 0);
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
}

void MainWindowTest::narrowWindowsAndPanesKeepTheirScrollBars_data() {
    QTest::addColumn<QString>("project");
    QTest::newRow("thirty modules") << kData + QStringLiteral("/many_modules/project.vbp");
    QTest::newRow("bundled sample") << QStringLiteral(QM_SOURCE_DIR "/examples/sample/Stock.vbp");
    QTest::newRow("workbook of many modules")
        << QStringLiteral(QM_SHARED_DIR "/corpus/xls/many-modules.xls");
}

void MainWindowTest::narrowWindowsAndPanesKeepTheirScrollBars() {
    QFETCH(QString, project);
    if (!QFile::exists(project)) QSKIP("the shared corpus is not here");
    QDir::setCurrent(QFileInfo(project).path());
    w_->AutoFile(FromQString(project));
    QVERIFY(w_->lstFileList()->count() > 0);
    w_->lstFileList()->setFocus();
    Select(w_->lstFileList(), w_->lstFileList()->Text(0));

    // Once the events are handled, a list scrolls sideways exactly as far as its
    // extent reaches past what it shows, and shows its bar exactly then.
    auto settled = [&](const QString &step) {
        QTest::qWait(1);
        for (QmListBox *list : {w_->lstFileList(), w_->lstFunctionList()}) {
            const QScrollBar *bar = list->horizontalScrollBar();
            const int beyond = std::max(0, list->HorizontalExtent() - list->viewport()->width());
            if (bar->maximum() != beyond || bar->isVisible() != (beyond > 0))
                return step + QStringLiteral(": %1 scrolls %2 of %3, bar %4")
                                  .arg(list->objectName())
                                  .arg(bar->maximum())
                                  .arg(beyond)
                                  .arg(bar->isVisible() ? "shown" : "hidden");
        }
        return QString();
    };
    for (int width = 300; width <= 760; width += 7) {
        for (int height : {300, 350, 420}) {
            w_->resize(width, height);
            const QString fault = settled(QStringLiteral("%1x%2").arg(width).arg(height));
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }
    w_->resize(560, 420);
    for (int key : {key::kLeft, key::kRight}) {
        for (int i = 0; i < 50; ++i) {
            w_->KeyDown(key, key::kAltMask);
            const QString fault =
                settled(QStringLiteral("splitter at %1").arg(w_->State().split1Pos));
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
    }
}

void MainWindowTest::exportAsksBeforeWritingWhatTheCodePageLacks() {
    QTemporaryDir dir;
    const QString project = WriteProject(dir, "U.vbp", "u.bas",
                                         "Sub A\xC3\xB1"
                                         "adir()\r\n' caf\xC3\xA9\r\nEnd Sub\r\n");
    QDir::setCurrent(dir.path());
    w_->AutoFile(FromQString(project));
    Select(w_->lstFileList(), QStringLiteral("u.bas"));
    Select(w_->lstFunctionList(), QString::fromUtf8("A\xC3\xB1"
                                                    "adir"));
    const std::string utf8 = "Sub A\xC3\xB1"
                             "adir()\r\n' caf\xC3\xA9\r\nEnd Sub\r\n\r\n";
    saveTo_ = QDir(dir.path()).filePath("out.txt");
    struct Case {
        int filter, answer;
        bool asked, written;
        std::string bytes;
    } cases[] = {
        {0, com::msg::kCancel, true, false, {}}, // nothing written
        {0, com::msg::kYes, true, true, utf8},   // UTF-8 offered and taken
        {0, com::msg::kNo, true, true,
         "Sub A?adir()\r\n' caf?\r\nEnd Sub\r\n\r\n"}, // told, kept ANSI
        {1, com::msg::kOk, false, true, utf8},         // UTF-8 chosen in the dialog
        {2, com::msg::kYes, true, true, utf8},         // "all files" writes ANSI, so it asks too
    };
    for (const Case &c : cases) {
        QFile::remove(saveTo_);
        messages_.shown.clear();
        saveFilter_ = c.filter;
        messages_.answer = c.answer;
        w_->RunCommand(Cmd::TextToFile);
        QCOMPARE(!messages_.shown.empty(), c.asked);
        if (c.asked) QVERIFY(LastMessage().contains(QStringLiteral("UTF-8")));
        QCOMPARE(QFileInfo::exists(saveTo_), c.written);
        if (c.written) QCOMPARE(ReadAll(saveTo_), c.bytes);
    }
    // Text the code page holds is written without a question.
    QFile::remove(saveTo_);
    messages_.shown.clear();
    saveFilter_ = 0;
    Select(w_->lstFileList(), QStringLiteral("u.bas"));
    w_->RunCommand(Cmd::FileListToFile);
    QVERIFY(messages_.shown.empty());
    QCOMPARE(ReadAll(saveTo_), std::string("u.bas\r\n\r\n"));
}

void MainWindowTest::exportSuggestsANameAndAsksBeforeReplacing() {
    QTemporaryDir dir;
    const QString project =
        WriteProject(dir, "Stock.vbp", "mod Stock.bas", "Sub Load()\r\nEnd Sub\r\n");
    QDir::setCurrent(dir.path());
    w_->AutoFile(FromQString(project));
    const QString source = dir.filePath("mod Stock.bas");
    const std::string sourceBytes = ReadAll(source);

    // The dialog suggests a name from what the pane shows.
    auto suggested = [&](Cmd command) {
        saveSettings_.clear();
        w_->RunCommand(command);
        return saveSettings_.empty() ? QString() : saveSettings_.front().initialName;
    };
    QCOMPARE(suggested(Cmd::FileListToFile), QStringLiteral("Stock.txt"));
    Select(w_->lstFileList(), QStringLiteral("mod Stock.bas"));
    QCOMPARE(suggested(Cmd::ProcListToFile), QStringLiteral("mod Stock.txt"));
    QCOMPARE(suggested(Cmd::TextToFile), QStringLiteral("mod Stock.txt"));
    Select(w_->lstFunctionList(), QStringLiteral("Load"));
    QCOMPARE(suggested(Cmd::TextToFile), QStringLiteral("mod Stock_Load.txt"));
    Item("mnuViewFileName_FullPath")->trigger(); // the line is then the whole path
    Select(w_->lstFileList(), source);
    QCOMPARE(suggested(Cmd::ProcListToFile), QStringLiteral("mod Stock.txt"));
    Item("mnuViewFileName_FileNameOnly")->trigger();
    Select(w_->lstFileList(), QStringLiteral("mod Stock.bas"));
    Select(w_->lstFunctionList(), QStringLiteral("Load"));

    // An existing file, here the project's own module: asked first, as the Windows
    // dialog did; "No" goes back to the dialog, which then offers that name.
    const QString fresh = dir.filePath("out.txt");
    struct Case {
        const char *what;
        QStringList answers;
        int reply;
        int asked;
        bool sourceReplaced;
        bool freshWritten;
    } cases[] = {
        {"no, then cancel", {source, ""}, com::msg::kNo, 1, false, false},
        {"no, then another name", {source, fresh}, com::msg::kNo, 1, false, true},
        {"a new name: no question", {fresh}, com::msg::kNo, 0, false, true},
        {"yes", {source}, com::msg::kYes, 1, true, false},
    };
    for (const Case &c : cases) {
        WriteFile(source, sourceBytes);
        QFile::remove(fresh);
        messages_.shown.clear();
        messages_.answer = c.reply;
        saveSettings_.clear();
        saveQueue_ = c.answers;
        w_->RunCommand(Cmd::TextToFile);
        QVERIFY2(saveQueue_.isEmpty(), c.what);
        QCOMPARE(int(messages_.shown.size()), c.asked);
        if (c.asked) {
            QCOMPARE(messages_.shown.front().text,
                     QStringLiteral("mod Stock.bas は既に存在します。\n上書きしますか?"));
            QCOMPARE(messages_.shown.front().caption,
                     QStringLiteral("関数をファイルにエクスポート"));
            QCOMPARE(messages_.shown.front().style, com::msg::kExclamation | com::msg::kYesNo);
        }
        if (c.answers.size() > 1) QCOMPARE(saveSettings_.back().initialName, source);
        QCOMPARE(ReadAll(source) != sourceBytes, c.sourceReplaced);
        QCOMPARE(QFileInfo::exists(fresh), c.freshWritten);
    }
}

void MainWindowTest::openedProjectsNameTheTitleAndJoinTheRecentFiles() {
    QTemporaryDir dir;
    const QString one = WriteProject(dir, "One.vbp", "a.bas", "Sub A()\r\nEnd Sub\r\n");
    const QString two = WriteProject(dir, "Two & more.vbp", "b.bas", "Sub B()\r\nEnd Sub\r\n");
    QDir::setCurrent(dir.path()); // module entries resolve there, as the open dialog leaves it
    w_->AutoFile(FromQString(one));
    QCOMPARE(w_->windowTitle(), QStringLiteral("Quill Map Ver 0.40 - One.vbp"));
    QCOMPARE(ToQString(w_->State().recentFiles.front()), one);
    // A file that cannot be opened names nothing and joins nothing.
    try {
        w_->AutoFile(FromQString(QDir(dir.path()).filePath("gone.vbp")));
    } catch (const com::Error &) {
        // whether the engine raises or says so in a message, the title and list are the point
    }
    QCOMPARE(w_->windowTitle(), QStringLiteral("Quill Map Ver 0.40"));
    QCOMPARE(ToQString(w_->State().recentFiles.front()), one);

    w_->AutoFile(FromQString(two));
    QCOMPARE(ToQString(w_->State().recentFiles.at(0)), two);
    QCOMPARE(ToQString(w_->State().recentFiles.at(1)), one);
    QAction *first = Item("mnuRecentFile1");
    QVERIFY(first && first->isVisible());
    QVERIFY(first->text().startsWith(QStringLiteral("&1 Two && more.vbp")));
    QVERIFY(Item("mnuRecentSeparator")->isVisible());
    // The list outlives the window.
    QCOMPARE(LoadRecentFiles().front(), FromQString(two));

    // Choosing an entry opens it; a missing one is taken off the list with a message.
    w_->desktop().OpenRecentFile(1);
    QCOMPARE(w_->windowTitle(), QStringLiteral("Quill Map Ver 0.40 - One.vbp"));
    QCOMPARE(ToQString(w_->State().recentFiles.front()), one);
    QFile::remove(two);
    messages_.shown.clear();
    w_->desktop().OpenRecentFile(1);
    QVERIFY(LastMessage().contains(two));
    QCOMPARE(ToQString(w_->State().recentFiles.front()), one);
    for (const com::Text &path : w_->State().recentFiles)
        QVERIFY(ToQString(path) != two);
    QCOMPARE(w_->windowTitle(), QStringLiteral("Quill Map Ver 0.40 - One.vbp")); // nothing opened
}

void MainWindowTest::droppedFilesAndTheCodePageMenuOpenProjects() {
    QTemporaryDir dir;
    const QString project = WriteProject(dir, "Drop.vbp", "w.bas",
                                         "Sub W()\r\n' se\xF1"
                                         "al\r\nEnd Sub\r\n");
    QDir::setCurrent(QDir::tempPath());
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(project)});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(w_, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(w_, &drop);
    QCOMPARE(w_->windowTitle(), QStringLiteral("Quill Map Ver 0.40 - Drop.vbp"));
    QCOMPARE(QDir::current().canonicalPath(), QDir(dir.path()).canonicalPath());
    // Text without a file is no drop.
    QMimeData words;
    words.setText(QStringLiteral("hello"));
    QDragEnterEvent refused(QPoint(50, 50), Qt::CopyAction, &words, Qt::LeftButton, {});
    refused.setAccepted(false);
    QApplication::sendEvent(w_, &refused);
    QVERIFY(!refused.isAccepted());

    // The code page menu reads the project again; the choice is remembered.
    Menu("mnuView")->aboutToShow();
    QVERIFY(Item("mnuCodePage_932")->isChecked());
    const com::Ref<com::Object> before = w_->State().project;
    Item("mnuCodePage_1252")->trigger();
    QCOMPARE(sys::AnsiCodePage(), 1252);
    QCOMPARE(StoredCodePage(), std::optional<int>(1252));
    QVERIFY(w_->State().project != before);
    Select(w_->lstFileList(), QStringLiteral("w.bas"));
    Select(w_->lstFunctionList(), QStringLiteral("W"));
    QVERIFY(ToQString(w_->State().paneText)
                .contains(QString::fromUtf8("se\xC3\xB1"
                                            "al")));
    Menu("mnuView")->aboutToShow();
    QVERIFY(Item("mnuCodePage_1252")->isChecked());
    QVERIFY(!Item("mnuCodePage_932")->isChecked());
    Item("mnuCodePage_932")->trigger();
    QCOMPARE(sys::AnsiCodePage(), 932);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
