#pragma once
// The small marks before a procedure's name: its kind as a short word, filled
// for Public, outlined for Private, with a dot for Static.

#include <QIcon>
#include <QSize>
#include <cstdint>

namespace qm::viewer {

inline constexpr QSize kKindIconSize{30, 16};

// A null icon for "(General)" and codes outside 1-20.
QIcon ProcKindIcon(int32_t procType);

} // namespace qm::viewer
