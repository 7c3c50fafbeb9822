#pragma once
// The kinds of file the viewer opens, by the file name's ending: which engine
// reads each, and the open dialog's filters built from the same table.

#include <cstdint>
#include <vector>

#include "platform/com/text.h"

namespace qm::viewer {

inline constexpr int32_t kVbProject = 1, kWorkbook = 2, kVbGroup = 3;

// The project type (kVbProject, kWorkbook, kVbGroup) for a file name's ending, in any
// letter case; 0 when no engine reads it. The ending is what follows the last
// ".", or else, as the viewer always did, the last three characters.
int32_t ProjectTypeOf(com::TextView fileName);

// Whether the ending is one of the Office 2007+ packages (.xlsm, .xlam, .xltm, .xlsb).
bool IsPackageName(com::TextView fileName);

// "すべての対応ファイル (*.vbp ...)", one filter per family, "すべてのファイル (*)".
std::vector<com::Text> OpenDialogFilters();

// The message for a file that no engine reads.
com::Text UnsupportedFileText(com::TextView fileName);

} // namespace qm::viewer
