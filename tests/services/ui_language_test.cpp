// The interface's language: which locale gives English, and, with the program's window
// built offscreen in each language, that no menu, tool tip or message is left over.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeView>
#include <QXmlStreamReader>
#include <QtTest>
#include <cerrno>
#include <fstream>
#include <functional>
#include <map>

#include "client/program_texts.h"
#include "client/translation_file.h"
#include "client/ui_language.h"
#include "client/ui_text.h"
#include "platform/com/class_ids.h"
#include "platform/com/client.h"
#include "platform/com/error.h"
#include "platform/com/fault.h"
#include "platform/com/message.h"
#include "platform/com/registry.h"
#include "platform/com/variant.h"
#include "platform/system/file_errors.h"
#include "platform/system/file_read.h"
#include "platform/system/folders.h"
#include "tests/00_support/xls_writer.h"
#include "viewer/code_page_setting.h"
#include "viewer/main_window/code_browse.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/main_window/output_text.h"
#include "viewer/main_window/qt_list_box.h"
#include "viewer/main_window/window_dialogs.h"
#include "viewer/search/goto_box.h"
#include "viewer/search/search_window.h"
#include "viewer/services/help_window.h"
#include "viewer/services/icon_tray.h"
#include "viewer/ui_translation.h"

using namespace qm::viewer;

namespace {

// Answers OK at once and shows nothing, so a message raised while the captions are collected
// cannot stop the test at a box that nobody closes.
class NoMessages : public qm::com::MessageService {
public:
    int Show(qm::com::TextView, qm::com::TextView, int) override { return qm::com::msg::kOk; }
};

// Looks for ideographic punctuation, kana, kanji and half-width kana. Full-width Latin letters lie
// outside these ranges, so they alone do not make a text Japanese. The expression is static, as
// the function is called for a great many strings.
bool HasJapanese(const QString &s) {
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3000}-\\x{30ff}\\x{4e00}-\\x{9fff}\\x{ff61}-\\x{ff9f}]"));
    return s.contains(japanese);
}

// Every caption the user reads in the window: menus (bar and pop-ups), their items, the
// toolbar's tips.
QStringList Captions(FrmViewFunction &w) {
    // findChildren searches at every depth, so submenus are met as menus of their own and need no
    // recursion here.
    QStringList all;
    for (QMenu *menu : w.findChildren<QMenu *>()) {
        all << menu->title();
        for (QAction *a : menu->actions())
            if (!a->isSeparator()) all << a->text();
    }
    // Toolbar actions give their tool tip and not their text, as the tip is what the user reads
    // there.
    for (QToolBar *bar : w.findChildren<QToolBar *>())
        for (QAction *a : bar->actions())
            if (!a->isSeparator()) all << a->toolTip();
    // An empty string equals a null one in Qt, so this drops every caption without text, such as
    // that of an untitled menu.
    all.removeAll(QString());
    return all;
}

// Message lines the program shows, and the standard error descriptions of the engines.
QStringList MessageLines() {
    QStringList lines = {QStringLiteral("終了します。よろしいですか?"),
                         QStringLiteral("ファイルに書き込めませんでした。"),
                         QStringLiteral("プロジェクトファイルが指定されていません。")};
    // Numbers of run-time errors. Their descriptions come from the engines and not from the
    // window, so a translation missing for one of them would not show in the menus.
    for (int number : {5,  6,  7,  9,  11, 13, 52,  53,  55,  57,  58,  61,  62,   68,
                       70, 71, 75, 76, 91, 94, 380, 424, 429, 438, 440, 449, 1004, 32755})
        lines << ToQString(qm::com::StdDescription(number));
    for (const CodePageItem &item : OfferedCodePages())
        lines << ToQString(item.caption);
    // Split so that each line is checked alone, and a failure prints just the line left
    // untranslated.
    lines << ToQString(UnwritableCharactersQuestion(932)).split(QLatin1Char('\n'));
    return lines;
}

// Every message shown, its text as the message box shows it (translated line by line).
class RecordingMessages : public qm::com::MessageService {
public:
    // Translates before it records, so the lists compared later hold what the user would read and
    // not the source text. The caption of the box is ignored.
    int Show(qm::com::TextView text, qm::com::TextView, int) override {
        shown << TranslateLines(ToQString(text));
        return answer;
    }
    QStringList shown;
    // "No" by default: asked whether to overwrite, the program must leave the files alone, and its
    // report of what was not written can then be tested.
    int answer = qm::com::msg::kNo;
};

// Binary mode keeps the \r\n of the samples as given. The stream is a temporary, closed at the end
// of the statement, so the file is complete before the next line runs.
void WriteFile(const QString &path, const std::string &bytes) {
    std::ofstream(path.toStdString(), std::ios::binary) << bytes;
}

