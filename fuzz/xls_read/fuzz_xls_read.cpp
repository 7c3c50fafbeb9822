// The stand-in's whole read of a workbook from bytes: compound file, BIFF
// globals (with FILEPASS), the VBA dir stream, every module's decompression,
// and the text SaveAs would write. Anything but a workbook or a ReadError is a
// finding.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/excel/module_text.h"
#include "platform/excel/read_error.h"
#include "platform/excel/workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    try {
        const qm::xls::Workbook book =
            qm::xls::ReadWorkbook(std::string_view(reinterpret_cast<const char *>(data), size));
        for (const qm::xls::ModuleSheet &m : book.modules) qm::xls::SaveAsTextBytes(m);
    } catch (const qm::xls::ReadError &) {
    }
    return 0;
}
