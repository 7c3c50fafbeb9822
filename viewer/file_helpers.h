#pragma once
// mdlFile: file-system tests, the full path and the blank trim the viewer shares. None raises.

#include "platform/com/text.h"

namespace qm::viewer {

bool bolFileExists(com::TextView path);
bool bolFolderExists(com::TextView path);
// Without the blanks (U+0020 only) at both ends.
com::TextView TrimBlanks(com::TextView s);
// Trims blanks at both ends, then resolves as the system's full-path routine does
// (relative to the current folder, letter case resolved against the disk).
com::Text strGetFullPathName(com::TextView path);

} // namespace qm::viewer
