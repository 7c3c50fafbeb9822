#pragma once
// The VB file errors raised for what the system calls report.

#include <cstddef>

#include "platform/com/text.h"

namespace qm::sys {

using com::Text;
using com::TextView;

// Raises the file error for `errnum` (an errno value) as the file calls do.
[[noreturn]] void RaiseFileError(int errnum, TextView path, TextView source = {});
// The same for a read: a refused read is error 70 in words about reading.
[[noreturn]] void RaiseReadError(int errnum, TextView path, TextView source = {});
// Raises the VB error `number` with its standard words and the path.
[[noreturn]] void RaiseVbFileError(int number, TextView path, TextView source);
// Error 7 for a file larger than `maxBytes`, naming the file and the bound.
[[noreturn]] void RaiseTooLarge(TextView path, TextView source, size_t maxBytes);

} // namespace qm::sys
