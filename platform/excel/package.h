#pragma once
// An Office Open XML package (.xlsm, .xlam, .xltm, .xlsb): a ZIP file, read
// through libgsf's GsfInfileZip, whose relationships (libxml2) lead from the
// package to the workbook part and from there to the VBA project part. This
// reader is built into libQmExcelPackage.so, which the stand-in loads only when
// it meets a package (package_library.h).

#include <optional>
#include <string>
#include <string_view>

#include "platform/com/type_library.h"
#include "platform/excel/xls_layout.h"

namespace qm::xls {

// Whether the bytes start as a ZIP file does.
inline bool IsZipPackage(std::string_view bytes) {
    return bytes.starts_with(layout::kZipLocalHeader) ||
           bytes.starts_with(layout::kZipEmptyArchive);
}

// What a package holds: the program its main document is for (from the main part's content
// type, else its folder) and the VBA project part (a compound file with the VBA storage at its
// root), nothing when it has no VBA project.
struct PackageVba {
    com::OfficeHost host = com::OfficeHost::None;
    bool found = false;              // the main document names a VBA part that is there
    std::optional<std::string> part; // its bytes, unless only located
};

// The main document is the part the package's relationships name as "officeDocument" (Word,
// PowerPoint, Excel) or as Visio's "document"; its own relationships name the "vbaProject".
// With `locateOnly` the VBA part is found but not inflated. A missing or damaged part, a
// relationship that leads outside the package or back to a part already followed, or a part
// that claims or inflates to more than 256 MiB raise ReadError.
PackageVba ReadVbaProjectPart(std::string_view packageBytes, bool locateOnly = false);

// A relationship target resolved against the part that holds it ("xl/workbook.xml"
// and "vbaProject.bin" give "xl/vbaProject.bin"): "." and ".." steps, "%XX"
// escapes, a leading "/" for the package root. Nothing for a target that leaves
// the package.
std::optional<std::string> ResolvePartName(std::string_view sourcePart, std::string_view target);

} // namespace qm::xls
