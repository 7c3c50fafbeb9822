#pragma once
// A module's code as the code editor shows it, and what Module.SaveAs writes
// in the text format.

#include <string>
#include <vector>

#include "platform/com/text.h"
#include "platform/excel/workbook.h"

namespace qm::xls {

// The lines of `source` without the attribute lines the editor hides: the
// "Attribute VB_..." lines at the top, and the "Attribute <procedure>.VB_..."
// lines right after a procedure's head (its last line, when it is continued).
// CR LF, a lone CR and a lone LF each end a line.
std::vector<com::Text> EditorLines(com::TextView source);

// The lines SaveAs writes for a module sheet of Excel 5.0/95, whose code is
// stored compiled.
std::vector<com::Text> Excel5NoticeLines();

// The lines a component's code module holds as the editor shows them: the
// EditorLines of the source, or the notice for an Excel 5.0/95 sheet.
std::vector<com::Text> CodeModuleLines(const ModuleSheet &module);

// The bytes SaveAs writes with the text format: each line followed by CR LF,
// in the system's ANSI code page (UTF-8 with a byte-order mark when that page lacks some of its
// characters).
std::string SaveAsTextBytes(const ModuleSheet &module);

} // namespace qm::xls
