#pragma once
// The VB text helpers the engines and the viewer share: the reversal, the split of a
// file name into folder and title (counted over the reversed name, as the VB routines
// did) and the blank trim. The caller names the error an empty reversal raises: it
// differs between the engines and the viewer, and in the viewer with the run mode.

#include <cstdint>

#include "platform/com/text.h"

namespace qm::sys {

// What strRevString raises for empty text.
struct ReversalError {
    int32_t number;
    com::TextView source;
    com::TextView description;
};

// strRevString: `s` reversed, last character first; empty text raises `onEmpty`.
com::Text strRevString(com::TextView s, const ReversalError &onEmpty);

// lngGetPathAndTitle: splits at the last "/" (else the last ":"); answers 0,
// 1 (no separator: the title is the whole name, the path empty) or -1 (empty
// name, nothing written). A name in the root folder ("/a.bas") has the path "/";
// a name ending in "/" has no title and raises `onEmpty`, writing nothing.
int32_t lngGetPathAndTitle(com::TextView fileName, com::Text &path, com::Text &title,
                           const ReversalError &onEmpty);

// Without the blanks (U+0020 only) at both ends, as VB's Trim.
com::TextView TrimBlanks(com::TextView s) noexcept;

} // namespace qm::sys
