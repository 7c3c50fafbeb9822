#pragma once
// Names resolved against the entries of their folder: without regard to case,
// as Windows compares file names, and by their ANSI or listed bytes where the
// UTF-8 spelling is not on disk. For platform/system only.

#include <string>

#include "platform/com/text.h"

namespace qm::sys {

using com::Text;
using com::TextView;

// The on-disk bytes of `name` inside the folder `folderNative`: its UTF-8 form,
// or its ANSI form when only that exists (names unpacked from Windows archives).
bool ExistingComponent(const std::string &folderNative, TextView name, std::string &native);
// The on-disk bytes of the entry of `folderNative` whose name, as the listing
// decoded it, is exactly `name`.
bool ListedComponent(const std::string &folderNative, TextView name, std::string &native);
// Resolves each component of an absolute path against its folder's entries
// without regard to case; stops at the first one that cannot be resolved.
Text ResolveCase(TextView path);

} // namespace qm::sys
