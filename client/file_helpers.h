#pragma once
// mdlFile: the full path the viewer uses. It never raises.

#include "platform/com/text.h"

namespace qm::client {

// Trims blanks at both ends (unless something of that name is there as given),
// then resolves as the system's full-path routine does (relative to the current
// folder, letter case resolved against the disk).
com::Text strGetFullPathName(com::TextView path);

} // namespace qm::client
