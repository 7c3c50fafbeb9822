#pragma once
// The VBA project of a PowerPoint 97-2003 presentation ([MS-PPT]): not a storage of the file
// but a whole compound file kept in one record of the "PowerPoint Document" stream, reached
// by following the document's own pointers: Current User -> the last UserEditAtom -> the
// persist directory built from every edit -> DocumentContainer -> VBAInfoAtom -> the
// VbaProjectStg record (stored, or zlib-compressed after its 4-byte size).

#include <optional>
#include <string>
#include <string_view>

#include "platform/excel/compound_file.h"

namespace qm::xls {

// The project's compound file bytes, or nothing when the presentation has no VBA project.
// A pointer outside the stream, a chain of edits that loops, a record of the wrong type, a
// zlib stream that is damaged, cut short or inflates past kMaxPartSize raise ReadError.
// With `locateOnly` the project's record is found but neither inflated nor looked into: an
// empty text says it is there.
std::optional<std::string> PowerPointVbaProject(std::string_view currentUser,
                                                std::string_view document, bool locateOnly = false);

// The same from the presentation's root storage.
std::optional<std::string> ReadPowerPointVbaProject(const Storage &root, bool locateOnly = false);

// Inflates a zlib stream that must give exactly `size` bytes, at most `limit`.
std::string InflateZlib(std::string_view compressed, size_t size, size_t limit);

} // namespace qm::xls
