#pragma once
// mdlFile: the full path the viewer uses. It never raises.

#include "platform/com/error.h"
#include "platform/com/text.h"

namespace qm::client {

// Trims blanks at both ends (unless something of that name is there as given),
// then resolves as the system's full-path routine does (relative to the current
// folder, letter case resolved against the disk).
com::Text strGetFullPathName(com::TextView path);

// What to say of a module or project that could not be read: an engine's "no file"
// error ("... ファイルが指定されていません。") for a file that is not there names
// the file as missing, in the interface's language; any other error is its description.
com::Text ReadErrorText(const com::Error &error, com::TextView fileName);

} // namespace qm::client
