#pragma once
// What the stand-in knows of a workbook once it has read it: its protection
// and its module sheets, each with its code.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/fault.h"
#include "platform/com/text.h"
#include "platform/com/type_library.h"
#include "platform/excel/biff_globals.h"

namespace qm::xls {

enum class SheetVisibility { Visible, Hidden, VeryHidden };

enum class CodeForm {
    Source,          // VBA source text in `codePage` (Excel 97 and later)
    Excel5Tokenized, // an Excel 5.0/95 module sheet: compiled tokens, no text
};

// What the VBA editor calls the component: a standard module, a class module,
// a UserForm's code or the code behind the workbook or one of its sheets.
enum class ComponentKind { Standard, Class, Form, Document };

struct ModuleSheet {
    com::Text name;
    ComponentKind kind = ComponentKind::Standard;
    SheetVisibility visibility = SheetVisibility::Visible;
    CodeForm form = CodeForm::Source;
    std::string source;              // the decompressed source with its Attribute lines
    int codePage = 0;                // of `source`
    std::optional<com::Fault> fault; // why the source could not be read; none when it could
    size_t order = 0; // place among all components of the project (the dir stream's order)
};

// What the VBA project says of itself: the dir stream's name, code page and references, the
// PROJECT stream's protection.
struct ProjectFacts {
    com::Text name;
    int codePage = 0;
    bool lockedForViewing = false;
    bool hasPassword = false;
    std::vector<com::Text> references;
};

// The file the project was found in: an Excel workbook, or any other Office document or project
// file (the name stays, as it names the stand-in's model).
struct Workbook {
    com::OfficeHost host = com::OfficeHost::Excel;
    bool biff8 = true;
    bool protectStructure = false;
    bool protectWindows = false;
    bool encrypted = false; // encrypted with the default password and read through it
    bool package = false;   // an Office Open XML package, not a compound file
    bool hasVbaProject = false;
    std::vector<ModuleSheet> modules; // in the order Workbook.Modules enumerates them
    // Class modules, forms and document modules, in the project's order; with
    // `modules` they are every component (VBProject.VBComponents).
    std::vector<ModuleSheet> otherComponents;
    ProjectFacts project;
    // Code that hides from the VBA editor (a module the PROJECT stream does not list, names
    // that disagree, a source removed with its compiled code left), in the project's order.
    std::vector<com::Fault> warnings;
    size_t xlmMacroSheets = 0; // Excel 4.0 macro sheets (BOUNDSHEET type 1)
};

// Reads a whole Office file held in memory, deciding the container by its first bytes and the
// host by what the container holds (office_file.h): an .xls compound file (the globals of its
// workbook stream and, for BIFF8, its VBA project), another host's compound file (its VBA
// storage wherever it lies), a PowerPoint 97-2003 presentation (the project kept in its
// document stream) or an Office Open XML package of any host (its VBA project part).
// Failures raise ReadError. A module whose own stream is damaged is kept with
// its `fault`; the workbook is refused when its sources together would
// decompress to more than kMaxWorkbookSource (ovba_decompress.h).
// `globals`: those InspectOfficeFile read from these same bytes, not read again.
Workbook ReadWorkbook(std::string_view fileBytes, const BiffGlobals *globals = nullptr);

// How many modules' sources ReadWorkbook decompresses ahead at once, on several threads (the
// result is the same as when each module is read in turn); 0 reads each in turn. For tests
// that hold the two to one result.
void SetModulesAhead(size_t count) noexcept;

// A module whose source is empty or only Attribute lines while its compiled part is at least
// this large is reported: an empty module's compiled part is well under a kilobyte.
inline constexpr size_t kRemovedSourceCompiledBytes = 4096;

// Workbooks are read whole into memory: Workbooks.Open refuses a larger file by its
// size before reading it. Excel's own books stay well below (its 32-bit editions could
// not open one near 2 GiB); the bound leaves room for data-heavy ones.
inline constexpr size_t kMaxWorkbookFileBytes = size_t{512} << 20;

} // namespace qm::xls
