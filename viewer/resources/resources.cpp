#include "viewer/resources/resources.h"

#include <QtCore/QtGlobal>

// Q_INIT_RESOURCE may not stand inside a namespace.
static void InitQuillmapResources() {
    Q_INIT_RESOURCE(quillmap);
}

namespace qm::viewer {

void LoadResources() {
    static const bool done = (InitQuillmapResources(), true);
    (void)done;
}

} // namespace qm::viewer
