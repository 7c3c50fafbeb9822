#pragma once
// What the stand-in knows of a workbook once it has read it: its protection
// and its module sheets, each with its code.

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/text.h"

namespace qm::xls {

enum class SheetVisibility { Visible, Hidden, VeryHidden };

enum class CodeForm {
    Source,          // VBA source text in `codePage` (Excel 97 and later)
    Excel5Tokenized, // an Excel 5.0/95 module sheet: compiled tokens, no text
};

struct ModuleSheet {
    com::Text name;
    SheetVisibility visibility = SheetVisibility::Visible;
    CodeForm form = CodeForm::Source;
    std::string source; // the decompressed source with its Attribute lines
    int codePage = 0;   // of `source`
};

struct Workbook {
    bool biff8 = true;
    bool protectStructure = false;
    bool protectWindows = false;
    bool encrypted = false;           // encrypted with the default password and read through it
    std::vector<ModuleSheet> modules; // in the order Workbook.Modules enumerates them
};

// Reads a whole .xls file held in memory: the compound file, the globals of
// the workbook stream and, for BIFF8, every standard module of the VBA project.
// Failures raise ReadError.
Workbook ReadWorkbook(std::string_view fileBytes);

} // namespace qm::xls
