#pragma once
// Splitting file text into lines: CR LF, a lone CR and a lone LF each end a
// line; a last line without an end mark is a line; a file ending with an end
// mark has no empty line after it; an empty file is one empty line.

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/com/text.h"

namespace qm::sys {

std::vector<std::string_view> SplitLines(std::string_view bytes);

// Reads a project or group file and decodes each line: as Unicode or from the
// ANSI code page, as DetectSource decides for the file. The lines name files: a
// byte that starts no character is kept as itself (DecodeName), so that file
// opens by its own bytes. File errors as ReadFileBytes, the size bound too.
std::vector<com::Text> ReadTextLines(com::TextView path, com::TextView source = {},
                                     size_t maxBytes = SIZE_MAX);

} // namespace qm::sys
