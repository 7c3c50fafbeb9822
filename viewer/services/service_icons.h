#pragma once
// The icon resources the window services show (114 the program icon; 101, 117, 118, 119
// the version box's animation frames).

#include <QIcon>
#include <QPixmap>

namespace qm::viewer {

// The resource image when the program carries it, else our own drawing of it.
QPixmap ServiceIconPixmap(int iconId, int sizePixels);
QIcon ServiceIcon(int iconId);

}  // namespace qm::viewer
