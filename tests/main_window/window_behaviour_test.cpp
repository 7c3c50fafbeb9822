// The main window as a user meets it: opening what cannot be opened, the messages
// about files that are gone, the font tools, the name modes, the status bar, the
// docked search, the whole-module view, session memory, printing.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTreeView>
#include <QUrl>
#include <fstream>

#include "platform/com/class_ids.h"
#include "platform/com/message.h"
#include "platform/com/registry.h"
#include "platform/com/type_library.h"
#include "platform/system/folders.h"
#include "tests/00_support/xls_writer.h"
#include "viewer/code_view/code_view.h"
#include "viewer/main_window/code_browse.h"
#include "viewer/main_window/desktop_commands.h"
#include "viewer/main_window/fonts_toolbar.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/main_window/project_browse.h"
#include "viewer/main_window/status_line.h"
#include "viewer/qt_text.h"
#include "viewer/search/goto_box.h"
#include "viewer/search/search_window.h"

using namespace qm;
using namespace qm::viewer;

namespace {

const QString kData = QStringLiteral(QM_SOURCE_DIR "/tests/data/main_window");
const QString kCorpus = QStringLiteral(QM_SHARED_DIR "/corpus/xls");

struct Message {
    QString text;
    int style;
};

class RecordingMessages : public com::MessageService {
public:
    int Show(com::TextView text, com::TextView, int style) override {
        shown.push_back({ToQString(text), style});
        return com::msg::kOk;
    }
    std::vector<Message> shown;
};

void WriteFile(const QString &path, const std::string &bytes) {
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

} // namespace

class WindowBehaviourTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void aFileNoEngineReadsKeepsTheOpenProject();
    void missingFilesAreNamedAsMissing();
    void fontBoxesShowThePanesRealFont();
    void standardKeysAreShownAndWork();
    void gotoProcedureCountsTheMatches();
    void statusBarTellsWhatIsShown();
    void printingRendersPagesWithTheirHeader();
    void projectSearchIsDockedInTheListsOrder();
    void aWorkbookWithoutStandardModulesSaysWhereItsCodeIs();
    void theNextStartTakesUpTheLastSession();
    void toolbarImagesFollowADarkPalette();
    void theWholeModuleWithItsProceduresAsOutline();
    void otherScriptsTakeAProportionalFace();
    void groupsAndWorkbooksAsATree();

private:
    void OpenSample();
    void Select(QmListBox *list, const QString &text);
    QAction *Item(const char *name) const { return w_->findChild<QAction *>(QLatin1String(name)); }
    QString LastMessage() const {
        return messages_.shown.empty() ? QString() : messages_.shown.back().text;
    }

    QTemporaryDir home_;
    RecordingMessages messages_;
    RecordingMessages stray_;
    AppState app_;
    FrmViewFunction *w_ = nullptr;
    std::optional<QString> openAnswer_;
    std::optional<FontChoice> fontAnswer_;
    int opened_ = 0;
    QString printTo_; // the PDF the print dialog's stand-in chooses; empty: cancelled
    int previews_ = 0;
};

void WindowBehaviourTest::initTestCase() {
    QVERIFY(home_.isValid());
    setenv("XDG_CONFIG_HOME", home_.path().toUtf8().constData(), 1);
    sys::PrepareWorkFolder(sys::ProgramFolder());
    com::SetMessageService(&stray_);
    com::RegisterClass({std::string(com::clsid::kVBProject), "Zel_VB.CVBProject",
                        std::string(com::clsid::kVBServerFile)});
}

void WindowBehaviourTest::init() {
    messages_.shown.clear();
    openAnswer_.reset();
    fontAnswer_.reset();
    printTo_.clear();
    previews_ = 0;
    app_.runMode = 0;
    w_ = new FrmViewFunction(app_, messages_);
    WindowDialogs d;
    d.openFile = [this](QWidget *, const FileDialogSettings &) {
        ++opened_;
        return openAnswer_;
    };
    d.chooseFont = [this](QWidget *, const FontChoice &) { return fontAnswer_; };
    d.print = [this](QWidget *, QPrinter &printer) {
        if (printTo_.isEmpty()) return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printTo_);
        return true;
    };
    d.preview = [this](QWidget *, QPrinter &printer, const std::function<void(QPrinter &)> &paint) {
        ++previews_;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printTo_ + QStringLiteral(".preview.pdf"));
        paint(printer);
    };
    w_->SetDialogs(d);
    w_->SetEndProgram([] {});
    w_->Load();
    w_->resize(900, 600);
    w_->show();
    QVERIFY(QTest::qWaitForWindowExposed(w_));
}

void WindowBehaviourTest::cleanup() {
    w_->hide();
    delete w_;
    w_ = nullptr;
    QVERIFY(stray_.shown.empty());
}

void WindowBehaviourTest::OpenSample() {
    QDir::setCurrent(kData + QStringLiteral("/browse"));
    w_->AutoFile(FromQString(kData + QStringLiteral("/browse/project.vbp")));
    QCOMPARE(w_->lstFileList()->count(), 3);
}

void WindowBehaviourTest::Select(QmListBox *list, const QString &text) {
    const int row = list->Lines().indexOf(text);
    QVERIFY2(row >= 0, qPrintable(text));
    list->SetListIndex(row);
}

