/*
 * Paints the small badges that mark procedures and components, drawing them at run time instead of
 * loading image files. Procedure and component marks go through the same painter, which differs
 * only in word, colour, outline and dot. Procedure icons and tips are built on first request and
 * kept in static tables by kind code, while component icons are painted afresh on each call. The
 * tables have no lock and QPixmap belongs to the GUI thread, so call the icon functions from
 * there.
 */
#include "viewer/main_window/kind_icons.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <array>

#include "viewer/main_window/list_marks.h"
#include "viewer/qt_text.h"

namespace qm::viewer {
namespace {

// One colour per kind: Sub, Function, Property Get, Let, Set.
constexpr std::array<QRgb, 5> kColours = {0xff2b6cb0, 0xff2f855a, 0xff6b46c1, 0xffc05621,
                                          0xffb83280};

// A rounded badge with its word: filled in `colour`, or white with a `colour` outline
// (`hollow`); `dot` adds the static mark at its corner.
QIcon PaintBadge(const QString &word, QColor colour, bool hollow, bool dot) {
    QIcon icon;
    // One pixmap for normal screens (30x16) and one for double density (60x32); the device pixel
    // ratio lets both use the same 30x16 drawing coordinates.
    for (const int scale : {1, 2}) {
        QPixmap pm(kKindIconSize * scale);
        pm.setDevicePixelRatio(scale);
        // A new QPixmap has undefined contents, so it is cleared before painting.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset leaves a 27x13 box, with room for the outline's outer half (0.6).
        const QRectF box(1.5, 1.5, kKindIconSize.width() - 3.0, kKindIconSize.height() - 3.0);
        p.setPen(QPen(colour, 1.2));
        p.setBrush(hollow ? QBrush(Qt::white) : QBrush(colour));
        p.drawRoundedRect(box, 3, 3);
        QFont f = p.font();
        f.setPixelSize(9);
        f.setBold(true);
        p.setFont(f);
        p.setPen(hollow ? colour : QColor(Qt::white));
        p.drawText(box, Qt::AlignCenter, word);
        if (dot) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xffd69e2e));
            // Centred at (26.5, 3.5), the dot spans x 24 to 29 and y 1 to 6, so it isn't clipped.
            p.drawEllipse(QPointF(kKindIconSize.width() - 3.5, 3.5), 2.5, 2.5);
        }
        // Painting must end before the icon takes its copy of the pixmap.
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

QIcon Paint(com::ProcKind kind) {
    return PaintBadge(ToQString(ShortWord(kind)),
                      QColor(kColours[static_cast<size_t>(kind.word())]), kind.IsPrivate(),
                      kind.IsStatic());
}

QIcon PaintWord(const QString &word, QColor colour) {
    return PaintBadge(word, colour, false, false);
}

} // namespace

QIcon ComponentKindIcon(com::ComponentType type) {
    switch (type) {
    case com::ComponentType::Standard:
        return PaintWord(QStringLiteral("Bas"), QColor(0xff2b6cb0));
    case com::ComponentType::Class:
        return PaintWord(QStringLiteral("Cls"), QColor(0xff2f855a));
    case com::ComponentType::Form:
        return PaintWord(QStringLiteral("Frm"), QColor(0xff6b46c1));
    case com::ComponentType::Document:
        return PaintWord(QStringLiteral("Doc"), QColor(0xffc05621));
    }
    // Reached only by a value outside the four cases; the icon is then null.
    return {};
}

QIcon ProcKindIcon(com::ProcKind kind) {
    static std::array<QIcon, 21> made;
    if (kind.IsGeneral()) return {};
    // A reference, so the assignment below fills the table's slot.
    QIcon &icon = made[static_cast<size_t>(kind.code())];
    if (icon.isNull()) icon = Paint(kind);
    return icon;
}

QString ProcKindTip(com::ProcKind kind) {
    static std::array<QString, 21> made;
    if (kind.IsGeneral()) return {};
    QString &tip = made[static_cast<size_t>(kind.code())];
    if (tip.isEmpty()) tip = ToQString(ProcKindText(kind));
    return tip;
}

} // namespace qm::viewer
