#include "viewer/services/service_icons.h"

#include <QFile>
#include <QPainter>
#include <QPainterPath>

namespace qm::viewer {
namespace {

QString ResourcePath(int iconId) {
    // The project's resource images, when the program carries them.
    const QString path = QStringLiteral(":/res/icon%1.png").arg(iconId);
    return QFile::exists(path) ? path : QString();
}

// Our own drawings, on a 32 x 32 grid.
void DrawProgramIcon(QPainter &p) {
    // A folded map with a route, and a quill across it.
    QPolygonF map;
    map << QPointF(3, 7) << QPointF(12, 4) << QPointF(20, 7) << QPointF(29, 4)
        << QPointF(29, 26) << QPointF(20, 29) << QPointF(12, 26) << QPointF(3, 29);
    p.setPen(QPen(QColor(120, 90, 40), 1));
    p.setBrush(QColor(240, 222, 170));
    p.drawPolygon(map);
    p.setPen(QPen(QColor(190, 165, 110), 1));
    p.drawLine(QPointF(12, 4), QPointF(12, 26));
    p.drawLine(QPointF(20, 7), QPointF(20, 29));
    p.setPen(QPen(QColor(180, 40, 30), 1.5, Qt::DashLine));
    QPainterPath route(QPointF(6, 24));
    route.cubicTo(QPointF(10, 14), QPointF(16, 24), QPointF(24, 12));
    p.setBrush(Qt::NoBrush);
    p.drawPath(route);
    // The quill.
    QPainterPath feather(QPointF(8, 28));
    feather.cubicTo(QPointF(14, 18), QPointF(22, 6), QPointF(30, 1));
    feather.cubicTo(QPointF(27, 10), QPointF(20, 19), QPointF(8, 28));
    p.setPen(QPen(QColor(40, 60, 110), 1));
    p.setBrush(QColor(90, 130, 200));
    p.drawPath(feather);
    p.setPen(QPen(QColor(20, 30, 60), 1.2));
    p.drawLine(QPointF(6, 30), QPointF(26, 6));
}

// A book seen from the front: closed (0), opening (1), open (2), page turning (3).
void DrawBook(QPainter &p, int stage) {
    const QColor cover(150, 40, 40), coverEdge(90, 20, 20), page(252, 250, 240),
        pageEdge(150, 140, 120), text(150, 150, 170);
    p.setPen(QPen(coverEdge, 1));
    if (stage == 0) {
        p.setBrush(page);
        p.drawRect(QRectF(9, 7, 17, 21));
        p.setBrush(cover);
        p.drawRoundedRect(QRectF(7, 5, 17, 22), 1.5, 1.5);
        p.setPen(QPen(QColor(230, 200, 90), 1));
        p.drawRect(QRectF(10, 9, 11, 5));
        return;
    }
    // Open covers under the pages.
    p.setBrush(cover);
    p.drawRect(QRectF(2, 8, 28, 20));
    p.setPen(QPen(pageEdge, 1));
    p.setBrush(page);
    QPolygonF left, right;
    left << QPointF(4, 9) << QPointF(15.5, 10) << QPointF(15.5, 27) << QPointF(4, 26);
    right << QPointF(16.5, 10) << QPointF(28, 9) << QPointF(28, 26) << QPointF(16.5, 27);
    if (stage == 1) {
        // The front cover still stands up on the right.
        p.drawPolygon(left);
        p.setPen(QPen(coverEdge, 1));
        p.setBrush(cover);
        QPolygonF standing;
        standing << QPointF(16.5, 10) << QPointF(22, 3) << QPointF(22, 20) << QPointF(16.5, 27);
        p.drawPolygon(standing);
        p.setPen(QPen(text, 1));
        for (int y = 13; y <= 24; y += 3) p.drawLine(QPointF(6, y), QPointF(14, y + 0.3));
        return;
    }
    p.drawPolygon(left);
    p.drawPolygon(right);
    p.setPen(QPen(text, 1));
    for (int y = 13; y <= 24; y += 3) {
        p.drawLine(QPointF(6, y), QPointF(14, y + 0.3));
        if (stage == 2) p.drawLine(QPointF(18, y + 0.3), QPointF(26, y));
    }
    if (stage == 3) {
        // A page in the air, half turned.
        p.setPen(QPen(pageEdge, 1));
        p.setBrush(page.darker(104));
        QPainterPath turning(QPointF(16, 10));
        turning.cubicTo(QPointF(19, 4), QPointF(23, 3), QPointF(25, 5));
        turning.lineTo(QPointF(24, 21));
        turning.cubicTo(QPointF(22, 19), QPointF(19, 21), QPointF(16, 27));
        turning.closeSubpath();
        p.drawPath(turning);
    }
}

void DrawIcon(QPainter &p, int iconId) {
    switch (iconId) {
    case 114:
        DrawProgramIcon(p);
        break;
    case 101:
        DrawBook(p, 0);
        break;
    case 119:
        DrawBook(p, 1);
        break;
    case 117:
        DrawBook(p, 2);
        break;
    case 118:
        DrawBook(p, 3);
        break;
    default:
        break;
    }
}

}  // namespace

QPixmap ServiceIconPixmap(int iconId, int sizePixels) {
    const int size = qMax(1, sizePixels);
    const QString path = ResourcePath(iconId);
    if (!path.isEmpty()) {
        const QIcon icon(path);
        return icon.pixmap(QSize(size, size));
    }
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 32.0, size / 32.0);
    DrawIcon(p, iconId);
    return pixmap;
}

QIcon ServiceIcon(int iconId) {
    const QString path = ResourcePath(iconId);
    if (!path.isEmpty()) return QIcon(path);
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) icon.addPixmap(ServiceIconPixmap(iconId, size));
    return icon;
}

}  // namespace qm::viewer
