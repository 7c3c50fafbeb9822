#pragma once
// What the lists show beside a line's text: the kind of a procedure record
// (so a Property Get and Let of one name are told apart), the member project
// of a code in a group, and why a code's line is greyed. Qt-free.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/com/error.h"
#include "platform/com/text.h"

namespace qm::viewer {

// Procedure kind codes 1-20: the keyword and its Private and Static forms.
struct ProcKind {
    std::u16string_view keyword;   // "Sub", "Function", "Property Get", ...
    std::u16string_view shortWord; // "Sub", "Fn", "Get", "Let", "Set"
    bool isPrivate;
    bool isStatic;
};
// None for "(General)" (0) and codes outside 1-20.
std::optional<ProcKind> ProcKindOf(int32_t procType);
// "Private Static Property Get"; empty for none.
com::Text ProcKindText(int32_t procType);

// A code's line in a group: "[App.vbp] frmMain.frm".
com::Text GroupLine(com::TextView projectTitle, com::TextView codeLine);

// The tooltip of a greyed line: a module file that does not exist, or a
// member project that could not be read (with the error's number and text).
com::Text MissingFileNote(com::TextView fileName);
com::Text UnreadProjectNote(com::TextView fileName, const com::Error &error);
// A module whose read failed.
com::Text UnreadModuleNote(const com::Error &error);

} // namespace qm::viewer
