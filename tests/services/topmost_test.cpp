// Always on top: the flag, and that the window neither hides nor moves.
#include "viewer/services/topmost.h"

#include <QWidget>
#include <QtTest>

using namespace qm::viewer;

class TopMostTest : public QObject {
    Q_OBJECT
private slots:
    void toggledTwiceInPlace() {
        QWidget window;
        window.setGeometry(140, 160, 320, 240);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Taken after the window is exposed, since the window system may still move or resize it
        // while it first appears.
        const QPoint place = window.pos();
        const QSize size = window.size();

        QVERIFY(!IsTopMost(&window));

        // Qt hides a visible widget when its window flags change, so a toggle has to show it again
        // and keep its place; the checks below hold it to both.
        SetTopMost(&window);
        QVERIFY(IsTopMost(&window));
        QVERIFY(window.isVisible());
        QCOMPARE(window.pos(), place);
        QCOMPARE(window.size(), size);

        ResetTopMost(&window);
        QVERIFY(!IsTopMost(&window));
        QVERIFY(window.isVisible());
        QCOMPARE(window.pos(), place);
        QCOMPARE(window.size(), size);
    }

    void hiddenWindowStaysHidden() {
        QWidget window;
        SetTopMost(&window);
        // The flag must be set even on a window that was never shown, without the toggle bringing
        // it up.
        QVERIFY(IsTopMost(&window));
        QVERIFY(!window.isVisible());
        ResetTopMost(&window);
        QVERIFY(!IsTopMost(&window));
        QVERIFY(!window.isVisible());
    }

    void maximisedWindowKeepsItsState() {
        QWidget window;
        window.showMaximized();
        SetTopMost(&window);
        QVERIFY(window.isVisible());
        // windowState() is a set of flags, so the bit is tested alone; an active window carries
        // another one beside it.
        QVERIFY(window.windowState() & Qt::WindowMaximized);
        ResetTopMost(&window);
        QVERIFY(window.windowState() & Qt::WindowMaximized);
    }

    void nullWindowIsIgnored() {
        SetTopMost(nullptr);
        ResetTopMost(nullptr);
        QVERIFY(!IsTopMost(nullptr));
    }
};

QTEST_MAIN(TopMostTest)
#include "topmost_test.moc"
