#pragma once
// Which Office program a file belongs to and where its VBA project lies, from its content
// alone: a compound file, a ZIP package or neither, then the storages or relationships inside.
// One locator per container, each handing the VBA storage to the one project reader
// (workbook.cpp).

#include <optional>
#include <string_view>

#include "platform/com/type_library.h"
#include "platform/excel/compound_file.h"

namespace qm::xls {

enum class OfficeContainer { None, CompoundFile, Package, AccessDatabase };

struct OfficeKind {
    OfficeContainer container = OfficeContainer::None;
    com::OfficeHost host = com::OfficeHost::None; // None where the container names no host
};

// The container from the first bytes alone.
OfficeContainer ContainerOf(std::string_view head);

// The container and host of a whole file. A package's host is read through the package
// library; a file that cannot be read as its container raises ReadError.
OfficeKind DetectOfficeKind(std::string_view bytes);

// The host a compound file's root shows: its document stream, or a VBA storage at its root
// (a bare project file). None for a compound file of no kind we know.
com::OfficeHost HostOfCompoundFile(const Storage &root);

// The storage holding the VBA project of a compound file: "VBA" with "PROJECT" beside it, in
// the storages the host keeps it in (`preferred`), the root, then any child storage. Nothing
// when there is none; a "VBA" that is a stream raises Corrupt.
std::optional<Storage> FindProjectStorage(const Storage &root,
                                          std::initializer_list<const char *> preferred);

} // namespace qm::xls
