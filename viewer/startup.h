#pragma once
// The program's entry, without widgets: work folder, help file, main window,
// command line, run mode, tray or window, and the file named by "/f:".

#include "platform/com/text.h"
#include "viewer/main_window_iface.h"

namespace qm::viewer {

// `commandLine` is the text after the program's name (its arguments joined by
// single blanks); `programFolder` the folder of the executable. Answers the work
// folder actually prepared.
com::Text RunStartup(IMainWindow &window, com::TextView commandLine, com::TextView programFolder);

}  // namespace qm::viewer
