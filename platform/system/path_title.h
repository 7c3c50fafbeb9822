#pragma once
// The VB text helpers the engines and the viewer share: the split of a file name into
// folder and title and the blank trim. The VB routine found the title by reversing the
// name and raised an error of its own for a name with no title (one ending in its
// separator); the caller names that error: it differs between the engines and the
// viewer, and in the viewer with the run mode.

#include <cstdint>

#include "platform/com/text.h"

namespace qm::sys {

// What a name without a title raises; its source names the VB routine that raised it.
struct EmptyTitleError {
    int32_t number;
    com::TextView source;
    com::TextView description;
};

// lngGetPathAndTitle: splits at the last "/" (else the last ":"); answers 0,
// 1 (no separator: the title is the whole name, the path empty) or -1 (empty
// name, nothing written). A name in the root folder ("/a.bas") has the path "/";
// a name ending in "/" has no title and raises `onEmpty`, writing nothing.
int32_t lngGetPathAndTitle(com::TextView fileName, com::Text &path, com::Text &title,
                           const EmptyTitleError &onEmpty);

// A file's title without its ending: up to its last ".", unless that is its first
// character (".profile" keeps its name).
com::TextView TitleWithoutEnding(com::TextView title) noexcept;

// Without the blanks (U+0020 only) at both ends, as VB's Trim.
com::TextView TrimBlanks(com::TextView s) noexcept;

} // namespace qm::sys
