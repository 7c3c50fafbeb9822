#pragma once
// What the lists show beside a line's text: the kind of a procedure record
// (so a Property Get and Let of one name are told apart), the member project
// of a code in a group, and why a code's line is greyed. Qt-free.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/com/error.h"
#include "platform/com/text.h"
#include "platform/com/type_library.h"

namespace qm::viewer {

// The word a kind's mark shows: "Sub", "Fn", "Get", "Let", "Set"; empty for "(General)".
std::u16string_view ShortWord(com::ProcKind kind);
// "Private Static Property Get"; empty for "(General)".
com::Text ProcKindText(com::ProcKind kind);

// A code's line in a group: "[App.vbp] frmMain.frm".
com::Text GroupLine(com::TextView projectTitle, com::TextView codeLine);

// The tooltip of a greyed line: a module file that does not exist, or a
// member project that could not be read (with the error's number and text).
com::Text MissingFileNote(com::TextView fileName);
com::Text UnreadProjectNote(com::TextView fileName, const com::Error &error);
// A module whose read failed; a missing file is named as missing.
com::Text UnreadModuleNote(const com::Error &error, com::TextView fileName = {});

} // namespace qm::viewer
