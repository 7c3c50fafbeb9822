// The compiled-in images load at their design size, and HiDPI gets the @2x twin.
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtTest/QtTest>

#include "viewer/main_window/font_tools.h"
#include "viewer/resources/resources.h"

class ResourcesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qm::viewer::LoadResources(); }

    void images_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("size");
        for (const auto &img : qm::viewer::kToolImages)
            QTest::newRow(img.path.data())
                << QString::fromLatin1(img.path.data(), img.path.size()) << 16;
        for (int id : {101, 114, 115, 116, 117, 118, 119}) {
            const auto p = qm::viewer::IconResourcePath(id);
            QTest::newRow(p.data()) << QString::fromLatin1(p.data(), p.size()) << 32;
        }
        QTest::newRow("icon114_16") << QStringLiteral(":/res/icon114_16.png") << 16;
    }
    void images() {
        QFETCH(QString, path);
        QFETCH(int, size);
        const QImage image(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        // Not blank: some pixel is opaque.
        bool drawn = false;
        for (int y = 0; y < size && !drawn; ++y)
            for (int x = 0; x < size && !drawn; ++x)
                drawn = qAlpha(image.pixel(x, y)) == 255;
        QVERIFY(drawn);
        // The @2x twin is what a HiDPI screen gets (this test runs at scale 2).
        const QPixmap hi = QIcon(path).pixmap(QSize(size, size));
        QCOMPARE(hi.size(), QSize(2 * size, 2 * size));
        QCOMPARE(hi.toImage().pixel(size, size),
                 QImage(QString(path).replace(".png", "@2x.png")).pixel(size, size));
    }
};

int main(int argc, char **argv) {
    qputenv("QT_SCALE_FACTOR", "2"); // a HiDPI screen
    QGuiApplication app(argc, argv);
    ResourcesTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "resources_test.moc"