// The window driven through each case whose text has changing parts; what the user
// reads, by case, with the folder written as <dir>. The names are ASCII, so that an
// English text holds no Japanese but where it was left untranslated.
std::map<QString, QString> ShownWithChangingParts() {
    // Filled case by case. If the folder or the window cannot be made, the map comes back short,
    // and the callers notice the cases that are absent.
    std::map<QString, QString> shown;
    QTemporaryDir dir;
    if (!dir.isValid()) return shown;
    const QString d = dir.path();
    // The temporary folder has another name in each run. Writing <dir> for it gives texts that can
    // be compared with fixed strings.
    auto add = [&](const char *what, const QString &text) {
        shown[QString::fromUtf8(what)] = QString(text).replace(d, QStringLiteral("<dir>"));
    };
    QDir().mkpath(qm::viewer::ToQString(qm::sys::WorkFolderFor(qm::sys::ProgramFolder())));
    WriteFile(d + "/a.bas", "Attribute VB_Name = \"A\"\r\nSub Go()\r\n  Go = 1\r\nEnd Sub\r\n");
    // gone.bas is named here but not written, which gives the project one readable module and one
    // missing one. The greyed line, the export report and the search count below all depend on it.
    WriteFile(d + "/p.vbp", "Module=A; a.bas\r\nModule=G; gone.bas\r\n");
    // The group has the project above and Lost.vbp, which does not exist, so one project of the
    // group stays unread while the other opens.
    WriteFile(d + "/Group.vbg", "VBGROUP 5.0\r\nStartupProject=p.vbp\r\nProject=Lost.vbp\r\n");
    WriteFile(d + "/Plain.xlsx", "");
    qm::test::Workbook wb;
    // Leaves the VBA project out, so the package is a proper workbook that merely has no macros,
    // unlike the empty Plain.xlsx.
    wb.vba = false;
    qm::test::WriteBytes((d + "/NoMacros.xlsm").toStdString(),
                         qm::test::BuildPackage(wb, qm::test::PackageKind::Xlsm));
    qm::test::Workbook damagedBook;
    damagedBook.modules = {qm::test::StandardModule(u"Module1", u"Sub A()\r\nEnd Sub\r\n")};
    // Takes the place of the module's compressed source. The workbook around it stays intact, so
    // it opens, and the failure comes only when the source of Module1 is read.
    damagedBook.modules[0].rawStream = "\x07 not a compressed container";
    qm::test::WriteXls((d + "/Damaged.xls").toStdString(), damagedBook);

    RecordingMessages messages;
    qm::com::SetMessageService(&messages);
    AppState app;
    FrmViewFunction w(app, messages);
    // What the dialogs will answer; an empty value stands for a cancelled dialog. openAnswer and
    // saveTo are used up by one call, while folder stays set because the export runs twice.
    std::optional<QString> folder, saveTo, openAnswer;
    FileDialogSettings openSettings;
    WindowDialogs dialogs;
    dialogs.openFile = [&](QWidget *, const FileDialogSettings &s) -> std::optional<QString> {
        // The settings are kept so that the file filters the user would see can be read after the
        // dialog has returned.
        openSettings = s;
        return std::exchange(openAnswer, std::nullopt);
    };
    dialogs.saveFile = [&](QWidget *, const FileDialogSettings &) -> std::optional<QString> {
        return std::exchange(saveTo, std::nullopt);
    };
    dialogs.chooseFolder = [&](QWidget *, const QString &) { return folder; };
    // Has to come before the first command, or a real file dialog would open and wait for a user.
    w.SetDialogs(dialogs);
    w.Load();
    w.show();
    if (!QTest::qWaitForWindowExposed(&w)) return shown;
    // Takes the newest message off the list, so a second call gives the one before it. With no
    // message it gives an empty text, which a later comparison shows up.
    auto last = [&] { return messages.shown.isEmpty() ? QString() : messages.shown.takeLast(); };

    // Opened as the File menu opens them, its errors shown as the window shows them.
    auto open = [&](const QString &path) {
        // The answer is laid ready first, because the command asks the dialog while it runs.
        openAnswer = path;
        w.RunCommand(Cmd::FileOpen);
    };
    // No answer is set yet, so this opening is cancelled. It serves only to fill openSettings for
    // the next line.
    w.RunCommand(Cmd::FileOpen);
    add("open dialog", openSettings.filters.join(QLatin1Char('\n')));
    open(d + "/gone.vbp");
    add("no such project", last());
    open(d);
    add("a folder", last());
    open(d + "/Plain.xlsx");
    add("unsupported file", last());
    open(d + "/NoMacros.xlsm");
    add("workbook without macros", last());

    // The greyed lines' tips: a missing module, a group's unread project.
    QDir::setCurrent(d);
    open(d + "/Group.vbg");
    QmListBox *files = w.lstFileList();
    QStringList tips;
    // Asks each row for its tool tip; rows that have none give an empty string, removed below,
    // which leaves the greyed lines.
    for (int row = 0; row < files->count(); ++row)
        tips << files->model()->index(row, 0).data(Qt::ToolTipRole).toString();
    tips.removeAll(QString());
    add("greyed lines", tips.join(QStringLiteral("\n--\n")));

    // Export all, then again over the files it wrote: asked, "No", what was not written.
    open(d + "/p.vbp");
    folder = d + "/out";
    QDir().mkpath(*folder);
    // Older messages are cleared so that last() cannot return one from the opening if the export
    // should show nothing.
    messages.shown.clear();
    w.RunCommand(Cmd::ExportAllModules);
    add("export all", last());
    // The second run finds A.bas from the first one. It asks, is told "No", and then reports 0
    // files written.
    w.RunCommand(Cmd::ExportAllModules);
    // The report comes after the question, so last() gives the report here and the question on the
    // next line. The two lines must stay in this order.
    add("export all, files there", last());
    add("replace the files", last());

    // One pane exported over an existing file: asked first.
    auto click = [](QmListBox *list, int row) {
        // indexOf gives -1 for a line that isn't there; no click is made then. The click goes to
        // the viewport, since that is the widget that takes the mouse in a Qt list.
        if (row >= 0)
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->RowRect(row).center());
    };
    // Choosing the file fills the procedure list, so this click must come before the one on its
    // first row.
    click(files, static_cast<int>(files->Lines().indexOf(QStringLiteral("a.bas"))));
    click(w.lstFunctionList(), 0);
    // The target is the module's own source file, which is sure to exist. The recorded answer "No"
    // leaves it as it was written above.
    saveTo = d + "/a.bas";
    w.RunCommand(Cmd::TextToFile);
    add("replace a file", last());

    // The project search's count.
    w.RunCommand(Cmd::FindInProject);
    // Without a search window the cases are not added, and the test fails on the missing name
    // instead of crashing on a null pointer.
    if (ProjectSearchWindow *search = w.codeBrowse()->searchWindow()) {
        // The spy must be connected before Start(), or an early finish would be lost. The wait
        // ends with the signal, or after ten seconds at the latest.
        QSignalSpy done(search, &ProjectSearchWindow::finished);
        search->Field()->setText(QStringLiteral("Go"));
        search->Start();
        done.wait(10000);
        add("search count", search->Status()->text());
        QStringList modules; // a module that cannot be read stands with its reason
        // Reads the top rows of the results, one for each module: a.bas with its two hits, "Sub
        // Go()" and "Go = 1", and gone.bas with the reason it was not read.
        for (int i = 0; i < search->Results()->model()->rowCount(); ++i)
            modules << search->Results()->model()->index(i, 0).data().toString();
        add("search results", modules.join(QLatin1Char('\n')));
        search->close();
    }
    // More found lines than the window lists, and a search stopped before its end.
    std::string many = "Attribute VB_Name = \"B\"\r\nSub Go()\r\n";
    // 20000 lines with "Go", and the "Sub Go()" above them, make 20001 hits. That is one more than
    // the window lists, so the count and the number shown must differ.
    for (int i = 0; i < 20000; ++i)
        many += "  Go = 1\r\n";
    WriteFile(d + "/b.bas", many + "End Sub\r\n");
    WriteFile(d + "/big.vbp", "Module=B; b.bas\r\n");
    open(d + "/big.vbp");
    w.RunCommand(Cmd::FindInProject);
    if (ProjectSearchWindow *search = w.codeBrowse()->searchWindow()) {
        QSignalSpy done(search, &ProjectSearchWindow::finished);
        search->Field()->setText(QStringLiteral("Go"));
        search->Start();
        done.wait(20000);
        add("search count, the first shown", search->Status()->text());
        // Start and Cancel follow each other with no return to the event loop, so the search
        // cannot finish in between and the status is that of a search cut off at its beginning.
        search->Start();
        search->Cancel();
        add("search stopped", search->Status()->text());
        QTest::qWait(50); // the stopped search's last results are dropped
        search->close();
    }
    // The procedure box's line while it reads the procedures, set after it is shown.
    w.RunCommand(Cmd::GotoProcedure);
    if (GotoBox *box = w.codeBrowse()->gotoBox()) {
        // The texts are read at once, before the event loop runs again. After the wait below, the
        // reading may be over and its line replaced.
        QStringList labels;
        for (QLabel *label : box->findChildren<QLabel *>())
            labels << label->text();
        add("procedure box reading", labels.join(QLatin1Char('\n')));
        QTest::qWait(50);
        box->close();
    }

    // A module whose source the reader cannot read: its greyed line says why, the reason
    // made in the Excel stand-in and carried through the engine.
    open(d + "/Damaged.xls");
    // Gives -1 if the module isn't listed. The click then does nothing and the case is left out,
    // which the callers notice.
    const int damaged = static_cast<int>(files->Lines().indexOf(QStringLiteral("Module1")));
    // The click makes the program try to read the source. The reason stands in the line's tool tip
    // after that, so the tip is read only afterwards.
    click(files, damaged);
    if (damaged >= 0)
        add("module the reader cannot read",
            files->model()->index(damaged, 0).data(Qt::ToolTipRole).toString());

    // The help window's pages for a file that cannot be read and a topic it lacks.
    HelpWindow help(&w);
    // This file was never written. The page and the search list must each give the reason, the
    // list by way of an entry of its own, read as item 0.
    help.Open(d + "/none.hlp");
    help.ShowTopic(1);
    add("help file missing", help.Browser()->toPlainText());
    add("help search, file missing", help.SearchResults()->item(0)->text());
    // The help file beside the test program, not a path under the temporary folder. It can be
    // read, so what is shown for 999 is the missing topic and not a missing file.
    help.Open(QCoreApplication::applicationDirPath() + "/Quillmap.hlp");
    help.ShowTopic(999);
    add("help topic missing", help.Browser()->toPlainText());

    // The temporary folder is deleted when this function returns, so the process must not have it
    // as its current folder any longer.
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    // The service is a pointer to the local messages object, so it is taken back before that
    // object is destroyed.
    qm::com::SetMessageService(nullptr);
    w.hide();
    return shown;
}

} // namespace

