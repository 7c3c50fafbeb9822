#pragma once
// The kinds of file the viewer opens, by the file name's ending: which engine
// reads each, and the open dialog's filters built from the same table.

#include <cstdint>
#include <vector>

#include "platform/com/text.h"
#include "platform/com/type_library.h"

namespace qm::client {

// The project type for a file name's ending, in any
// letter case; None when no engine reads it. The ending is what follows the last
// ".", or else, as the viewer always did, the last three characters.
com::ProjectType ProjectTypeOf(com::TextView fileName);

// Whether the ending is one of the Office 2007+ packages (.xlsm, .xlam, .xltm, .xlsb).
bool IsPackageName(com::TextView fileName);

// "すべての対応ファイル (*.vbp ...)", one filter per family, "すべてのファイル (*)", in the
// interface's language.
std::vector<com::Text> OpenDialogFilters();

// The description of the error for a file that no engine reads: in Japanese, as qmdump's
// JSON carries it; the file name and the endings fill kUnsupportedFilePattern.
com::Text UnsupportedFileText(com::TextView fileName);
inline constexpr char16_t kUnsupportedFilePattern[] =
    u"'%1' は開けません。この種類のファイルは VB のプロジェクトでもマクロを含むブックでもありません"
    u" (開けるのは %2 です)。";

} // namespace qm::client
