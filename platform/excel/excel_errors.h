#pragma once
// The errors the stand-in raises. Like Excel's own automation errors they
// carry the number 1004 (Excel's application-defined error) and the source
// "Microsoft Excel"; the description names the file and the reason, each raised as a
// fault (platform/com/fault.h) so that a client shows it in its own language.
// Argument errors of the call itself keep their standard numbers (449, 13).

#include "platform/com/error.h"
#include "platform/excel/read_error.h"

namespace qm::xls {

inline constexpr int32_t kExcelErrorNumber = 1004;
inline constexpr char16_t kExcelErrorSource[] = u"Microsoft Excel";

[[noreturn]] void RaiseFileNotFound(com::TextView path);
[[noreturn]] void RaiseCannotOpen(com::TextView path, const ReadError &reason);
[[noreturn]] void RaiseCannotOpen(com::TextView path, const com::Error &reason);
[[noreturn]] void RaiseCannotSave(com::TextView path, const com::Error &reason);
[[noreturn]] void RaiseCannotSave(com::TextView path, const ReadError &reason);
[[noreturn]] void RaiseBadFileFormat(int32_t fileFormat);
// The code of a component whose source could not be read from the workbook
// (`fault` names the module and says why).
[[noreturn]] void RaiseCannotReadCode(const com::Fault &fault);

} // namespace qm::xls
