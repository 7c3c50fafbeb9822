#pragma once
// Which Office program a file belongs to and where its VBA project lies, from its content
// alone: a compound file, a ZIP package or neither, then the storages or relationships inside.
// One locator per container, each handing the VBA storage to the one project reader
// (workbook.cpp).

#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/com/type_library.h"
#include "platform/excel/biff_globals.h"
#include "platform/excel/compound_file.h"

namespace qm::xls {

using OfficeContainer = com::FileContainer;

// The container from the first bytes alone.
OfficeContainer ContainerOf(std::string_view head);

// The host a compound file's root shows: its document stream, or a VBA storage at its root
// (a bare project file). None for a compound file of no kind we know.
com::OfficeHost HostOfCompoundFile(const Storage &root);

// The host of a compound file we read, with the refusals of those we do not (a Visio 97-2003
// drawing, an encrypted package, a compound file holding no project): a file of no known host
// that keeps a project in one of its storages is a bare project file, and one whose project
// has Outlook's document module is Outlook's.
com::OfficeHost ReadableHostOfCompoundFile(const Storage &root);

// A bare project file named as Outlook names its own (VbaProject.OTM) is Outlook's; any other
// host stays. `fileName` is the file's title or path, in UTF-8.
com::OfficeHost HostNamedBy(com::OfficeHost host, std::string_view fileName);

// The storage holding the VBA project of a compound file: "VBA" with "PROJECT" beside it, in
// the storages the host keeps it in (`preferred`), the root, then any child storage. Nothing
// when there is none; a "VBA" that is a stream raises Corrupt.
std::optional<Storage> FindProjectStorage(const Storage &root,
                                          std::initializer_list<const char *> preferred);

// The globals of an Excel compound file's workbook stream ("Workbook", else "Book"), read
// from the stream's head where they end inside it; raises what ReadBiffGlobals raises.
BiffGlobals ReadWorkbookGlobals(const Storage &root);

// What a file shows of itself before its project is read: its container, its host and whether
// it holds a VBA project or Excel 4.0 macro sheets. No module's source is decompressed; a
// package's project part is found, not inflated. A file that the project reader refuses
// (ReadWorkbook) raises the same ReadError here.
struct OfficeFileFacts {
    OfficeContainer container = OfficeContainer::None;
    com::OfficeHost host = com::OfficeHost::None;
    bool hasVbaProject = false;
    size_t xlmMacroSheets = 0;
    // An Excel compound file's globals as read, for a read of the same bytes that follows.
    std::shared_ptr<const BiffGlobals> globals;
};
OfficeFileFacts InspectOfficeFile(std::string_view bytes);

// The refusal of a container that holds no Office document we read (an Access database, no
// container at all); nothing for the others.
void RefuseContainer(OfficeContainer container);

} // namespace qm::xls
