#pragma once
// An Office Open XML package (.xlsm, .xlam, .xltm, .xlsb): a ZIP file, read
// through libgsf's GsfInfileZip, whose relationships (libxml2) lead from the
// package to the workbook part and from there to the VBA project part. This
// reader is built into libQmExcelPackage.so, which the stand-in loads only when
// it meets a package (package_library.h).

#include <optional>
#include <string>
#include <string_view>

#include "platform/excel/xls_layout.h"

namespace qm::xls {

// Whether the bytes start as a ZIP file does.
inline bool IsZipPackage(std::string_view bytes) {
    return bytes.starts_with(layout::kZipLocalHeader) ||
           bytes.starts_with(layout::kZipEmptyArchive);
}

// The VBA project part (a compound file with the VBA storage at its root), or
// nothing when the workbook has no VBA project. A missing or damaged part, a
// relationship that leads back to a part already followed, or a part that
// claims or inflates to more than 256 MiB raise ReadError.
std::optional<std::string> ReadVbaProjectPart(std::string_view packageBytes);

// A relationship target resolved against the part that holds it ("xl/workbook.xml"
// and "vbaProject.bin" give "xl/vbaProject.bin"): "." and ".." steps, "%XX"
// escapes, a leading "/" for the package root. Nothing for a target that leaves
// the package.
std::optional<std::string> ResolvePartName(std::string_view sourcePart, std::string_view target);

} // namespace qm::xls
