#pragma once
// What the Office file targets hold of any input: the read gives a workbook or a
// ReadError, every component's code can be given as SaveAs and the code module give
// it, and the inspection of what was read tells the same host and the same answer
// to "has it a project". Anything else stops the run as a finding.

#include <string_view>

#include "platform/excel/module_text.h"
#include "platform/excel/office_file.h"
#include "platform/excel/read_error.h"
#include "platform/excel/workbook.h"

namespace qm::xls::fuzz {

inline void ReadAndInspect(std::string_view bytes) {
    try {
        const Workbook book = ReadWorkbook(bytes);
        for (const ModuleSheet &m : book.modules)
            if (!m.fault) SaveAsTextBytes(m);
        for (const ModuleSheet &m : book.otherComponents)
            if (!m.fault) CodeModuleLines(m);
        OfficeFileFacts facts;
        try {
            facts = InspectOfficeFile(bytes);
        } catch (const ReadError &) {
            __builtin_trap();
        }
        if (facts.host != book.host || facts.hasVbaProject != book.hasVbaProject) __builtin_trap();
    } catch (const ReadError &) {
    }
}

} // namespace qm::xls::fuzz
