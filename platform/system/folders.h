#pragma once
// The program's folder, a library's own folder and the work folder "tmp".

#include <string>
#include <string_view>

#include "platform/com/text.h"

namespace qm::sys {

com::Text ProgramFolder();
com::Text ModuleFolder(const void *addressInModule);

// An installed tree: the programs in P/bin, the components in P/lib/quillmap, the
// data files in P/share/quillmap. True for P/bin (when P/lib/quillmap exists) and
// for P/lib/quillmap.
bool IsInstalledFolder(com::TextView folder);

// A data file of the program (the help files): beside the program in a build
// tree, else in P/share/quillmap of an installed one; the path beside the program
// when neither exists.
com::Text DataFile(com::TextView programFolder, com::TextView name);

// The work folder for components in `baseFolder`: baseFolder + "/tmp" when that
// folder is (or can be made) writable and not part of an installed tree, else
// $XDG_CACHE_HOME/quillmap/tmp
// (default ~/.cache/quillmap/tmp). The viewer and the Excel engine both call
// this with their own folder, which is the same one, so they agree.
com::Text WorkFolderFor(com::TextView baseFolder);

// Makes the work folder exist and empty (the viewer's start): its files go, and
// the run folders of runs that have ended (run_folder.h). Answers the folder
// actually used; a plain file named "tmp" in the way makes it use the fallback.
com::Text PrepareWorkFolder(com::TextView baseFolder);

// The per-user base folder the XDG variable `variable` names when it is absolute (a
// relative one is ignored, as the XDG rules say), else $HOME + "/" + `underHome` when
// HOME is absolute; empty when neither. Native (UTF-8) paths.
std::string XdgBaseFolder(const char *variable, std::string_view underHome);

// Makes the native folder `path` and its missing parents with `mode`; true when it is a
// folder afterwards.
bool MakeNativeFolders(const std::string &path, unsigned mode);

} // namespace qm::sys