// A text file from the desktop, an empty .xlsx picked in the open dialog, a text file
// named as a workbook and a package its reader refuses leave the open project, its
// selection and the title as they were; the plain sentence is said, without the run-time error's
// number outside the debug mode. A drag of such a file is not shown as accepted.
void WindowBehaviourTest::aFileNoEngineReadsKeepsTheOpenProject() {
    QTemporaryDir dir;
    const QString text = QDir(dir.path()).filePath(QStringLiteral("notes.txt"));
    const QString book = QDir(dir.path()).filePath(QStringLiteral("plain.xlsx"));
    const QString fake = QDir(dir.path()).filePath(QStringLiteral("fake.xls"));
    const QString broken = QDir(dir.path()).filePath(QStringLiteral("broken.xlsm"));
    WriteFile(text, "just words\r\n");
    WriteFile(book, "");
    WriteFile(broken, std::string("PK\x03\x04", 4) + std::string(60, '\0'));
    WriteFile(fake, "Module=M; a.bas\r\n");
    OpenSample();
    Select(w_->lstFileList(), QStringLiteral("a.bas"));
    Select(w_->lstFunctionList(), QStringLiteral("Alpha"));
    const QString title = w_->windowTitle();
    const com::Text shown = w_->State().paneText;
    QVERIFY(!shown.empty());

    auto unchanged = [&] {
        QCOMPARE(w_->lstFileList()->count(), 3);
        QCOMPARE(w_->windowTitle(), title);
        QCOMPARE(w_->lstFunctionList()->Text(w_->lstFunctionList()->ListIndex()),
                 QStringLiteral("Alpha"));
        QVERIFY(w_->State().paneText == shown);
    };

    for (const QString &file : {text, fake}) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, {});
        enter.setAccepted(false);
        QApplication::sendEvent(w_, &enter);
        QVERIFY2(!enter.isAccepted(), qPrintable(file));
        // What a drop would open (Qt sends no drop where the drag was refused).
        messages_.shown.clear();
        w_->desktop().OpenFileFromDesktop(FromQString(file));
        unchanged();
        QCOMPARE(messages_.shown.size(), size_t(1));
        QVERIFY2(LastMessage().contains(QFileInfo(file).fileName()), qPrintable(LastMessage()));
        QVERIFY2(!LastMessage().contains(QStringLiteral("実行時エラー")),
                 qPrintable(LastMessage()));
        QVERIFY(!LastMessage().contains(QStringLiteral("CPrj!Analyze")));
    }

    openAnswer_ = book;
    messages_.shown.clear();
    w_->RunCommand(Cmd::FileOpen);
    unchanged();
    QCOMPARE(messages_.shown.size(), size_t(1));
    QVERIFY(LastMessage().contains(QStringLiteral("plain.xlsx")));
    QVERIFY(!LastMessage().contains(QStringLiteral("実行時エラー")));

    // The debug mode keeps the number and the source.
    app_.runMode = 1;
    messages_.shown.clear();
    w_->RunCommand(Cmd::FileOpen);
    unchanged();
    QVERIFY(LastMessage().contains(QStringLiteral("実行時エラー")));
    QVERIFY(LastMessage().contains(QStringLiteral("CPrj!Analyze")));

    // A workbook whose reader fails is read before anything is closed: the error is
    // said and the window stays as it was.
    openAnswer_ = broken;
    messages_.shown.clear();
    w_->RunCommand(Cmd::FileOpen);
    unchanged();
    QCOMPARE(messages_.shown.size(), size_t(1));

    // A project file is still taken.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(kData + QStringLiteral("/browse/project.vbp"))});
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(w_, &enter);
    QVERIFY(enter.isAccepted());
}

// A module file that is gone and a group member whose project file is gone say
// that the file does not exist, naming it, in the search's results and in the
// tooltips; the search's summary counts the modules it could not read apart.
void WindowBehaviourTest::missingFilesAreNamedAsMissing() {
    QTemporaryDir dir;
    const QDir d(dir.path());
    WriteFile(d.filePath(QStringLiteral("here.bas")), "Sub Here()\r\n  x = 1\r\nEnd Sub\r\n");
    WriteFile(d.filePath(QStringLiteral("App.vbp")),
              "Module=Here; here.bas\r\nModule=Gone; gone.bas\r\n");
    WriteFile(d.filePath(QStringLiteral("Both.vbg")),
              "VBGROUP 5.0\r\nStartupProject=App.vbp\r\nProject=Lost.vbp\r\n");
    QDir::setCurrent(dir.path());
    w_->AutoFile(FromQString(d.filePath(QStringLiteral("Both.vbg"))));
    QmListBox *files = w_->lstFileList();
    const QString gone = d.filePath(QStringLiteral("gone.bas"));
    const QString lost = d.filePath(QStringLiteral("Lost.vbp"));
    QString lostTip, goneTip;
    for (int row = 0; row < files->count(); ++row) {
        const QString tip = files->model()->index(row, 0).data(Qt::ToolTipRole).toString();
        if (files->Text(row).contains(QStringLiteral("Lost.vbp"))) lostTip = tip;
        if (files->Text(row).contains(QStringLiteral("gone.bas"))) goneTip = tip;
    }
    QVERIFY2(lostTip.contains(lost + QStringLiteral("' というファイルはありません")),
             qPrintable(lostTip));
    QVERIFY(!lostTip.contains(QStringLiteral("指定されていません")));
    QVERIFY(goneTip.contains(gone));
    // Choosing the missing module keeps its line naming the file.
    Select(files, QStringLiteral("[App.vbp] gone.bas"));
    goneTip = files->model()->index(files->ListIndex(), 0).data(Qt::ToolTipRole).toString();
    QVERIFY2(goneTip.contains(gone + QStringLiteral("' というファイルはありません")),
             qPrintable(goneTip));
    QVERIFY(!goneTip.contains(QStringLiteral("指定されていません")));

    w_->RunCommand(Cmd::FindInProject);
    ProjectSearchWindow *search = w_->codeBrowse()->searchWindow();
    QVERIFY(search);
    search->Field()->setText(QStringLiteral("x"));
    QSignalSpy done(search, &ProjectSearchWindow::finished);
    search->Start();
    QVERIFY(done.wait(10000));
    QString goneResult;
    const QAbstractItemModel *results = search->Results()->model();
    for (int i = 0; i < results->rowCount(); ++i)
        if (results->index(i, 0).data().toString().contains(QStringLiteral("gone.bas")))
            goneResult = results->index(i, 0).data().toString();
    QVERIFY2(goneResult.contains(gone + QStringLiteral("' というファイルはありません")),
             qPrintable(goneResult));
    const QString status = search->Status()->text();
    QVERIFY2(status.contains(QStringLiteral("(1 モジュール)")), qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral("1 モジュールは読めませんでした")), qPrintable(status));
}

