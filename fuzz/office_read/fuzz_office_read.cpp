// The read of any Office file from bytes through its container's locator: a compound file's
// storages (Word's Macros, a bare project's root, PowerPoint's document stream), the project,
// and every component's code. Anything but a file read or a ReadError is a finding, and so is
// an inspection that tells another host or another answer to "has it a project" than the read.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/excel/module_text.h"
#include "platform/excel/office_file.h"
#include "platform/excel/read_error.h"
#include "platform/excel/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // Packages have their own target; the package library is not loaded here.
    if (qm::xls::ContainerOf(bytes) == qm::xls::OfficeContainer::Package) return 0;
    try {
        const qm::xls::Workbook book = qm::xls::ReadWorkbook(bytes);
        for (const qm::xls::ModuleSheet &m : book.modules)
            if (!m.fault) qm::xls::SaveAsTextBytes(m);
        for (const qm::xls::ModuleSheet &m : book.otherComponents)
            if (!m.fault) qm::xls::CodeModuleLines(m);
        // What was read, the inspection must see as it is.
        qm::xls::OfficeFileFacts facts;
        try {
            facts = qm::xls::InspectOfficeFile(bytes);
        } catch (const qm::xls::ReadError &) {
            __builtin_trap();
        }
        if (facts.host != book.host || facts.hasVbaProject != book.hasVbaProject) __builtin_trap();
    } catch (const qm::xls::ReadError &) {
    }
    return 0;
}
