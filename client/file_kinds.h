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

// The container a file's first bytes show: an OLE2 compound file (Office 97-2003, a bare
// vbaProject.bin, Outlook's VbaProject.OTM), a ZIP package (Office 2007 and later), an Access
// database, or none of them. Which Office program it is for, and whether it holds a VBA
// project, the Office engine answers (CProject's Inspect, before it reads any module).
using FileContainer = com::FileContainer;
FileContainer ContainerOfContent(std::string_view head);

// The project type a file's first bytes show: every Office container is read by the Office
// engine (its reader says what it holds), a text beginning "VBGROUP" is a group, one whose
// first line is "Type=..." a VB project. None for anything else.
com::ProjectType ProjectTypeOfContent(std::string_view head);

// The kind of a file from its first bytes and its name: an Office container is the Office
// engine's whatever its ending (a .doc renamed .xls, a .docm that is a compound file, a .bin);
// otherwise the ending, else the text's first bytes. A file with an Office ending that holds
// no container is the Office engine's with `officeEndingDecides` (its reader says what is
// wrong, as qmdump reports it) and None without (the viewer refuses it before it closes what
// it shows).
com::ProjectType ProjectTypeOfHead(com::TextView fileName, std::string_view head,
                                   bool officeEndingDecides);
// How many first bytes ProjectTypeOfContent looks at.
inline constexpr size_t kContentHeadBytes = 64;

// Every ending a project opens by, without its dot, in the open dialog's order
// ("vbp", "mak", "vbg", "xls", ...); the help names the same.
std::vector<com::Text> OpenedEndings();

// "すべての対応ファイル (*.vbp ...)", one filter per family, "すべてのファイル (*)", in the
// interface's language.
std::vector<com::Text> OpenDialogFilters();

// Why a file that no engine reads is refused: its name and the endings that open (its
// Japanese sentence is the error's description, as qmdump's JSON carries it).
com::Fault UnsupportedFileFault(com::TextView fileName);

} // namespace qm::client
