#pragma once
// The ZIP package reader (package.h) lives in its own library, libQmExcelPackage.so,
// beside the stand-in: libgsf, libxml2 and what they pull in (glib, gio, ICU...)
// are loaded only when a package is opened, never for an .xls.

#include <optional>
#include <string>
#include <string_view>

#include "platform/com/fault.h"
#include "platform/com/type_library.h"

namespace qm::xls {

inline constexpr const char *kPackageLibraryFile = "libQmExcelPackage.so";

// The library's one C entry, QmReadVbaProjectPart: ReadVbaProjectPart over the
// bytes, its answer or its ReadError in `out`. Both sides are built together, so
// the result carries C++ objects.
struct PackagePartResult {
    enum class Status { NoVbaProject, Found, Failed, OutOfMemory };
    bool locateOnly = false; // asked by the caller: the VBA part found, not inflated
    Status status = Status::Failed;
    com::OfficeHost host = com::OfficeHost::None;
    int fault = 0; // a ReadFault, when Failed
    std::string part;
    std::optional<com::Fault> detail; // the ReadError's, when Failed
};
extern "C" {
typedef void (*QmReadVbaProjectPartFn)(const char *bytes, size_t size, PackagePartResult *out);
}
#define QM_PACKAGE_ENTRY_SYMBOL "QmReadVbaProjectPart"
// Defined in package_entry.cpp, for programs that link the reader in.
extern "C" __attribute__((visibility("default"))) void
QmReadVbaProjectPart(const char *bytes, size_t size, PackagePartResult *out);

// ReadVbaProjectPart through the library, loaded on the first call from beside the
// code that calls (the stand-in), the program, or P/lib/quillmap. A library that
// cannot be loaded raises ReadError UnsupportedFormat naming it.
struct PackageVba;
PackageVba ReadPackageVbaPart(std::string_view packageBytes, bool locateOnly = false);

// A program that links the reader itself (the package fuzz target) hands it here
// instead of loading the library.
void UsePackageReader(QmReadVbaProjectPartFn reader);

} // namespace qm::xls
