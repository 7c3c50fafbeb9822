// The version box: its Load and Unload, the animation across openings, and its layout.
#include "viewer/services/service_icons.h"
#include "viewer/services/topmost.h"
#include "viewer/services/version_box.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <vector>

using namespace qm::viewer;

class VersionBoxTest : public QObject {
    Q_OBJECT
private slots:
    // Ticks go through 101, 119, 117, 118, 118 and then start again at 101. Both boxes open on
    // 118, but the second one's first tick continues the shared sequence: the first box stopped at
    // 101, so 119 follows.
    void animationContinuesAcrossOpenings() {
        ProgramBookAnimation().Reset(); // as at program start
        std::vector<int> seen;
        {
            FrmVersion box;
            box.show();
            seen.push_back(box.BookIcon());
            for (int i = 0; i < 6; ++i) {
                // Ticks are called by hand with no event loop running in between, so the real
                // timer adds no frames.
                box.tmrAnimation_Timer();
                seen.push_back(box.BookIcon());
            }
            box.cmdOK()->click();
        }
        QCOMPARE(seen, (std::vector<int>{118, 101, 119, 117, 118, 118, 101}));

        seen.clear();
        FrmVersion again;
        again.show();
        seen.push_back(again.BookIcon());
        for (int i = 0; i < 5; ++i) {
            again.tmrAnimation_Timer();
            seen.push_back(again.BookIcon());
        }
        QCOMPARE(seen, (std::vector<int>{118, 119, 117, 118, 118, 101}));
    }

    void framesAreTheProjectsImages() {
        for (int id : {101, 114, 117, 118, 119}) {
            const QImage shown = ServiceIconPixmap(id, 32).toImage();
            // A missing image has to fail here, because two null images would compare equal below.
            QVERIFY2(!shown.isNull(), qPrintable(QString::number(id)));
            const QImage resource =
                QIcon(QStringLiteral(":/res/icon%1.png").arg(id)).pixmap(32, 32).toImage();
            QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
                     resource.convertToFormat(QImage::Format_ARGB32));
        }
        // The frames differ, or the animation would show nothing moving.
        QVERIFY(ServiceIconPixmap(101, 32).toImage() != ServiceIconPixmap(119, 32).toImage());
    }

    void loadAndUnload() {
        FrmVersion box;
        QCOMPARE(box.windowTitle(), QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
        QVERIFY(box.isModal());
        QVERIFY(IsTopMost(&box));
        QVERIFY(box.tmrAnimation()->isActive());
        QCOMPARE(box.tmrAnimation()->interval(), 300);
        QVERIFY(box.lblVersion()->text().startsWith(QStringLiteral("Quill Map Ver 0.40")));
        QCOMPARE(box.lblVersion()->text().count(QLatin1Char('\n')), 1); // two lines
        QVERIFY(box.cmdOK()->isDefault());
        // With a file open, a third line names its kind, inside the label's height.
        FrmVersion named(nullptr, QStringLiteral("Word 文書"));
        const QStringList lines = named.lblVersion()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines[2], QStringLiteral("表示中: Word 文書"));
        QVERIFY(named.lblVersion()->heightForWidth(named.lblVersion()->width()) <=
                named.lblVersion()->height());
        QVERIFY(box.imgIcon()->pixmap().toImage() != QImage());

        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        box.cmdOK()->click();
        QVERIFY(!box.isVisible());
        QCOMPARE(box.result(), int(QDialog::Accepted));
        QVERIFY(!box.tmrAnimation()->isActive());
        QVERIFY(!IsTopMost(&box));
    }

    void escapeUnloadsToo() {
        FrmVersion box;
        box.show();
        // QDialog turns Escape into reject(), a different way out from the OK button, and the same
        // cleanup must follow.
        QTest::keyClick(&box, Qt::Key_Escape);
        QVERIFY(!box.isVisible());
        QVERIFY(!box.tmrAnimation()->isActive());
        QVERIFY(!IsTopMost(&box));
    }

    void timerDrivesFrames() {
        ProgramBookAnimation().Reset();
        FrmVersion box;
        box.show();
        // The polling macro runs the event loop, which lets the timer fire. At 300 ms a tick, 101
        // is due after about 300 ms and 119 after about 600.
        QTRY_COMPARE_WITH_TIMEOUT(box.BookIcon(), 101, 2000);
        QTRY_COMPARE_WITH_TIMEOUT(box.BookIcon(), 119, 2000);
    }

    void showModalReturnsWhenClosed() {
        QWidget owner;
        owner.show();
        bool sawBox = false;
        // Scheduled before ShowModal, which blocks until the box closes; the lambda runs inside
        // that wait, and its click ends it.
        QTimer::singleShot(50, [&] {
            auto *box = owner.findChild<FrmVersion *>();
            sawBox = box && box->isVisible() && box->isModal();
            if (box) box->cmdOK()->click();
        });
        FrmVersion::ShowModal(&owner);
        QVERIFY(sawBox);
        QVERIFY(!owner.findChild<FrmVersion *>()); // destroyed on closing
    }

    void designGeometryAt96Dpi() {
        FrmVersion box;
        const double dpi = box.screen()->logicalDotsPerInchX();
        // The pixel values below hold only at 96 DPI.
        if (qAbs(dpi - 96.0) > 0.01) QSKIP("the screen is not 96 DPI");
        QCOMPARE(box.size(), QSize(337, 112));
        QCOMPARE(box.imgIcon()->geometry(), QRect(11, 12, 26, 26));
        QCOMPARE(box.imgBook()->geometry(), QRect(14, 23, 25, 26));
        QCOMPARE(box.lblVersion()->geometry(), QRect(49, 11, 268, 66));
        QCOMPARE(box.cmdOK()->geometry(), QRect(132, 86, 83, 20));
    }
};

// Supplies main() with an application object. The moc file is included because the Q_OBJECT class
// is defined in this source file.
QTEST_MAIN(VersionBoxTest)
#include "version_box_test.moc"
