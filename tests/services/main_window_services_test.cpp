// The services as the real main window uses them: its View menu entries, and the exit
// from the tray icon's menu through the window's own Unload.
#include "platform/com/message.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/services/help_file.h"
#include "viewer/services/help_window.h"
#include "viewer/services/icon_tray.h"
#include "viewer/services/topmost.h"
#include "viewer/services/version_box.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

using namespace qm::viewer;

namespace {

// Answers No, so a question asked by mistake would also stop the exit.
class CountingMessages : public qm::com::MessageService {
public:
    // The test object lives through the whole run and nothing sets this back, so the count carries
    // over from test to test: exitFromTrayAsksNothingAndSavesPosition leaves it at 0, and
    // closingTheVisibleWindowStillAsks then brings it to 1.
    int shown = 0;
    int Show(qm::com::TextView, qm::com::TextView, int) override {
        ++shown;
        return qm::com::msg::kNo;
    }
};

// Searches all descendants by object name, not by caption, so a translated text does not matter.
// Gives null when no action has that name.
QAction *MenuItem(QWidget &window, const char *name) {
    return window.findChild<QAction *>(QString::fromLatin1(name));
}

} // namespace

class MainWindowServicesTest : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test. The settings folder has to be in the environment before a window
    // loads or saves, so that the user's own settings are neither read nor written.
    void init() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
        qm::com::SetMessageService(&messages_);
        // 1 makes the tray count as present on a machine without one; cleanup() gives -1 to end
        // the override.
        FrmIconTray::OverrideTrayAvailableForTesting(1);
    }
    void cleanup() {
        FrmIconTray::OverrideTrayAvailableForTesting(-1);
        qm::com::SetMessageService(nullptr);
        qunsetenv("XDG_CONFIG_HOME");
    }

    void exitFromTrayAsksNothingAndSavesPosition() {
        FrmViewFunction window(app_, messages_);
        int ended = 0;
        window.SetEndProgram([&] { ++ended; });
        window.Load();
        window.show();

        // Puts the window away: it hides and the icon appears. Instance() then returns the form
        // that belongs to this same window.
        MenuItem(window, "mnuTaskBarIcon")->trigger();
        QVERIFY(!window.isVisible());
        FrmIconTray *tray = FrmIconTray::Instance(&window);
        QVERIFY(tray->HasTrayIcon());

        // The window is already hidden when the exit closes it, which is why no question may be
        // counted below.
        tray->mnuExit()->trigger();
        QCOMPARE(messages_.shown, 0);
        QCOMPARE(ended, 1);
        QVERIFY(!tray->HasTrayIcon());
        QFile store(config_.path() + "/quillmap/registry.ini");
        QVERIFY(store.open(QIODevice::ReadOnly));
        const QByteArray text = store.readAll();
        QVERIFY2(text.contains("SOFTWARE\\ZRN\\Quill Map\\Form Position="), text.constData());
        // The state is stored as 0 although the window was hidden in the tray when it was saved.
        QVERIFY2(text.contains("SOFTWARE\\ZRN\\Quill Map\\WindowState=0"), text.constData());
    }

    void closingTheVisibleWindowStillAsks() {
        FrmViewFunction window(app_, messages_);
        int ended = 0;
        window.SetEndProgram([&] { ++ended; });
        window.Load();
        window.show();
        window.close();
        QCOMPARE(messages_.shown, 1); // and No keeps it open
        QCOMPARE(ended, 0);
        QVERIFY(window.isVisible());
    }

    void topMostEntryToggledTwice() {
        FrmViewFunction window(app_, messages_);
        window.Load();
        window.show();
        QAction *mnuTopMost = MenuItem(window, "mnuTopMost");
        QVERIFY(mnuTopMost);
        QVERIFY(!mnuTopMost->isChecked());
        mnuTopMost->trigger();
        QVERIFY(mnuTopMost->isChecked());
        QVERIFY(IsTopMost(&window));
        mnuTopMost->trigger();
        QVERIFY(!mnuTopMost->isChecked());
        QVERIFY(!IsTopMost(&window));
        QVERIFY(window.isVisible());
    }

    // Help > 目次 and ﾄﾋﾟｯｸの検索 open the help file the start-up put in the window's state.
    void helpMenuOpensTheFileOfTheState() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString helpFile = dir.filePath(QStringLiteral("Chosen.hlp"));
        QFile out(helpFile);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("@topic 1 Chosen contents\nThe file of the state.\n");
        // Closing flushes QFile's buffer; until then the help window could read an empty file.
        out.close();
        // Its own state rather than app_, so that the chosen help file does not reach the other
        // tests.
        AppState app;
        app.helpFile = qm::com::FromUtf8(helpFile.toStdString());
        FrmViewFunction window(app, messages_);
        window.Load();
        for (Cmd command : {Cmd::HelpContents, Cmd::FindTopic}) {
            window.RunCommand(command);
            HelpWindow *help = CurrentHelpWindow();
            QVERIFY(help);
            QCOMPARE(help->File().topics.size(), size_t{1});
            QCOMPARE(help->File().topics[0].title, QStringLiteral("Chosen contents"));
            // Closed in each pass, so that the second command cannot pass on the window the first
            // one left open.
            help->close();
        }
    }

    // The help names menu entries and buttons in [ ]; each must be one the user can find.
    void helpNamesOnlyRealCaptions() {
        FrmViewFunction window(app_, messages_);
        window.Load();
        QSet<QString> captions;
        // Drops the mnemonic mark from its own copy of the text: "終了(&X)" is kept as "終了(X)", the
        // form the help has to write.
        auto add = [&](QString text) { captions.insert(text.remove(QLatin1Char('&'))); };
        for (const QAction *a : window.findChildren<QAction *>())
            add(a->text());
        for (const QMenu *m : window.findChildren<QMenu *>())
            add(m->title());
        for (const QAction *a : FrmIconTray::Instance(&window)->mnuPopup()->actions())
            add(a->text());
        const QString helpFile = QStringLiteral(QM_SOURCE_DIR "/viewer/services/Quillmap.hlp");
        // The help window's buttons exist only once it is open, so it is opened before they are
        // gathered.
        ShowHelpContext(&window, helpFile, 1);
        for (const QPushButton *b : CurrentHelpWindow()->findChildren<QPushButton *>())
            add(b->text());
        CurrentHelpWindow()->close();
        add(FrmVersion(&window).cmdOK()->text());

        HelpFile file;
        QString error;
        QVERIFY2(LoadHelpFile(helpFile, file, error), qPrintable(error));
        // Takes single brackets only: "[目次]" gives "目次", while "[[目次]]" gives nothing, because the
        // lookbehind and lookahead turn down a doubled bracket.
        static const QRegularExpression named(QStringLiteral(R"((?<!\[)\[([^\[\]]+)\](?!\]))"));
        int seen = 0;
        for (const HelpTopic &topic : file.topics)
            for (const QString &line : topic.lines)
                for (auto it = named.globalMatch(line); it.hasNext(); ++seen) {
                    const QString name = it.next().captured(1);
                    QVERIFY2(
                        captions.contains(name),
                        qPrintable(QStringLiteral("topic %1: [%2]").arg(topic.number).arg(name)));
                }
        // Without this the test would pass on a help text in which the pattern found no name at
        // all.
        QVERIFY(seen > 0);
    }

private:
    QTemporaryDir config_;
    CountingMessages messages_;
    qm::viewer::AppState app_;
};

QTEST_MAIN(MainWindowServicesTest)
#include "main_window_services_test.moc"
