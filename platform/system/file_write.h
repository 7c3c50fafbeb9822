#pragma once
// Writing whole files, and names read from files made into file names.

#include <cstddef>
#include <string_view>

#include "platform/com/text.h"

namespace qm::sys {

using com::Text;
using com::TextView;

// Writes (replacing) a whole file; the errors of ReadFileBytes. A write that
// fails (a full disk) removes the file it was writing.
void WriteFileBytes(TextView path, std::string_view bytes, TextView source = {});
// The same for a file that must not exist yet: 58 (file already exists) when
// something of that name is there, a link included, which is left as it was.
void WriteNewFileBytes(TextView path, std::string_view bytes, TextView source = {});

// A name read from a file (a module's) made into a file name's stem: "%", "/",
// NUL and unpaired surrogates escaped as %XX (%uXXXX), so that it stays inside
// its folder and two names never share a file; cut to kMaxStemBytes (UTF-8) so
// that a long name still makes a file.
inline constexpr size_t kMaxStemBytes = 200; // of the 255 a file name may have
Text SafeFileStem(TextView name);

} // namespace qm::sys
