/*
 * Supplies the main window's fonts, screen scale, icons and splitter pointers. Both font functions
 * draw on one ordered list of Japanese fallbacks, so a substituted font and a directly built one
 * prefer the same families. Images come from paths looked up in tables, and a missing one yields a
 * standard cursor or an empty icon instead of an error.
 */
#include "viewer/main_window/window_look.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QStringList>

#include "viewer/main_window/font_tools.h"
#include "viewer/main_window/layout.h"

namespace qm::viewer {
namespace {

// The length is passed along because a string_view need not end in a null character.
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
    // Existing substitutes are respected, which also keeps a second call from adding the list
    // twice.
    if (QFont::substitutes(name).isEmpty()) QFont::insertSubstitutions(name, GothicFallbacks());
}

QFont DesignFont(double points) {
    QFont f(QString::fromUtf16(kDesignFontName));
    QStringList families{QString::fromUtf16(kDesignFontName)};
    families += GothicFallbacks();
    // The design font comes first, so the fallbacks serve only where it is missing or lacks a
    // character.
    f.setFamilies(families);
    f.setPointSizeF(points);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

double ScreenTwipsPerPixel(bool horizontal) {
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen, 96 dots per inch is assumed: 1440 twips / 96 = 15.
    if (!screen) return 15.0;
    return TwipsPerPixel(horizontal ? screen->logicalDotsPerInchX()
                                    : screen->logicalDotsPerInchY());
}

QIcon ProgramIcon() {
    // Every drawn size, so the desktop picks a sharp one (16 in a title bar, 48+ in a switcher).
    QIcon icon;
    for (const char *p : {":/res/icon114_16.png", ":/res/icon114_24.png", ":/res/icon114.png",
                          ":/res/icon114_48.png", ":/res/icon114_64.png", ":/res/icon114_128.png",
                          ":/res/icon114_256.png"}) {
        // Sizes whose file is absent are skipped; if none exists the icon stays null.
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
    // The file exists but gave no picture, so the standard shape is used.
    if (pm.isNull()) return QCursor(fallback);
    return QCursor(pm, kPointerHotX, kPointerHotY);
}

QIcon ToolbarImage(std::u16string_view key) {
    // The first entry with an equal key wins; an unknown key gives a null icon.
    for (const auto &img : kToolImages)
        if (img.key == key) return QIcon(Path(img.path));
    return {};
}

} // namespace qm::viewer
