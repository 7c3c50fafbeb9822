/*
 * Supplies the window's look: the design font with its substitutes, the screen's scale, a dark
 * palette, and the icons and pointers loaded from image files. The functions keep no state beyond
 * one constant list of font names, but two of them change the whole application, the font
 * substitution and the palette. Where an image or screen is absent they answer a fallback or an
 * empty icon instead of failing.
 */
#include "viewer/main_window/window_look.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QScreen>
#include <QStringList>

#include "viewer/main_window/font_tools.h"
#include "viewer/main_window/layout.h"

namespace qm::viewer {
namespace {

// A string_view need not end in a zero, so the length is passed along.
QString Path(std::string_view p) {
    return QString::fromLatin1(p.data(), static_cast<qsizetype>(p.size()));
}

// Japanese proportional gothics found on Linux desktops, best first.
const QStringList &GothicFallbacks() {
    static const QStringList list = {
        QStringLiteral("IPAPGothic"),       QStringLiteral("IPA Pゴシック"),
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Source Han Sans JP"),
        QStringLiteral("TakaoPGothic"),     QStringLiteral("VL PGothic"),
        QStringLiteral("IPAGothic"),        QStringLiteral("Droid Sans Fallback"),
    };
    return list;
}

} // namespace

void InstallDesignFontFallback() {
    const QString name = QString::fromUtf16(kDesignFontName);
    // insertSubstitutions appends, so the check keeps a second call from adding the list again and
    // respects substitutes already set.
    if (QFont::substitutes(name).isEmpty()) QFont::insertSubstitutions(name, GothicFallbacks());
}

QFont DesignFont(double points) {
    QFont f(QString::fromUtf16(kDesignFontName));
    // The design font comes first, so it wins wherever it is installed; the style hint matters
    // when none of the names is found.
    QStringList families{QString::fromUtf16(kDesignFontName)};
    families += GothicFallbacks();
    f.setFamilies(families);
    f.setPointSizeF(points);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

double ScreenTwipsPerPixel(bool horizontal) {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // With no screen the scale of 96 dpi is assumed: 1440 twips per inch / 96 = 15.
    if (!screen) return 15.0;
    return TwipsPerPixel(horizontal ? screen->logicalDotsPerInchX()
                                    : screen->logicalDotsPerInchY());
}

void UseDarkPalette(QApplication &app) {
    // Fusion draws its controls from the palette, whereas native styles may ignore parts of it.
    app.setStyle(QStringLiteral("Fusion"));
    QPalette p;
    const QColor window(0x2d, 0x2d, 0x30), base(0x1e, 0x1e, 0x1e), text(0xe0, 0xe0, 0xe0);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, QColor(0x26, 0x4f, 0x78));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x6c, 0xb6, 0xff));
    p.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    // setColor without a group sets every group, so these greys must come after the general
    // colours or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    app.setPalette(p);
}

QIcon ProgramIcon() {
    // Every drawn size, so the desktop picks a sharp one (16 in a title bar, 48+ in a switcher).
    QIcon icon;
    for (const char *p : {":/res/icon114_16.png", ":/res/icon114_24.png", ":/res/icon114.png",
                          ":/res/icon114_48.png", ":/res/icon114_64.png", ":/res/icon114_128.png",
                          ":/res/icon114_256.png"}) {
        if (QFile::exists(QString::fromLatin1(p))) icon.addFile(QString::fromLatin1(p));
    }
    return icon;
}

QCursor SplitterCursor(int resourceId, Qt::CursorShape fallback) {
    const QString path = Path(IconResourcePath(resourceId));
    if (path.isEmpty() || !QFile::exists(path)) return QCursor(fallback);
    // Through QIcon so that a HiDPI screen gets the "@2x" drawing; the hot spot is
    // in the pointer's logical pixels either way.
    const qreal dpr = qApp ? qApp->devicePixelRatio() : 1.0;
    const QPixmap pm = QIcon(path).pixmap(QSize(kPointerSize, kPointerSize), dpr);
    if (pm.isNull()) return QCursor(fallback);
    return QCursor(pm, kPointerHotX, kPointerHotY);
}

QIcon ToolbarImage(std::u16string_view key) {
    // An unknown key gives a null icon, which the overload below passes on unchanged.
    for (const auto &img : kToolImages)
        if (img.key == key) return QIcon(Path(img.path));
    return {};
}

QIcon ToolbarImage(std::u16string_view key, const QPalette &palette) {
    const QIcon drawn = ToolbarImage(key);
    // The images are drawn in black on nothing: on a dark palette their dark strokes
    // take the palette's button text, so B, I, U, S and the rest stay readable.
    const QColor text = palette.color(QPalette::ButtonText);
    // Lightness runs from 0 to 255. The button colour of UseDarkPalette, 2d2d30, has (48 + 45) / 2
    // = 46 and goes on to be recoloured; a light palette keeps the images as drawn.
    if (drawn.isNull() || palette.color(QPalette::Button).lightness() >= 128) return drawn;
    QIcon out;
    for (const QSize size : drawn.availableSizes()) {
        // ARGB32 stores colour and alpha separately, so each pixel can be rewritten without
        // premultiplying.
        QImage img = drawn.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                // Clear pixels and lighter colours stay: pure red has lightness 127 and is kept,
                // black has 0 and is replaced.
                if (c.alpha() == 0 || c.lightness() > 96) continue;
                QColor lifted = text;
                // Keeping the pixel's own alpha leaves smoothed edges smooth: a half-transparent
                // black becomes half-transparent text colour.
                lifted.setAlpha(c.alpha());
                img.setPixelColor(x, y, lifted);
            }
        out.addPixmap(QPixmap::fromImage(img));
    }
    return out;
}

} // namespace qm::viewer
