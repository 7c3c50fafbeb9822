#pragma once
// The kinds of file the viewer opens, by the file name's ending: which engine
// reads each, and the open dialog's filters built from the same table.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/com/fault.h"
#include "platform/com/text.h"
#include "platform/com/type_library.h"

namespace qm::client {

// The project type for a file name's ending, in any
// letter case; None when no engine reads it. The ending is what follows the last
// ".", or else, as the viewer always did, the last three characters.
com::ProjectType ProjectTypeOf(com::TextView fileName);

// The project type a file's first bytes show, for a file whose ending decides
// nothing: a compound file or a ZIP package may be a workbook (its reader says), a
// text beginning "VBGROUP" is a group, one whose first line is "Type=..." a VB
// project. None for anything else.
com::ProjectType ProjectTypeOfContent(std::string_view head);
// How many first bytes ProjectTypeOfContent looks at.
inline constexpr size_t kContentHeadBytes = 64;

// Every ending a project opens by, without its dot, in the open dialog's order
// ("vbp", "mak", "vbg", "xls", ...); the help names the same.
std::vector<com::Text> OpenedEndings();

// Whether the ending is one of the Office 2007+ packages (.xlsm, .xlam, .xltm, .xlsb).
bool IsPackageName(com::TextView fileName);

// "すべての対応ファイル (*.vbp ...)", one filter per family, "すべてのファイル (*)", in the
// interface's language.
std::vector<com::Text> OpenDialogFilters();

// Why a file that no engine reads is refused: its name and the endings that open (its
// Japanese sentence is the error's description, as qmdump's JSON carries it).
com::Fault UnsupportedFileFault(com::TextView fileName);

} // namespace qm::client
