#pragma once
// What the stand-in knows of a workbook once it has read it: its protection
// and its module sheets, each with its code.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/fault.h"
#include "platform/com/text.h"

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

struct Workbook {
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
};

// Reads a whole workbook held in memory, deciding the container by its first
// bytes: an .xls compound file (the globals of its workbook stream and, for
// BIFF8, its VBA project) or an Office Open XML package (its VBA project part).
// Failures raise ReadError. A module whose own stream is damaged is kept with
// its `fault`; the workbook is refused when its sources together would
// decompress to more than kMaxWorkbookSource (ovba_decompress.h).
Workbook ReadWorkbook(std::string_view fileBytes);

// Workbooks are read whole into memory: Workbooks.Open refuses a larger file by its
// size before reading it. Excel's own books stay well below (its 32-bit editions could
// not open one near 2 GiB); the bound leaves room for data-heavy ones.
inline constexpr size_t kMaxWorkbookFileBytes = size_t{512} << 20;

} // namespace qm::xls
