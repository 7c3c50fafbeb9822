#pragma once
// mdlFile: file-system tests and the full path. None of them raises.

#include "platform/com/text.h"

namespace qm::viewer {

bool bolFileExists(com::TextView path);
bool bolFolderExists(com::TextView path);
// Trims blanks at both ends, then resolves as the system's full-path routine does
// (relative to the current folder, letter case resolved against the disk).
com::Text strGetFullPathName(com::TextView path);

} // namespace qm::viewer
