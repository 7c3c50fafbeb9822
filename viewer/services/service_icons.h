#pragma once
// The icon resources the window services show (114 the program icon; 101, 117, 118, 119
// the version box's animation frames).

#include <QIcon>
#include <QPixmap>

namespace qm::viewer {

// The project's image of that icon resource (null when the program lacks it).
QPixmap ServiceIconPixmap(int iconId, int sizePixels);
QIcon ServiceIcon(int iconId);

} // namespace qm::viewer
