#pragma once
// The File menu's list of the projects opened last, newest first, kept in the
// per-user store under "ZRN\Quill Map\Recent Files\1" ... "\8".

#include <vector>

#include "platform/com/text.h"

namespace qm::viewer {

inline constexpr size_t kRecentFilesMax = 8;

// The list after `path` was opened: it comes first, once, and the list keeps the newest 8.
std::vector<com::Text> WithOpened(std::vector<com::Text> list, com::TextView path);
// The list without `path`.
std::vector<com::Text> Without(std::vector<com::Text> list, com::TextView path);

// The stored list (empty when there is none); entries that are empty are skipped.
std::vector<com::Text> LoadRecentFiles();
// Stores the list; false when the store cannot be written. A path holding a line
// break cannot be stored and is left out.
bool SaveRecentFiles(const std::vector<com::Text> &list);

} // namespace qm::viewer
