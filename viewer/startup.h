#pragma once
// The program's entry, without widgets: work folder, help file, main window,
// command line, run mode, tray or window, and the file named by "/f:".

#include <span>

#include "platform/com/text.h"
#include "viewer/app_state.h"
#include "viewer/main_window_iface.h"

namespace qm::viewer {

// The command line text as Windows handed it over: the arguments joined by single
// blanks. Switches start with "/", which is also this platform's separator, so the
// "/" inside a "/f:" path (in the same argument, or the next one after a bare
// "/f:") is written as the Windows "\"; the full-path step turns it back.
com::Text CommandLineText(std::span<const com::Text> arguments);

// `commandLine` is the text after the program's name (its arguments joined by
// single blanks); `programFolder` the folder of the executable. Sets the run mode and
// the help file in `app`, the state the window was given. Answers the work folder
// actually prepared.
com::Text RunStartup(IMainWindow &window, AppState &app, com::TextView commandLine,
                     com::TextView programFolder);

} // namespace qm::viewer