// The size and name boxes show what the current pane really shows: 9 points at the
// start, what the font dialog set (a size the box lacks joins it), the monospace face.
void WindowBehaviourTest::fontBoxesShowThePanesRealFont() {
    OpenSample();
    Select(w_->lstFileList(), QStringLiteral("a.bas"));
    Select(w_->lstFunctionList(), QStringLiteral("Alpha"));
    QComboBox *sizes = w_->fonts().cboFontSize(), *names = w_->fonts().cboFontName();
    w_->txtFunction()->setFocus();
    QCOMPARE(w_->State().activePane, Pane::Text);
    QCOMPARE(w_->txtFunction()->font().pointSizeF(), 9.0);
    QCOMPARE(sizes->currentText(), QStringLiteral("9"));
    QCOMPARE(names->currentText().toLower(),
             QFontInfo(w_->txtFunction()->font()).family().toLower());

    for (const float size : {14.0f, 13.0f}) {
        FontChoice c;
        c.name = QFontInfo(w_->txtFunction()->font()).family();
        c.size = size;
        fontAnswer_ = c;
        w_->RunCommand(Cmd::TextFont);
        QCOMPARE(w_->txtFunction()->font().pointSizeF(), double(size));
        QCOMPARE(sizes->currentText(), QString::number(size));
    }
    // The list keeps its order with the size it lacked.
    QCOMPARE(sizes->itemText(sizes->findText(QStringLiteral("13")) + 1), QStringLiteral("14"));

    // Another pane shows its own, back again the text pane's.
    w_->lstFileList()->setFocus();
    QCOMPARE(sizes->currentText(), QStringLiteral("9"));
    w_->txtFunction()->setFocus();
    QCOMPARE(sizes->currentText(), QStringLiteral("13"));
}

