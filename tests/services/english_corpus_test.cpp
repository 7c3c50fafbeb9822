// Every workbook of the corpus opened under the English interface, every component
// and procedure shown: nothing Japanese reaches the user outside the code itself
// (the engines' notes in place of code included).
#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "platform/com/class_ids.h"
#include "platform/com/message.h"
#include "platform/com/registry.h"
#include "platform/system/folders.h"
#include "tests/00_support/xls_writer.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/main_window/status_line.h"
#include "viewer/qt_text.h"
#include "viewer/ui_translation.h"

using namespace qm;
using namespace qm::viewer;

namespace {

// Opens every corpus workbook in the main window under the English interface, selects each
// component and procedure in turn and collects the texts the window shows. HasJapanese judges them
// by character range: U+3000 to U+30FF for CJK punctuation and kana, U+4E00 to U+9FFF for kanji,
// and U+FF61 to U+FF9F for halfwidth forms. The folders, message service and language are set up
// once, while each data row gets its own window. A second test checks the search dock, which is
// made later.
bool HasJapanese(const QString &s) {
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3000}-\\x{30ff}\\x{4e00}-\\x{9fff}\\x{ff61}-\\x{ff9f}]"));
    return s.contains(japanese);
}

class Messages : public com::MessageService {
public:
    // Answers OK at once, so no dialog can block the run. Only the text is recorded; the other two
    // arguments are ignored.
    int Show(com::TextView text, com::TextView, int) override {
        shown << ToQString(text);
        return com::msg::kOk;
    }
    QStringList shown;
};

} // namespace

class EnglishCorpusTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(home_.isValid());
        // Both variables are set before the calls that follow them, so settings go to a temporary
        // folder and the language is fixed before the translation is installed.
        setenv("XDG_CONFIG_HOME", home_.path().toUtf8().constData(), 1);
        sys::PrepareWorkFolder(sys::ProgramFolder());
        com::SetMessageService(&messages_);
        qputenv("QUILLMAP_LANG", "en");
        QVERIFY(InstallUiLanguage(*qApp, QCoreApplication::applicationDirPath()));
    }

    void nothingJapaneseOutsideTheCode_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("japaneseCode"); // its own code holds Japanese
        for (const char *folder : {"xls", "xlsm"}) {
            const QDir d(QStringLiteral(QM_SHARED_DIR "/corpus/") + QLatin1String(folder));
            // Rows come from what the folders hold, so a new workbook is covered without touching
            // the test, and a missing folder just adds none.
            for (const QString &name : d.entryList({"*.xls", "*.xlsm"}, QDir::Files))
                QTest::newRow(qPrintable(name))
                    << d.filePath(name) << (name == QStringLiteral("japanese-cp932.xls"));
        }
        // A hidden module sheet of a protected workbook, whose text is the engine's note.
        const QString locked = scratch_.filePath(QStringLiteral("locked.xls"));
        test::Workbook wb;
        wb.biff = test::Biff::Biff5;
        wb.codePage = 932;
        wb.protectStructure = true;
        wb.sheets = {{u"Sheet1"}, {u"Hidden", test::SheetType::Module, test::SheetState::Hidden}};
        test::WriteXls(locked.toStdString(), wb);
        // False, because the text shown for this sheet is a note and not the workbook's code, so
        // it has to be English too.
        QTest::newRow("protected hidden sheet") << locked << false;
    }

    void nothingJapaneseOutsideTheCode() {
        QFETCH(QString, file);
        QFETCH(bool, japaneseCode);
        AppState app;
        FrmViewFunction w(app, messages_);
        w.SetEndProgram([] {});
        w.Load();
        // The action is a toggle, so it is triggered only when off; a blind trigger could hide
        // components.
        if (!w.CommandAction(Cmd::AllComponents)->isChecked())
            w.CommandAction(Cmd::AllComponents)->trigger();
        // Drops what earlier rows and Load reported, so that only messages from opening this file
        // count.
        messages_.shown.clear();
        w.AutoFile(FromQString(file));
        QStringList shown = messages_.shown;
        QmListBox *files = w.lstFileList();
        for (int f = 0; f < files->count(); ++f) {
            shown << files->Text(f) << files->model()->index(f, 0).data(Qt::ToolTipRole).toString();
            // Selecting a component comes before reading its procedures and the status line, which
            // belong to the selection.
            files->SetListIndex(f);
            QmListBox *procs = w.lstFunctionList();
            shown << w.status().FilePart()->text();
            for (int p = 0; p < procs->count(); ++p) {
                procs->SetListIndex(p);
                shown << procs->Text(p) << w.status().ProcedurePart()->text();
                const QString text = w.txtFunction()->toPlainText();
                // Code is checked on the spot and apart from the rest, because it alone is exempt
                // for the Japanese workbook. Names, tooltips and status texts of that workbook
                // still go through the check at the end.
                if (!japaneseCode)
                    QVERIFY2(!HasJapanese(text), qPrintable(files->Text(f) + ": " + text));
            }
        }
        // Messages are added again here because selecting components and procedures may have
        // raised more. Repeats do no harm.
        shown << messages_.shown << w.status().CountsPart()->text()
              << w.status().CodePagePart()->text() << files->EmptyHint();
        for (const QString &s : shown)
            QVERIFY2(!HasJapanese(s), qPrintable(s));
        w.CommandAction(Cmd::AllComponents)->trigger(); // as it was for the next
        w.hide();
    }

    // The windows made after the main window appeared speak English too: the docked
    // project search.
    void laterWindowsAreEnglish() {
        AppState app;
        FrmViewFunction w(app, messages_);
        w.Load();
        // The window has to be shown first: a dock counts as visible only when its parent is.
        w.show();
        w.RunCommand(Cmd::FindInProject);
        QDockWidget *dock = w.findChild<QDockWidget *>(QStringLiteral("dockProjectSearch"));
        QVERIFY(dock && dock->isVisible());
        QStringList texts{dock->windowTitle()};
        for (const QAbstractButton *b : dock->findChildren<QAbstractButton *>())
            texts << b->text();
        for (const QComboBox *c : dock->findChildren<QComboBox *>())
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
        for (const QLineEdit *e : dock->findChildren<QLineEdit *>())
            texts << e->placeholderText();
        for (const QString &t : texts)
            QVERIFY2(!HasJapanese(t), qPrintable(t));
        // Guards against an empty pass: with no texts collected, the loop above would find nothing
        // to object to.
        QVERIFY(texts.contains(QStringLiteral("Search in Project")));
        w.hide();
    }

private:
    // QTemporaryDir deletes its folder when destroyed. As members they outlast the data function,
    // so the locked workbook still exists when its row runs.
    QTemporaryDir home_, scratch_;
    Messages messages_;
};

QTEST_MAIN(EnglishCorpusTest)
#include "english_corpus_test.moc"
