// The tray form: mouse messages, the pop-up menu, exit, and the fallback without a tray.
#include "viewer/services/icon_tray.h"
#include "viewer/services/win_pos.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <sstream>

using namespace qm::viewer;

namespace {

// Stands in for the main window's Unload: asks only while visible, then saves the
// position through CWinPos and ends.
class FakeMainWindow : public QWidget, public IWinPosForm {
public:
    int questionsAsked = 0;
    int unloads = 0;

    // Pixels times 15: a window at x 100 reports 1500, and exitSavesPositionAndAsksNothing looks
    // for the same product in the store.
    float Left() const override { return float(x() * 15); }
    float Top() const override { return float(y() * 15); }
    float Width() const override { return float(width() * 15); }
    float Height() const override { return float(height() * 15); }
    // The setters stay empty because this form is only saved, never restored.
    void SetLeft(float) override {}
    void SetTop(float) override {}
    void SetWidth(float) override {}
    void SetHeight(float) override {}
    int32_t WindowState() const override { return 0; }
    void SetWindowState(int32_t) override {}

protected:
    void closeEvent(QCloseEvent *event) override {
        // Qt sends a close event to a hidden widget too, so visibility is what tells an exit from
        // the tray from an ordinary close.
        if (isVisible()) ++questionsAsked; // the real window asks here
        ++unloads;
        CWinPos().SaveForm(*this, u"Quill Map", u"frmViewFunction");
        event->accept();
    }
};

// A file that cannot be opened gives an empty string, so the caller's search in it fails instead
// of throwing.
std::string ReadAll(const QString &path) {
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

class TrayTest : public QObject {
    Q_OBJECT
private slots:
    void init() { FrmIconTray::OverrideTrayAvailableForTesting(1); }
    // Also ends the 0 that the last two tests set, even when one of them stops at a failed check.
    void cleanup() { FrmIconTray::OverrideTrayAvailableForTesting(-1); }

    // Only the two presses act. A double click also begins with a press, 513, which has already
    // shown the window, so 515 has nothing left to do.
    void actionForMessage_data() {
        QTest::addColumn<int>("message");
        QTest::addColumn<int>("action");
        QTest::newRow("513 left press") << 513 << int(TrayAction::ShowMainWindow);
        QTest::newRow("516 right press") << 516 << int(TrayAction::ShowPopupMenu);
        QTest::newRow("512 move") << 512 << int(TrayAction::Nothing);
        QTest::newRow("514 left release") << 514 << int(TrayAction::Nothing);
        QTest::newRow("515 double click") << 515 << int(TrayAction::Nothing);
        QTest::newRow("517 right release") << 517 << int(TrayAction::Nothing);
        QTest::newRow("519 middle press") << 519 << int(TrayAction::Nothing);
        QTest::newRow("0") << 0 << int(TrayAction::Nothing);
    }
    void actionForMessage() {
        QFETCH(int, message);
        QFETCH(int, action);
        QCOMPARE(int(TrayActionFor(message)), action);
    }

    // Qt reports activation reasons, not mouse messages. A click is turned into a press number
    // first, and the reasons without an action must end at Nothing after both steps.
    void activationReasonsBecomeMessages() {
        QCOMPARE(MouseMessageFor(QSystemTrayIcon::Trigger), 513);
        QCOMPARE(MouseMessageFor(QSystemTrayIcon::Context), 516);
        QCOMPARE(int(TrayActionFor(MouseMessageFor(QSystemTrayIcon::DoubleClick))),
                 int(TrayAction::Nothing));
        QCOMPARE(int(TrayActionFor(MouseMessageFor(QSystemTrayIcon::MiddleClick))),
                 int(TrayAction::Nothing));
    }

    void formCarriesMenuAndIcon() {
        QWidget main;
        FrmIconTray *tray = FrmIconTray::Instance(&main);
        QCOMPARE(FrmIconTray::Instance(&main), tray); // one per window
        QVERIFY(tray->isWindow());
        const QList<QAction *> items = tray->mnuPopup()->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), QStringLiteral("再表示(&R)"));
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2]->text(), QStringLiteral("終了(&X)"));

        QVERIFY(!tray->HasTrayIcon());
        QVERIFY(tray->AddTrayIcon());
        QVERIFY(tray->TrayIcon());
        QCOMPARE(tray->TrayIcon()->toolTip(), QStringLiteral("Quill Map"));
        QVERIFY(!tray->TrayIcon()->icon().isNull());
        tray->DeleteTrayIcon();
        QVERIFY(!tray->HasTrayIcon());
        // Exit and re-view both remove the icon, so removal has to bear being called when there is
        // none.
        tray->DeleteTrayIcon(); // a second delete is harmless
        // The form only carries the menu and the icon; it must not appear as a window of its own.
        QVERIFY(!tray->isVisible());
    }

    void leftPressShowsWindowAndRemovesIcon() {
        QWidget main;
        main.show();
        FrmIconTray *tray = FrmIconTray::Instance(&main);
        QVERIFY(tray->PutAway());
        QVERIFY(!main.isVisible());
        QVERIFY(tray->HasTrayIcon());

        // A direct call acts before it returns, so the result is checked at once, unlike a click
        // that comes through the icon's signal.
        tray->HandleMouseMessage(513);
        QVERIFY(main.isVisible());
        QVERIFY(!tray->HasTrayIcon());
    }

    void iconClickReachesHandlerAfterTheTraysOwnHandler() {
        QWidget main;
        main.show();
        FrmIconTray *tray = FrmIconTray::Instance(&main);
        QVERIFY(tray->PutAway());
        emit tray->TrayIcon()->activated(QSystemTrayIcon::Trigger);
        QVERIFY(!main.isVisible()); // queued: the tray's widget survives its own click
        // Runs the event loop until the queued call has arrived, or fails after the macro's time
        // limit.
        QTRY_VERIFY(main.isVisible());
        QVERIFY(!tray->HasTrayIcon());
    }

    void rightPressShowsPopupOnly() {
        QWidget main;
        main.show();
        FrmIconTray *tray = FrmIconTray::Instance(&main);
        QVERIFY(tray->PutAway());

        QWidget *popupSeen = nullptr;
        // Set before the press is handled, because the pop-up holds HandleMouseMessage until it is
        // closed. The timer fires inside the menu's own event loop, notes which pop-up is open and
        // closes it; otherwise the test would hang.
        QTimer::singleShot(0, [&] {
            popupSeen = QApplication::activePopupWidget();
            if (popupSeen) popupSeen->close();
        });
        tray->HandleMouseMessage(516);
        // Both sides must have the same type for QCOMPARE, hence the cast to QWidget.
        QCOMPARE(popupSeen, static_cast<QWidget *>(tray->mnuPopup()));
        QVERIFY(!main.isVisible());
        QVERIFY(!tray->isVisible());
        QVERIFY(tray->HasTrayIcon());
    }

    void otherMessagesDoNothing() {
        QWidget main;
        main.show();
        FrmIconTray *tray = FrmIconTray::Instance(&main);
        QVERIFY(tray->PutAway());
        // The window starts hidden with its icon shown, so a message wrongly taken for a press
        // would change one of the three checks.
        for (int message : {512, 514, 515, 517, 519, 0}) {
            tray->HandleMouseMessage(message);
            QVERIFY(!main.isVisible());
            QVERIFY(tray->HasTrayIcon());
            QVERIFY(!QApplication::activePopupWidget());
        }
    }

    void reViewShowsWindow() {
        QWidget main;
        main.show();
        FrmIconTray *tray = FrmIconTray::Instance(&main);
        QVERIFY(tray->PutAway());
        tray->mnuReView()->trigger();
        QVERIFY(main.isVisible());
        QVERIFY(!tray->HasTrayIcon());
    }

    void exitSavesPositionAndAsksNothing() {
        QTemporaryDir config;
        QVERIFY(config.isValid());
        // Set before the exit, which is when closeEvent writes the store.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());

        FakeMainWindow main;
        main.setGeometry(100, 120, 400, 300);
        main.show();
        FrmIconTray *tray = FrmIconTray::Instance(&main);
        QVERIFY(tray->PutAway());
        tray->mnuExit()->trigger();

        QCOMPARE(main.unloads, 1);
        QCOMPARE(main.questionsAsked, 0);
        QVERIFY(!tray->HasTrayIcon());
        const std::string store = ReadAll(config.path() + "/quillmap/registry.ini");
        QVERIFY2(store.find("SOFTWARE\\ZRN\\Quill Map\\Form Position=") != std::string::npos,
                 store.c_str());
        // The left edge comes first after the equals sign and ends with a space: x 100 is looked
        // for as "=1500 ". It is read from the window rather than from setGeometry, as a frame or
        // the window system may shift it.
        QVERIFY2(store.find("=" + std::to_string(main.x() * 15) + " ") != std::string::npos,
                 store.c_str());
        qunsetenv("XDG_CONFIG_HOME");
    }

    void withoutTrayWindowStaysAndSaysWhyOnce() {
        FrmIconTray::OverrideTrayAvailableForTesting(0);
        QWidget main;
        main.show();
        FrmIconTray *tray = FrmIconTray::Instance(&main);

        QVERIFY(!tray->PutAway());
        QVERIFY(main.isVisible());
        QVERIFY(!tray->HasTrayIcon());
        // PutAway() has returned while the notice is still open, so the notice does not block its
        // caller.
        auto *notice = qobject_cast<QMessageBox *>(tray->UnavailableNotice());
        QVERIFY(notice);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->windowTitle(), QStringLiteral("Quill Map"));
        QVERIFY(notice->text().contains(QStringLiteral("通知領域")));
        notice->close();
        // A deferred delete waits for the event loop, which does not run here, so it is sent by
        // hand. Only then can the null check below tell "not shown again" from "still there".
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QVERIFY(!tray->PutAway());
        QVERIFY(main.isVisible());
        QVERIFY(!tray->UnavailableNotice()); // not shown a second time
    }

    void startAsIconWithoutTrayShowsWindow() {
        FrmIconTray::OverrideTrayAvailableForTesting(0);
        QWidget main; // loaded, never shown: the "/i:" start
        QVERIFY(!FrmIconTray::Instance(&main)->PutAway());
        // PutAway() must show even a window that was never visible; with neither window nor icon
        // the user could not reach the program.
        QVERIFY(main.isVisible());
    }
};

QTEST_MAIN(TrayTest)
#include "tray_test.moc"