// Ctrl+O, Ctrl+Q, F1 and Ctrl+C stand beside their items; Ctrl+C in a list copies the
// chosen line, in the text pane its selection.
void WindowBehaviourTest::standardKeysAreShownAndWork() {
    QCOMPARE(w_->CommandAction(Cmd::FileOpen)->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(w_->CommandAction(Cmd::ExitSystem)->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+Q")));
    QCOMPARE(w_->CommandAction(Cmd::HelpContents)->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(w_->CommandAction(Cmd::CopySelection)->shortcut(), QKeySequence(QKeySequence::Copy));
    QVERIFY(w_->Menu(MenuId::Edit)->actions().contains(w_->CommandAction(Cmd::CopySelection)));

    OpenSample();
    Select(w_->lstFileList(), QStringLiteral("b.bas"));
    w_->lstFileList()->setFocus();
    QApplication::clipboard()->clear();
    QTest::keyClick(w_->lstFileList(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("b.bas"));
    Select(w_->lstFunctionList(), QStringLiteral("Beta"));
    w_->lstFunctionList()->setFocus();
    QTest::keyClick(w_->lstFunctionList(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Beta"));
    w_->txtFunction()->setFocus();
    w_->txtFunction()->selectAll();
    QTest::keyClick(w_->txtFunction(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), w_->txtFunction()->toPlainText());

    opened_ = 0;
    QTest::keyClick(w_->lstFileList(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(opened_, 1);
    messages_.shown.clear();
    QTest::keyClick(w_->lstFileList(), Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(LastMessage().startsWith(QStringLiteral("終了します")));
    QVERIFY(w_->isVisible()); // the question was not answered yes
}

// The go-to box says how many procedures match of all, thousands grouped, and how
// many of them it lists.
void WindowBehaviourTest::gotoProcedureCountsTheMatches() {
    QTemporaryDir dir;
    std::string module;
    for (int i = 0; i < 1200; ++i)
        module += "Sub Piece" + std::to_string(i) + "()\r\nEnd Sub\r\n";
    for (const char *name : {"Other", "Outer", "Oval"})
        module += std::string("Sub ") + name + "()\r\nEnd Sub\r\n";
    WriteFile(QDir(dir.path()).filePath(QStringLiteral("m.bas")), module);
    WriteFile(QDir(dir.path()).filePath(QStringLiteral("Many.vbp")), "Module=M; m.bas\r\n");
    QDir::setCurrent(dir.path());
    w_->AutoFile(FromQString(QDir(dir.path()).filePath(QStringLiteral("Many.vbp"))));
    w_->RunCommand(Cmd::GotoProcedure);
    GotoBox *box = w_->codeBrowse()->gotoBox();
    QVERIFY(box);
    QTRY_VERIFY_WITH_TIMEOUT(box->Ready(), 10000);
    box->Field()->setText(QStringLiteral("ovl"));
    QCOMPARE(box->List()->count(), 1);
    QCOMPARE(box->Status()->text(), QStringLiteral("1,203 件中 1 件が一致"));
    box->Field()->setText(QStringLiteral("o"));
    QCOMPARE(box->Status()->text(), QStringLiteral("1,203 件中 3 件が一致"));
    box->Field()->setText(QStringLiteral("pc"));
    QCOMPARE(
        box->Status()->text(),
        QStringLiteral("1,203 件中 1,200 件が一致 (最初の %1 件を表示)").arg(box->List()->count()));
    box->hide();
}

// The status bar names the chosen module's file, the procedure's kind and lines, the
// code page, and the project's counts; 表示 > ｽﾃｰﾀｽ ﾊﾞｰ hides it, and that is kept.
void WindowBehaviourTest::statusBarTellsWhatIsShown() {
    StatusLine &status = w_->status();
    QVERIFY(status.Bar()->isVisible());
    QCOMPARE(status.CodePagePart()->text(), QStringLiteral("文字コード 932"));
    OpenSample();
    QTRY_VERIFY_WITH_TIMEOUT(!status.Counting(), 10000);
    QCOMPARE(status.CountsPart()->text(), QStringLiteral("3 モジュール、%1 プロシージャ").arg(5));
    Select(w_->lstFileList(), QStringLiteral("a.bas"));
    QCOMPARE(status.FilePart()->text(), kData + QStringLiteral("/browse/a.bas"));
    QVERIFY(status.ProcedurePart()->text().isEmpty());
    Select(w_->lstFunctionList(), QStringLiteral("Alpha"));
    QCOMPARE(status.ProcedurePart()->text(), QStringLiteral("Sub  4 行目～6 行目"));
    w_->RunCommand(Cmd::ProcListClear);
    QVERIFY(status.FilePart()->text().isEmpty());
    QVERIFY(status.ProcedurePart()->text().isEmpty());

    // A module that cannot be read is counted apart.
    QTemporaryDir dir;
    WriteFile(QDir(dir.path()).filePath(QStringLiteral("here.bas")), "Sub Here()\r\nEnd Sub\r\n");
    WriteFile(QDir(dir.path()).filePath(QStringLiteral("App.vbp")),
              "Module=Here; here.bas\r\nModule=Gone; gone.bas\r\n");
    QDir::setCurrent(dir.path());
    w_->AutoFile(FromQString(QDir(dir.path()).filePath(QStringLiteral("App.vbp"))));
    QTRY_VERIFY_WITH_TIMEOUT(!status.Counting(), 10000);
    QCOMPARE(status.CountsPart()->text(),
             QStringLiteral("2 モジュール、1 プロシージャ、1 モジュールは読めませんでした"));

    // A workbook's modules are read in its project's code page, not the chosen one.
    test::Workbook wb;
    wb.codePage = 1252;
    wb.modules = {test::StandardModule(u"Western", u"Sub Caf\u00e9()\r\nEnd Sub\r\n", 1252)};
    const QString book = QDir(dir.path()).filePath(QStringLiteral("western.xls"));
    test::WriteXls(book.toStdString(), wb);
    w_->AutoFile(FromQString(book));
    Select(w_->lstFileList(), QStringLiteral("Western"));
    QCOMPARE(status.CodePagePart()->text(), QStringLiteral("文字コード 1252"));
    OpenSample();
    QCOMPARE(status.CodePagePart()->text(), QStringLiteral("文字コード 932"));

    w_->CommandAction(Cmd::StatusBar)->trigger();
    QVERIFY(!status.Bar()->isVisible());
    FrmViewFunction second(app_, messages_);
    QVERIFY(!second.CommandAction(Cmd::StatusBar)->isChecked());
    w_->CommandAction(Cmd::StatusBar)->trigger();
    QVERIFY(status.Bar()->isVisible());
}

namespace {
// The text of a PDF file as pdftotext reads it; a null string without pdftotext.
QString PdfText(const QString &pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

// File > 印刷 goes through the print dialog (here: a PDF file) with no file of its own
// anywhere else; the pages carry the pane's text, Japanese too, under a header naming
// the project and the module with the page's number of all. The preview paints the
// same pages; a cancelled dialog prints nothing.
void WindowBehaviourTest::printingRendersPagesWithTheirHeader() {
    QTemporaryDir dir, out;
    std::string module =
        "Sub Long()\r\n    ' \x93\xfa\x96\x7b\x8c\xea\x82\xcc\x83\x52\x83\x81\x83\x93\x83\x67\r\n";
    for (int i = 1; i <= 150; ++i)
        module += "    Total = Total + " + std::to_string(i) + "\r\n";
    module += "    LastLineOfLong = 1\r\nEnd Sub\r\n";
    WriteFile(QDir(dir.path()).filePath(QStringLiteral("long.bas")), module);
    WriteFile(QDir(dir.path()).filePath(QStringLiteral("Print.vbp")), "Module=L; long.bas\r\n");
    QDir::setCurrent(dir.path());
    w_->AutoFile(FromQString(QDir(dir.path()).filePath(QStringLiteral("Print.vbp"))));
    Select(w_->lstFileList(), QStringLiteral("long.bas"));
    Select(w_->lstFunctionList(), QStringLiteral("Long"));
    w_->txtFunction()->setFocus();
    const QStringList before = QDir(dir.path()).entryList(QDir::Files);

    w_->RunCommand(Cmd::Print); // cancelled
    QVERIFY(QDir(out.path()).isEmpty());

    printTo_ = QDir(out.path()).filePath(QStringLiteral("printed.pdf"));
    messages_.shown.clear();
    w_->RunCommand(Cmd::Print);
    QVERIFY(messages_.shown.empty());
    QVERIFY(QFileInfo(printTo_).size() > 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), before); // nothing written beside it
    const QString text = PdfText(printTo_);
    if (text.isNull()) QSKIP("pdftotext is not installed");
    QVERIFY2(text.contains(QStringLiteral("Print.vbp - long.bas")), qPrintable(text.left(400)));
    QVERIFY(text.contains(QStringLiteral("日本語のコメント")));
    QVERIFY(text.contains(QStringLiteral("Total = Total + 1")));
    QVERIFY(text.contains(QStringLiteral("LastLineOfLong = 1")));
    // More than one page, each numbered of all, every number once.
    const QRegularExpression numbered(QStringLiteral("(\\d+) / (\\d+) ページ"));
    QStringList numbers;
    for (auto it = numbered.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        numbers << m.captured(1);
        QCOMPARE(m.captured(2).toInt(), [&] {
            int all = 0;
            for (auto k = numbered.globalMatch(text); k.hasNext();)
                all = std::max(all, k.next().captured(1).toInt());
            return all;
        }());
    }
    QVERIFY(numbers.size() >= 2);
    for (int i = 0; i < numbers.size(); ++i)
        QCOMPARE(numbers[i], QString::number(i + 1));
    const QString last = QStringLiteral("%1 / %1 ページ").arg(numbers.size());

    // The toolbar's button opens the same dialog; the preview paints the same pages.
    QFile::remove(printTo_);
    w_->fonts().tbrFile_ButtonClick(u"print");
    QVERIFY(PdfText(printTo_).contains(last));
    w_->RunCommand(Cmd::PrintPreview);
    QCOMPARE(previews_, 1);
    QCOMPARE(PdfText(printTo_ + QStringLiteral(".preview.pdf")), PdfText(printTo_));
}

// The project search sits in a dock below the panes (it can float), so the text pane
// it jumps in is never under it; its modules come in the file list's order (a.bas,
// b.bas, c.bas, where the project lists a, c, b), and its hits are marked in the find
// colour, not the selection's.
void WindowBehaviourTest::projectSearchIsDockedInTheListsOrder() {
    OpenSample();
    w_->RunCommand(Cmd::FindInProject);
    ProjectSearchWindow *search = w_->codeBrowse()->searchWindow();
    QVERIFY(search);
    auto *dock = qobject_cast<QDockWidget *>(search->parentWidget());
    QVERIFY(dock && dock->isVisible());
    QCOMPARE(w_->dockWidgetArea(dock), Qt::BottomDockWidgetArea);
    QVERIFY(dock->features() & QDockWidget::DockWidgetFloatable);
    search->Field()->setText(QStringLiteral("Option"));
    QSignalSpy done(search, &ProjectSearchWindow::finished);
    search->Start();
    QVERIFY(done.wait(10000));
    QStringList modules;
    const QAbstractItemModel *results = search->Results()->model();
    for (int i = 0; i < results->rowCount(); ++i)
        modules << results->index(i, 0).data().toString();
    QCOMPARE(modules, QStringList({"a.bas  (1)", "b.bas  (1)", "c.bas  (1)"}));
    // Below the text pane, never over it.
    const QRect pane(w_->txtFunction()->mapTo(w_, QPoint(0, 0)), w_->txtFunction()->size());
    const QRect docked(dock->mapTo(w_, QPoint(0, 0)), dock->size());
    QVERIFY(!pane.intersects(docked));
    QVERIFY(pane.bottom() < docked.top());

    // A hit line is painted with the find colour behind its hit.
    const QModelIndex line = results->index(0, 0, results->index(0, 0, results->index(1, 0)));
    QVERIFY(line.isValid());
    search->Results()->setCurrentIndex(results->index(0, 0));
    const QRect r = search->Results()->visualRect(line);
    const QImage shot = search->Results()->viewport()->grab(r).toImage();
    const QColor find = FindMarkColour(search->Results()->palette());
    const QColor selection = search->Results()->palette().color(QPalette::Highlight);
    bool findSeen = false, selectionSeen = false;
    for (int x = 0; x < shot.width(); ++x)
        for (int y = 0; y < shot.height(); ++y) {
            const QColor c = shot.pixelColor(x, y);
            findSeen = findSeen || c == find;
            selectionSeen = selectionSeen || c == selection;
        }
    QVERIFY(findSeen);
    QVERIFY(!selectionSeen);

    // Esc puts the dock away and stops what runs.
    QTest::keyClick(search->Field(), Qt::Key_Escape);
    QVERIFY(!dock->isVisible());
    w_->RunCommand(Cmd::FindInProject);
    QVERIFY(dock->isVisible() && search->isVisible());
}

// A workbook whose code is only in its document modules: the empty file list says
// how many hold code, and a click on those words turns on all components. The
// corpus's workbooks of empty document modules say that they hold none.
void WindowBehaviourTest::aWorkbookWithoutStandardModulesSaysWhereItsCodeIs() {
    QTemporaryDir dir;
    test::Workbook wb;
    wb.modules = {
        test::Component(u"ThisWorkbook", test::ModuleKind::Document,
                        u"Private Sub Workbook_Open()\r\n    x = 1\r\nEnd Sub\r\n"),
        test::Component(u"Sheet1", test::ModuleKind::Document,
                        u"Private Sub Worksheet_Activate()\r\nEnd Sub\r\n"),
        test::Component(u"Sheet2", test::ModuleKind::Document, u""),
    };
    const QString book = QDir(dir.path()).filePath(QStringLiteral("docs.xls"));
    test::WriteXls(book.toStdString(), wb);
    w_->AutoFile(FromQString(book));
    QmListBox *files = w_->lstFileList();
    QCOMPARE(files->count(), 0);
    QCOMPARE(files->EmptyHint(), QStringLiteral("2 個のドキュメント モジュールにコードがあります"
                                                " — すべての VBA モジュールを表示"));
    // A click on the words, as the user makes it.
    QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, QPoint(12, 10));
    QVERIFY(w_->CommandAction(Cmd::AllComponents)->isChecked());
    QCOMPARE(files->count(), 3);
    QVERIFY(files->EmptyHint().isEmpty());
    w_->CommandAction(Cmd::AllComponents)->trigger(); // back as it was (it is remembered)

    const QString empty = kCorpus + QStringLiteral("/hidden-sheets.xls");
    if (!QFile::exists(empty)) QSKIP("no shared corpus");
    w_->AutoFile(FromQString(empty));
    QCOMPARE(files->count(), 0);
    QCOMPARE(files->EmptyHint(), QStringLiteral("標準モジュールはありません。ほかの 4 個の VBA "
                                                "モジュールにもコードはありません — すべての VBA "
                                                "モジュールを表示"));
}

// With the session memory on (the default), a window closed and a new one started
// without a file: the project opens again at its module and procedure, with the
// panes' fonts, the splitters and the search's options; turned off, a new window
// starts as it always did.
void WindowBehaviourTest::theNextStartTakesUpTheLastSession() {
    QVERIFY(w_->CommandAction(Cmd::SessionMemory)->isChecked());
    OpenSample();
    Select(w_->lstFileList(), QStringLiteral("b.bas"));
    Select(w_->lstFunctionList(), QStringLiteral("Beta"));
    FontChoice c;
    c.name = QFontInfo(w_->txtFunction()->font()).family();
    c.size = 14;
    c.italic = true;
    fontAnswer_ = c;
    w_->RunCommand(Cmd::TextFont);
    w_->KeyDown(key::kRight, key::kAltMask);
    w_->KeyDown(key::kRight, key::kAltMask);
    const int16_t split1 = w_->State().split1Pos;
    QVERIFY(split1 != kSplit1Start);
    w_->RunCommand(Cmd::FindInProject);
    SearchMemo options{.regex = false, .matchCase = true, .wholeWord = true, .scope = 1};
    w_->codeBrowse()->searchWindow()->SetOptions(options);
    w_->hide(); // closing a hidden window asks nothing
    w_->close();

    auto started = [&] {
        auto *w = new FrmViewFunction(app_, messages_);
        w->SetEndProgram([] {});
        w->Load();
        w->ReopenLastProject();
        return w;
    };
    QDir::setCurrent(QDir::tempPath());
    std::unique_ptr<FrmViewFunction> next(started());
    QCOMPARE(next->lstFileList()->count(), 3);
    QCOMPARE(next->lstFileList()->Text(next->lstFileList()->ListIndex()), QStringLiteral("b.bas"));
    QCOMPARE(next->lstFunctionList()->Text(next->lstFunctionList()->ListIndex()),
             QStringLiteral("Beta"));
    QVERIFY(!next->State().paneText.empty());
    QCOMPARE(next->txtFunction()->font().pointSizeF(), 14.0);
    QVERIFY(next->txtFunction()->font().italic());
    QCOMPARE(next->State().split1Pos, split1);
    next->RunCommand(Cmd::FindInProject);
    const SearchMemo back = next->codeBrowse()->searchWindow()->Options();
    QVERIFY(back.matchCase && back.wholeWord && !back.regex);
    QCOMPARE(back.scope, 1);

    // Off: the next start is as it always was.
    next->CommandAction(Cmd::SessionMemory)->trigger();
    QVERIFY(!next->CommandAction(Cmd::SessionMemory)->isChecked());
    next->close();
    std::unique_ptr<FrmViewFunction> plain(started());
    QCOMPARE(plain->lstFileList()->count(), 0);
    QCOMPARE(plain->State().split1Pos, kSplit1Start);
    QCOMPARE(plain->txtFunction()->font().pointSizeF(), 9.0);
    plain->CommandAction(Cmd::SessionMemory)->trigger(); // on again for the tests after
    plain->close();
}

// On a dark palette the style buttons' letters are drawn in its button text, not in
// black on dark grey; back on a light one they are the images as drawn.
void WindowBehaviourTest::toolbarImagesFollowADarkPalette() {
    auto strokes = [&](const char16_t *key) {
        const QImage img =
            w_->fonts().ToolButton(key)->icon().pixmap(16, 16).toImage().convertToFormat(
                QImage::Format_ARGB32);
        int dark = 0, light = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.alpha() < 128) continue;
                (c.lightness() < 96 ? dark : light) += 1;
            }
        return std::pair{dark, light};
    };
    for (const char16_t *key : {u"bold", u"italic", u"underline", u"strikethrou"})
        QVERIFY(strokes(key).first > 0); // drawn in black
    QPalette dark = w_->palette();
    dark.setColor(QPalette::Button, QColor(0x2d, 0x2d, 0x30));
    dark.setColor(QPalette::ButtonText, QColor(0xe0, 0xe0, 0xe0));
    dark.setColor(QPalette::Window, QColor(0x2d, 0x2d, 0x30));
    const QPalette light = w_->palette();
    w_->setPalette(dark);
    for (const char16_t *key : {u"bold", u"italic", u"underline", u"strikethrou"}) {
        const auto [black, lifted] = strokes(key);
        QVERIFY2(black == 0 && lifted > 0, qPrintable(QString::fromUtf16(key)));
    }
    w_->setPalette(light);
    QVERIFY(strokes(u"bold").first > 0);
}

// 表示 > モジュール全体を表示: the text pane shows the chosen module's whole file; a
// procedure chosen in the list comes to the pane's top, and scrolling marks the
// procedure in sight in the list. Off again, the pane shows the chosen procedure.
void WindowBehaviourTest::theWholeModuleWithItsProceduresAsOutline() {
    QTemporaryDir dir;
    std::string module = "Attribute VB_Name = \"Long\"\r\nOption Explicit\r\n";
    for (int p = 1; p <= 6; ++p) {
        module += "\r\nSub Part" + std::to_string(p) + "()\r\n";
        for (int i = 0; i < 30; ++i)
            module += "    x = " + std::to_string(p * 100 + i) + "\r\n";
        module += "End Sub\r\n";
    }
    WriteFile(QDir(dir.path()).filePath(QStringLiteral("long.bas")), module);
    WriteFile(QDir(dir.path()).filePath(QStringLiteral("Whole.vbp")), "Module=L; long.bas\r\n");
    QDir::setCurrent(dir.path());
    w_->resize(900, 500);
    w_->AutoFile(FromQString(QDir(dir.path()).filePath(QStringLiteral("Whole.vbp"))));
    Select(w_->lstFileList(), QStringLiteral("long.bas"));
    Select(w_->lstFunctionList(), QStringLiteral("Part2"));
    QVERIFY(!w_->txtFunction()->toPlainText().contains(QStringLiteral("Part3")));

    w_->RunCommand(Cmd::WholeModule); // as its item's click, the mark moved first
    QVERIFY(!w_->CommandAction(Cmd::WholeModule)->isChecked());
    w_->CommandAction(Cmd::WholeModule)->trigger();
    QVERIFY(w_->CommandAction(Cmd::WholeModule)->isChecked());
    QString whole = QString::fromStdString(module);
    whole.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(w_->txtFunction()->toPlainText(), whole);
    auto topLine = [&] {
        return w_->txtFunction()->cursorForPosition(QPoint(1, 1)).block().text();
    };
    QCOMPARE(topLine(), QStringLiteral("Sub Part2()"));
    Select(w_->lstFunctionList(), QStringLiteral("Part5"));
    QCOMPARE(topLine(), QStringLiteral("Sub Part5()"));
    QCOMPARE(w_->State().paneText.find(u"Sub Part1()") != com::Text::npos, true);

    // Scrolled by hand: the list marks what is in sight.
    QScrollBar *bar = w_->txtFunction()->verticalScrollBar();
    bar->setValue(0);
    QCOMPARE(w_->lstFunctionList()->Text(w_->lstFunctionList()->ListIndex()),
             QStringLiteral("(General)"));
    const QTextBlock part3 = w_->txtFunction()->document()->findBlockByNumber(
        whole.left(whole.indexOf(QStringLiteral("Sub Part3()"))).count(QLatin1Char('\n')) + 5);
    bar->setValue(part3.firstLineNumber());
    QCOMPARE(w_->lstFunctionList()->Text(w_->lstFunctionList()->ListIndex()),
             QStringLiteral("Part3"));
    QVERIFY(topLine().startsWith(QStringLiteral("    x = 3")));

    w_->CommandAction(Cmd::WholeModule)->trigger();
    QVERIFY(w_->txtFunction()->toPlainText().startsWith(QStringLiteral("Sub Part3()")));
    QVERIFY(!w_->txtFunction()->toPlainText().contains(QStringLiteral("Part4")));
}

// Cyrillic names and text are drawn in a proportional face, not the Japanese gothic's
// full-width glyphs, in the lists and in the text pane; Japanese and Latin keep the
// Japanese face.
void WindowBehaviourTest::otherScriptsTakeAProportionalFace() {
    QTemporaryDir dir;
    const QString cyrillic = QStringLiteral("Диаграмма");
    WriteFile(QDir(dir.path()).filePath(cyrillic + QStringLiteral(".bas")),
              "Sub Draw()\r\n    ' \xd0\x94\xd0\xb8\xd0\xb0\xd0\xb3\xd1\x80\xd0\xb0\xd0\xbc"
              "\xd0\xbc\xd0\xb0 \xe6\x97\xa5\xe6\x9c\xac\r\nEnd Sub\r\n");
    WriteFile(QDir(dir.path()).filePath(QStringLiteral("Ru.vbp")),
              "Module=D; " + cyrillic.toStdString() + ".bas\r\nModule=A; a.bas\r\n");
    WriteFile(QDir(dir.path()).filePath(QStringLiteral("a.bas")), "Sub A()\r\nEnd Sub\r\n");
    QDir::setCurrent(dir.path());
    w_->AutoFile(FromQString(QDir(dir.path()).filePath(QStringLiteral("Ru.vbp"))));
    QmListBox *files = w_->lstFileList();
    const int row = files->Lines().indexOf(cyrillic + QStringLiteral(".bas"));
    QVERIFY(row >= 0);
    const QVariant face = files->model()->index(row, 0).data(Qt::FontRole);
    QVERIFY(face.isValid());
    QCOMPARE(face.value<QFont>().families().value(0), QStringLiteral("DejaVu Sans"));
    QVERIFY(!files->model()->index(1 - row, 0).data(Qt::FontRole).isValid()); // a.bas
    if (QFontInfo(face.value<QFont>()).family() == QStringLiteral("DejaVu Sans")) {
        // Proportional: narrower than the full-width glyphs of the gothic.
        const int wide = QFontMetrics(files->font()).horizontalAdvance(cyrillic);
        const int narrow = QFontMetrics(face.value<QFont>()).horizontalAdvance(cyrillic);
        QVERIFY2(narrow * 10 < wide * 8, qPrintable(QStringLiteral("%1 %2").arg(narrow).arg(wide)));
    }

    Select(files, cyrillic + QStringLiteral(".bas"));
    Select(w_->lstFunctionList(), QStringLiteral("Draw"));
    const QTextBlock comment = w_->txtFunction()->document()->findBlockByNumber(1);
    QVERIFY(comment.text().contains(cyrillic));
    auto familiesAt = [&](int column) {
        for (const QTextLayout::FormatRange &r : comment.layout()->formats())
            if (r.start <= column && column < r.start + r.length)
                return r.format.fontFamilies().toStringList();
        return QStringList();
    };
    const int at = static_cast<int>(comment.text().indexOf(cyrillic));
    QCOMPARE(familiesAt(at).value(0), QStringLiteral("DejaVu Sans"));
    QVERIFY(familiesAt(static_cast<int>(comment.text().indexOf(QStringLiteral("日本")))).isEmpty());
    QVERIFY(familiesAt(4).isEmpty()); // the comment mark
}

// 表示 > グループをツリーで表示: a group's file list as each project with its modules
// under it, a workbook's as its kinds with their components, marked with their kind;
// a head holds no code; off again, the lines are as they always were.
void WindowBehaviourTest::groupsAndWorkbooksAsATree() {
    QTemporaryDir dir;
    const QDir d(dir.path());
    QDir().mkpath(d.filePath(QStringLiteral("one")));
    QDir().mkpath(d.filePath(QStringLiteral("two")));
    WriteFile(d.filePath(QStringLiteral("one/z.bas")), "Sub Z()\r\nEnd Sub\r\n");
    WriteFile(d.filePath(QStringLiteral("one/a.bas")), "Sub A()\r\nEnd Sub\r\n");
    WriteFile(d.filePath(QStringLiteral("one/One.vbp")), "Module=Z; z.bas\r\nModule=A; a.bas\r\n");
    WriteFile(d.filePath(QStringLiteral("two/m.bas")), "Sub M()\r\nEnd Sub\r\n");
    WriteFile(d.filePath(QStringLiteral("two/Two.vbp")), "Module=M; m.bas\r\n");
    WriteFile(d.filePath(QStringLiteral("Both.vbg")),
              "VBGROUP 5.0\r\nStartupProject=one\\One.vbp\r\nProject=two\\Two.vbp\r\n");
    QDir::setCurrent(dir.path());
    w_->AutoFile(FromQString(d.filePath(QStringLiteral("Both.vbg"))));
    QmListBox *files = w_->lstFileList();
    const QStringList plain = files->Lines();
    QCOMPARE(plain, QStringList({"[One.vbp] a.bas", "[One.vbp] z.bas", "[Two.vbp] m.bas"}));

    w_->CommandAction(Cmd::GroupTree)->trigger();
    QCOMPARE(files->Lines(),
             QStringList({"[One.vbp]", "    a.bas", "    z.bas", "[Two.vbp]", "    m.bas"}));
    QVERIFY(files->model()->index(1, 0).data(Qt::DecorationRole).isValid());
    QVERIFY(!files->model()->index(0, 0).data(Qt::DecorationRole).isValid());
    files->SetListIndex(0);
    QCOMPARE(w_->lstFunctionList()->count(), 0); // a head has no code
    files->SetListIndex(4);
    QVERIFY(w_->lstFunctionList()->Lines().contains(QStringLiteral("M")));

    // A workbook by the kinds of its components.
    if (!w_->CommandAction(Cmd::AllComponents)->isChecked())
        w_->CommandAction(Cmd::AllComponents)->trigger();
    test::Workbook wb;
    wb.modules = {test::StandardModule(u"Tools", u"Sub T()\r\nEnd Sub\r\n"),
                  test::Component(u"Item", test::ModuleKind::Class, u"Sub C()\r\nEnd Sub\r\n"),
                  test::Component(u"ThisWorkbook", test::ModuleKind::Document, u"")};
    const QString book = d.filePath(QStringLiteral("kinds.xls"));
    test::WriteXls(book.toStdString(), wb);
    w_->AutoFile(FromQString(book));
    QCOMPARE(files->Lines(),
             QStringList({"標準モジュール", "    Tools", "クラス モジュール", "    Item",
                          "ドキュメント モジュール", "    ThisWorkbook"}));
    w_->CommandAction(Cmd::AllComponents)->trigger();

    w_->CommandAction(Cmd::GroupTree)->trigger();
    w_->AutoFile(FromQString(d.filePath(QStringLiteral("Both.vbg"))));
    QCOMPARE(files->Lines(), plain);
}

QTEST_MAIN(WindowBehaviourTest)
#include "window_behaviour_test.moc"
