#include "viewer/services/service_icons.h"

#include "viewer/resources/resources.h"

#include <QFile>

namespace qm::viewer {
namespace {

QString ResourcePath(int iconId) {
    LoadResources();
    return QStringLiteral(":/res/icon%1.png").arg(iconId);
}

} // namespace

QPixmap ServiceIconPixmap(int iconId, int sizePixels) {
    const int size = qMax(1, sizePixels);
    return ServiceIcon(iconId).pixmap(QSize(size, size));
}

QIcon ServiceIcon(int iconId) {
    QIcon icon(ResourcePath(iconId));
    // The program icon also comes drawn for the sizes a tray or task bar asks for.
    for (int size : {16, 24, 48, 64, 128, 256}) {
        const QString sized = QStringLiteral(":/res/icon%1_%2.png").arg(iconId).arg(size);
        if (QFile::exists(sized)) icon.addFile(sized, QSize(size, size));
    }
    return icon;
}

} // namespace qm::viewer
