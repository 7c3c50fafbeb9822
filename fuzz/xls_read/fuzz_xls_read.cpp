// The stand-in's whole read of a workbook from bytes: compound file, BIFF
// globals (with FILEPASS), the VBA dir stream, every module's decompression,
// and the text SaveAs would write. Anything but a workbook or a ReadError is a
// finding.
//
// Mutations of a compound file seldom leave its sectors intact, so bytes that
// are not a compound file at all also go straight to the parsers below it: as
// a compressed container, as a dir stream (compressed or not) and as a globals
// stream.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/excel/biff_globals.h"
#include "platform/excel/module_text.h"
#include "platform/excel/ovba_decompress.h"
#include "platform/excel/read_error.h"
#include "platform/excel/vba_dir.h"
#include "platform/excel/workbook.h"

namespace {

template <class F> void Guarded(F f) {
    try {
        f();
    } catch (const qm::xls::ReadError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    bool compoundFile = true;
    try {
        const qm::xls::Workbook book = qm::xls::ReadWorkbook(bytes);
        for (const qm::xls::ModuleSheet &m : book.modules)
            qm::xls::SaveAsTextBytes(m);
    } catch (const qm::xls::ReadError &e) {
        compoundFile = e.fault() != qm::xls::ReadFault::NotCompoundFile;
    }
    if (compoundFile) return 0;

    Guarded([&] {
        const std::string plain = qm::xls::DecompressContainer(bytes);
        Guarded([&] { qm::xls::ParseVbaDir(plain); });
        qm::xls::ModuleSheet m;
        m.source = plain;
        m.codePage = 1252;
        qm::xls::SaveAsTextBytes(m);
    });
    Guarded([&] { qm::xls::ParseVbaDir(bytes); });
    Guarded([&] { qm::xls::ReadBiffGlobals(bytes); });
    return 0;
}