// The order of the slots matters: the Japanese texts are tested first, before an English table is
// in the application, and the last test counts on the table the two before it installed. Both
// language tests drive the same cases through ShownWithChangingParts(), so a new case is checked
// in both.
class UiLanguageTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this before the first test. Settings are then read and written under a
    // temporary folder, and neither use nor change those of the user who runs the tests.
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); }

    void localeChoosesTheLanguage_data() {
        QTest::addColumn<QString>("quillmapLang");
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("english");
        // A null QString means that the variable is not set, as against one set to an empty text.
        QTest::newRow("nothing set") << QString() << QString() << QString() << false;
        // The locales C and POSIX name no language, so they keep the Japanese interface, as does
        // having no locale at all.
        QTest::newRow("C") << QString() << QString() << QStringLiteral("C") << false;
        QTest::newRow("C.UTF-8") << QString() << QString() << QStringLiteral("C.UTF-8") << false;
        QTest::newRow("POSIX") << QString() << QString() << QStringLiteral("POSIX") << false;
        QTest::newRow("Japanese") << QString() << QString() << QStringLiteral("ja_JP.UTF-8")
                                  << false;
        QTest::newRow("English") << QString() << QString() << QStringLiteral("en_US.UTF-8") << true;
        // English is for every locale that names a language other than Japanese, not just for
        // English ones.
        QTest::newRow("Spanish") << QString() << QString() << QStringLiteral("es_ES.UTF-8") << true;
        QTest::newRow("LC_ALL over LANG")
            << QString() << QStringLiteral("ja_JP.UTF-8") << QStringLiteral("en_US.UTF-8") << false;
        QTest::newRow("QUILLMAP_LANG=en over the locale")
            << QStringLiteral("en") << QString() << QStringLiteral("ja_JP.UTF-8") << true;
        // The program's own variable wins over LC_ALL as well: en_GB there would otherwise give
        // English.
        QTest::newRow("QUILLMAP_LANG=ja over the locale")
            << QStringLiteral("ja") << QStringLiteral("en_GB.UTF-8") << QString() << false;
    }
    void localeChoosesTheLanguage() {
        QFETCH(QString, quillmapLang);
        QFETCH(QString, lcAll);
        QFETCH(QString, lang);
        QFETCH(bool, english);
        // The function takes string views, so the strings they look into are kept in variables
        // that live until the comparison is done.
        const std::string q = quillmapLang.toStdString(), a = lcAll.toStdString(),
                          l = lang.toStdString();
        auto opt = [](const QString &v, const std::string &s) -> std::optional<std::string_view> {
            // Tells a variable that is not set from one that is; the string itself is empty in
            // both cases and could not show it.
            if (v.isNull()) return std::nullopt;
            return std::string_view(s);
        };
        // The values stand in order of precedence. The third is left unset in every row, so these
        // rows say nothing about it.
        QCOMPARE(qm::client::EnglishInterface(
                     {opt(quillmapLang, q), opt(lcAll, a), std::nullopt, opt(lang, l)}),
                 english);
    }

    // Japanese first: this process then installs the English table for the rest.
    void japaneseInterfaceIsTheSource() {
        qputenv("QUILLMAP_LANG", "ja");
        // False means that no translation was installed: Japanese is the language of the source
        // texts and needs no table.
        QVERIFY(!InstallUiLanguage(*qApp, QCoreApplication::applicationDirPath()));
        const QStringList captions = ShownCaptions();
        QVERIFY(captions.contains(QStringLiteral("ﾌｧｲﾙ(&F)")));
        QVERIFY(captions.contains(QStringLiteral("文字コード(&C)")));
        // Without a table each line must come back unchanged, so TranslateLines can be called in
        // either language.
        for (const QString &line : MessageLines())
            QCOMPARE(TranslateLines(line), line);
        // The texts with changing parts read as they always did.
        const QString endings =
            QStringLiteral(".vbp .mak .vbg .xls .xla .xlt .xlsm .xlam .xltm .xlsb .doc .dot .docm "
                           ".dotm .ppt .pot .pps .ppa .pptm .potm .ppsm .ppam .vsdm .vstm .vssm "
                           ".bin .otm");
        // Keys are the names given to add() in ShownWithChangingParts(). A spelling that differs
        // there fails as a missing case. Three cases are not in this table and are checked in part
        // below.
        const std::map<QString, QString> japanese = {
            {"no such project", "プロジェクトファイルが指定されていません。\n\n'<dir>/gone.vbp' "
                                "というファイルはありません。"},
            {"a folder", "プロジェクトファイルが指定されていません。\n\n'<dir>' はフォルダです。"},
            {"unsupported file",
             "'<dir>/Plain.xlsx' "
             "は開けません。この種類のファイルは VB "
             "のプロジェクトでもマクロを含む Office ファイルでもありません (開けるのは " +
                 endings + " です)。"},
            {"workbook without macros",
             "'<dir>/NoMacros.xlsm' はマクロ (VBA プロジェクト) のない Excel ブックです。"},
            {"greyed lines",
             "プロジェクトを読めませんでした: <dir>/Lost.vbp\n(エラー -2147220991) "
             "'<dir>/Lost.vbp' というファイルはありません。\n--\nファイルがありません:"
             " <dir>/gone.bas"},
            {"export all",
             "1 個のファイルを '<dir>/out' に書き出しました。\n\n書き出せなかったモジュール:\n"
             "ファイルが見つかりません。: <dir>/gone.bas"},
            {"export all, files there",
             "0 個のファイルを '<dir>/out' に書き出しました。\n\n書き出せなかったモジュール:\n"
             "既に同名のファイルが存在しています。: <dir>/out/A.bas\n"
             "ファイルが見つかりません。: <dir>/gone.bas"},
            {"replace the files",
             "フォルダ '<dir>/out' には同じ名前のファイルが既にあります。上書きしますか?"},
            {"replace a file", "a.bas は既に存在します。\n上書きしますか?"},
            {"search count", "2 件 (1 モジュール)、1 モジュールは読めませんでした"},
            {"search count, the first shown", "20001 件 (1 モジュール)、最初の 20000 件を表示"},
            {"search stopped", "中止しました。検索しています..."},
            {"procedure box reading", "プロシージャを読み込んでいます..."},
            {"search results",
             "a.bas  (2)\ngone.bas  - '<dir>/gone.bas' というファイルはありません。"},
            {"help file missing", "ヘルプを表示できません\nヘルプ ファイル \"<dir>/none.hlp\" "
                                  "を開けません。ファイルがありません。"},
            {"help search, file missing", "(ヘルプ ファイルを開けません。ファイルがありません。)"},
        };
        const std::map<QString, QString> shown = ShownWithChangingParts();
        // This case is the last one added, so finding it shows that the run went through to its
        // end.
        QVERIFY(shown.contains(QStringLiteral("help topic missing")));
        // The filter lines are long and grow with the file types, so just the beginning is
        // compared.
        QVERIFY(shown.at(QStringLiteral("open dialog"))
                    .startsWith(QStringLiteral("すべての対応ファイル (*.vbp")));
        QVERIFY(shown.at(QStringLiteral("help topic missing"))
                    .contains(QStringLiteral("にトピック 999 はありません。")));
        // Part of the sentence is enough here: it shows that the reader's reason and the module's
        // name both reached the tool tip.
        QVERIFY(shown.at(QStringLiteral("module the reader cannot read"))
                    .contains(QStringLiteral(
                        "に保存できません。モジュール \"Module1\" のソースを読めません "
                        "(VBA の圧縮データの署名が正しくありません)。")));
        for (const auto &[what, text] : japanese) {
            // Must come before at(), which throws for a missing key and would not say which case
            // was lost.
            QVERIFY2(shown.contains(what), qPrintable(what));
            QCOMPARE(shown.at(what), text);
        }
    }

    void englishInterfaceLeavesNothingJapanese() {
        qputenv("QUILLMAP_LANG", "en");
        // The variable is read during this call, so it has to be set first. The result must be
        // true now, as a table is needed.
        QVERIFY(InstallUiLanguage(*qApp, QCoreApplication::applicationDirPath()));
        const QStringList captions = ShownCaptions();
        QVERIFY(captions.contains(QStringLiteral("&File")));
        QVERIFY(captions.contains(QStringLiteral("&Encoding")));
        // Goes through whatever captions the window has, so a menu item added later without an
        // English text fails here with no change to the test.
        for (const QString &caption : captions)
            QVERIFY2(!HasJapanese(caption), qPrintable(caption));
        for (const QString &line : MessageLines())
            QVERIFY2(!HasJapanese(TranslateLines(line)), qPrintable(line));
        const std::map<QString, QString> shown = ShownWithChangingParts();
        // ShownWithChangingParts() adds 19 cases, so fewer means that the run stopped early or
        // that a window did not come up. The loop below would not notice, as it sees only the
        // cases that are there.
        QVERIFY(shown.size() >= 19);
        for (const auto &[what, text] : shown) {
            // An empty text has no Japanese in it and would pass the next check, so it is refused
            // first.
            QVERIFY2(!text.isEmpty(), qPrintable(what));
            QVERIFY2(!HasJapanese(text), qPrintable(what + QStringLiteral(": ") + text));
        }
        // Each part of the report is translated by itself: the count, the heading and the reason
        // for each file. The paths are put in unchanged.
        QCOMPARE(shown.at(QStringLiteral("export all, files there")),
                 QStringLiteral("0 file(s) written to '<dir>/out'.\n\nModules that could not be "
                                "written:\nFile already exists: <dir>/out/A.bas\nFile not found: "
                                "<dir>/gone.bas"));
        QCOMPARE(shown.at(QStringLiteral("search count, the first shown")),
                 QStringLiteral("20001 matching lines (1 modules), the first 20000 shown"));
        QCOMPARE(shown.at(QStringLiteral("search stopped")),
                 QStringLiteral("Stopped. Searching..."));
        QVERIFY(shown.at(QStringLiteral("module the reader cannot read"))
                    .contains(QStringLiteral("cannot be saved. The source of the module "
                                             "\"Module1\" cannot be read (The signature of the VBA "
                                             "compressed data is not valid).")));
        QCOMPARE(shown.at(QStringLiteral("replace a file")),
                 QStringLiteral("a.bas already exists.\nDo you want to replace it?"));
        // A message is translated line by line; what has no row (a path) stays as it is.
        QCOMPARE(TranslateLines(QStringLiteral("ファイルに書き込めませんでした。\n\n/x/日本.txt")),
                 QStringLiteral("The file could not be written.\n\n/x/日本.txt"));
        // A reason inside a reason, each part shown in its turn.
        using qm::com::Fault;
        using qm::com::FaultKind;
        // A fault's arguments can be faults themselves. The inner one says which file was not
        // found and becomes the part in brackets of the sentence about the library.
        const Fault library(
            FaultKind::PackageLibraryNotLoaded,
            {"libQmExcelPackage.so", Fault(FaultKind::NotFound, {"/x/libQmExcelPackage.so"})});
        // The library fault is wrapped in a further one and then in an error, as happens when the
        // failure passes up through the program. The whole must come out as one English text, not
        // with just its outermost sentence translated.
        QCOMPARE(ToQString(qm::client::ShownDescription(
                     qm::com::Error(1004, u"Microsoft Excel",
                                    Fault(FaultKind::CannotOpen,
                                          {u"/x/b.xlsm", Fault(FaultKind::Sentence, {library})})))),
                 QStringLiteral("'/x/b.xlsm' cannot be opened. The library that reads ZIP "
                                "packages, libQmExcelPackage.so, cannot be loaded "
                                "(/x/libQmExcelPackage.so not found)."));
        // An error nobody handled, with its number and the engine's description.
        QCOMPARE(TranslateLines(ToQString(qm::client::RuntimeErrorText(
                     qm::com::Error(53, u"CVBMdl!Analyze", qm::com::StdDescription(53))))),
                 QStringLiteral("Run-time error '53':\n\nFile not found."));
        // The tray's menu too.
        FrmIconTray::OverrideTrayAvailableForTesting(1);
        // The tray was declared available above, so the result does not depend on whether the
        // machine running the test has one.
        QWidget owner;
        FrmIconTray *tray = FrmIconTray::Instance(&owner);
        QMenu *menu = tray->mnuPopup();
        QVERIFY(menu);
        // The pop-up is never shown here, so it is translated by a direct call.
        TranslateWidgets(menu);
        for (QAction *a : menu->actions())
            if (!a->isSeparator()) QVERIFY2(!HasJapanese(a->text()), qPrintable(a->text()));
        // The override is static and would otherwise stay in force for the tests that follow.
        FrmIconTray::OverrideTrayAvailableForTesting(-1);
    }

    // The errors raised with a fault (the file reading, the Excel stand-in, the class
    // registry), each made for real and shown as the window shows an error: a kind whose
    // English is missing or left Japanese shows here.
    void errorsMadeElsewhereReadInEnglish() {
        // Set and installed again, so this test can also be run by itself.
        qputenv("QUILLMAP_LANG", "en");
        QVERIFY(InstallUiLanguage(*qApp, QCoreApplication::applicationDirPath()));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const std::string d = dir.path().toStdString();
        const qm::com::Text folder = qm::com::FromUtf8(d);
        // One byte over the limit used below: 1 << 20 is 1048576, and the file has 1048577.
        qm::test::WriteBytes(d + "/big.bas", std::string((1 << 20) + 1, '\''));
        qm::test::WriteBytes(d + "/text.xls", "not a workbook\r\n");
        qm::test::Workbook wb;
        wb.modules = {qm::test::StandardModule(
            u"Module1", qm::com::FromUtf8(std::string(20000, '\'') + "\r\n"))};
        const std::string xls = qm::test::BuildXls(wb);
        // The front half keeps the start of the file, so it still looks like a workbook and fails
        // further in than text.xls does.
        qm::test::WriteBytes(d + "/cut.xls", xls.substr(0, xls.size() / 2));
        qm::test::WriteBytes(d + "/good.xls", xls);
        // The Workbook stream's directory entry given a size past its sectors, then past
        // the file's end.
        const size_t entry = xls.find(std::string("W\0o\0r\0k\0b\0o\0o\0k\0", 16));
        // Directory names are stored in UTF-16, hence a zero byte after each letter: 8 letters, 16
        // bytes. The length is given because the text would otherwise end at the first zero. If
        // the name were not found, the writes below would fall outside the string.
        QVERIFY(entry != std::string::npos);
        // Works on a copy of the good file. In a compound file's directory entry the stream's size
        // starts 120 bytes after the name, lowest byte first: 0x7fffffff is written as ff ff ff
        // 7f.
        auto withStreamSize = [&](uint32_t size) {
            std::string bytes = xls;
            for (int i = 0; i < 4; ++i)
                bytes[entry + 120 + i] = static_cast<char>(size >> (8 * i));
            return bytes;
        };
        // One less than the length of the file, so a check against the file's length alone would
        // let it pass; the error has to come from running out of sectors.
        qm::test::WriteBytes(d + "/stream.xls", withStreamSize(uint32_t(xls.size()) - 1));
        qm::test::WriteBytes(d + "/long.xls", withStreamSize(0x7fffffff));
        std::vector<qm::test::PackagePart> parts =
            qm::test::PackageParts(wb, qm::test::PackageKind::Xlsm);
        // The ZIP package stays readable and one part inside it is no longer XML, so the error
        // comes from reading the part and not from opening the package.
        for (qm::test::PackagePart &part : parts)
            if (part.name.find("_rels/workbook") != std::string::npos) part.bytes = "<not xml";
        qm::test::WriteBytes(d + "/badxml.xlsm", qm::test::ZipParts(parts));

        // Made through the registry by name, as the program makes it, and shared by the cases
        // below that open workbooks.
        const qm::com::Ref<qm::com::Object> excel =
            qm::com::CreateObject(qm::com::clsid::kExcelProgId);
        auto open = [&](const char *name) {
            qm::com::Args args;
            args.Add("FileName", qm::com::Variant(qm::com::FromUtf8(d + "/" + name)));
            qm::com::Call(qm::com::Get(excel, "Workbooks").ToObject(), "Open", args);
        };
        // Opens the good workbook first, so an error in this case comes from SaveAs and not from
        // the reading.
        auto saveModule = [&](const std::string &path, int32_t format) {
            open("good.xls");
            const qm::com::Ref<qm::com::Object> book =
                qm::com::Get(excel, "ActiveWorkbook").ToObject();
            // at(0) is Module1, the one module given to the workbook above.
            const qm::com::Variant module =
                qm::com::Enumerate(qm::com::Get(book, "Modules").ToObject()).at(0);
            qm::com::Args args;
            args.Add("FileName", qm::com::Variant(qm::com::FromUtf8(path)));
            args.Add("fileformat", qm::com::Variant(format));
            qm::com::Call(module.ToObject(), "SaveAs", args);
        };
        // Registers a class under the given library and then tries to create it. Each use has a
        // class id of its own, so that one registration does not stand in for another.
        auto registered = [](const char *clsid, std::string_view server) {
            qm::com::RegisterClass({clsid, {}, std::string(server)});
            qm::com::CreateObject(clsid);
        };
        // Each case is a function, so nothing is raised until the loop below calls it inside its
        // try block. The names are printed on failure.
        const std::pair<const char *, std::function<void()>> cases[] = {
            {"file too large",
             [&] { qm::sys::ReadFileBytes(folder + u"/big.bas", u"", size_t{1} << 20); }},
            {"read refused", [&] { qm::sys::RaiseReadError(EACCES, folder + u"/a.bas"); }},
            {"file missing", [&] { qm::sys::ReadFileBytes(folder + u"/none.bas"); }},
            {"workbook missing", [&] { open("none.xls"); }},
            {"not a workbook", [&] { open("text.xls"); }},
            {"workbook cut in half", [&] { open("cut.xls"); }},
            {"stream cut short", [&] { open("stream.xls"); }},
            {"stream longer than the file", [&] { open("long.xls"); }},
            {"package part damaged", [&] { open("badxml.xlsm"); }},
            {"module saved in another format", [&] { saveModule(d + "/m.xls", 51); }},
            {"module saved into no folder", [&] { saveModule(d + "/none/m.bas", -4158); }},
            {"class not registered", [] { qm::com::CreateObject("Quillmap.NoSuchClass"); }},
            {"server missing",
             [&] { registered("{7E570000-0000-0000-0000-0000000000E1}", "libQmNoSuchServer.so"); }},
            {"server without entry",
             [&] { registered("{7E570000-0000-0000-0000-0000000000E2}", "libQmExcelPackage.so"); }},
            {"server refuses the class",
             [&] {
                 // A library that does exist, asked for a class id made up for this test, so the
                 // loading succeeds and the request for the class is what fails.
                 registered("{7E570000-0000-0000-0000-0000000000E3}",
                            qm::com::clsid::kExcelStandInFile);
             }},
        };
        for (const auto &[what, raise] : cases) {
            QString made;
            // Stays empty if the case raises nothing, which fails the check below with the name of
            // the case.
            std::optional<qm::com::Error> error;
            try {
                raise();
            } catch (const qm::com::Error &e) {
                // Both the plain description and the error are kept: the first shows the Japanese
                // source text, the second is needed to build the English one from its fault.
                made = ToQString(e.description());
                error = e;
            }
            QVERIFY2(error, qPrintable(what));
            // Made in Japanese, shown in English.
            QVERIFY2(HasJapanese(made), qPrintable(what + QStringLiteral(": ") + made));
            // Built from the error and not from its finished text, so a reason nested inside
            // another is put into English too.
            const QString shown = ToQString(qm::client::ShownDescription(*error));
            QVERIFY2(!HasJapanese(shown), qPrintable(what + QStringLiteral(": ") + shown));
        }
    }

    // qmdump reads the table without Qt: every row as QTranslator gives it, and a
    // damaged file refused without a read past its end.
    void translationFileReadsAsQtDoes() {
        // The compiled table beside the test program; the .ts file below is the source it is built
        // from. A table out of step with its source fails the comparison.
        QFile built(QCoreApplication::applicationDirPath() + "/translations/quillmap_en.qm");
        QVERIFY(built.open(QIODevice::ReadOnly));
        const QByteArray bytes = built.readAll();
        const auto rows =
            qm::client::ReadTranslationFile(std::string_view(bytes.constData(), bytes.size()));
        QVERIFY(rows);
        QFile ts(QStringLiteral(QM_SOURCE_DIR "/client/translations/quillmap_en.ts"));
        QVERIFY(ts.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&ts);
        int sources = 0;
        // readNextStartElement() also returns false at a closing tag, so that alone would end the
        // loop after the first inner element. Going on until atEnd() passes through the whole
        // document.
        while (xml.readNextStartElement() || !xml.atEnd()) {
            // Needed because of the turns that stopped at a closing tag, and for elements other
            // than <source>.
            if (!xml.isStartElement() || xml.name() != QLatin1String("source")) continue;
            const QString source = xml.readElementText();
            ++sources;
            // The rows are keyed by the source text in UTF-8.
            const auto it = rows->find(source.toStdString());
            QVERIFY2(it != rows->end(), qPrintable(source));
            // Qt's answer comes from the table that the tests above installed in the application,
            // so this slot has to run after them.
            QCOMPARE(ToQString(it->second),
                     QCoreApplication::translate("Quillmap", source.toUtf8().constData()));
        }
        // Each source text was found, so equal numbers mean that the table has no further rows. A
        // text that stands twice in the .ts file would count twice here but once as a key, and so
        // fail too.
        QCOMPARE(qsizetype(rows->size()), qsizetype(sources));
        // Hands over the first 0, 61, 122 and so on bytes, which cuts the table at many different
        // places. The results are not compared; the calls just have to return.
        for (qsizetype cut = 0; cut < bytes.size(); cut += 61)
            qm::client::ReadTranslationFile(std::string_view(bytes.constData(), cut));
        // An empty result stands for a file that was refused, so a caller can tell it from a
        // table.
        QVERIFY(!qm::client::ReadTranslationFile("not a translation file"));
    }

private:
    // Builds a new window for each language, so no caption is left from the language tested
    // before. If the window does not come up the list is empty, and the callers' checks for known
    // captions fail.
    QStringList ShownCaptions() {
        AppState app;
        FrmViewFunction w(app, messages_);
        w.Load();
        w.show(); // the English interface translates each window as it is shown
        if (!QTest::qWaitForWindowExposed(&w)) return {};
        return Captions(w);
    }

    QTemporaryDir config_;
    // A member, so that it outlives the windows that ShownCaptions() makes with it.
    NoMessages messages_;
};

QTEST_MAIN(UiLanguageTest)
#include "ui_language_test.moc"
