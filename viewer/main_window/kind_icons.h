#pragma once
// The small marks before a procedure's name: its kind as a short word, filled
// for Public, outlined for Private, with a dot for Static.

#include <QIcon>
#include <QSize>
#include <QString>
#include <cstdint>

#include "platform/com/type_library.h"

namespace qm::viewer {

inline constexpr QSize kKindIconSize{30, 16};

// A null icon for "(General)" and codes outside 1-20.
QIcon ProcKindIcon(com::ProcKind kind);
// Its tooltip ("Private Static Property Get"), made once a kind: a list of thousands of
// lines shares them.
QString ProcKindTip(com::ProcKind kind);
// The mark of a component's kind in the file list's tree: "Bas", "Cls", "Frm", "Doc".
QIcon ComponentKindIcon(com::ComponentType type);

} // namespace qm::viewer
