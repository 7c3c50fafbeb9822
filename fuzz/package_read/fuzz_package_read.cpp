// The stand-in's read of an Office Open XML package from bytes: the ZIP
// container, the relationships from the package to the workbook part and on to
// the VBA project part, that part as a compound file, and every component's
// code as SaveAs and the code module give it. Anything but a workbook or a
// ReadError is a finding, and so is an inspection of the package that tells
// another host or another answer to "has it a project" than the read.
//
// The relationship targets also go straight to the part name resolver: a
// mutated ZIP seldom keeps its checksums and structure intact long enough to
// reach it with odd names.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/office_read/read_and_inspect.h"
#include "platform/excel/office_file.h"
#include "platform/excel/package.h"
#include "platform/excel/package_library.h"

namespace {
// The package reader is linked in, so that its coverage counts like the rest.
const bool kReaderLinkedIn = (qm::xls::UsePackageReader(qm::xls::QmReadVbaProjectPart), true);
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    qm::xls::fuzz::ReadAndInspect(bytes);
    // "source part" NUL "target": a resolved name never climbs above the root.
    const size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos) {
        if (const auto part = qm::xls::ResolvePartName(bytes.substr(0, nul), bytes.substr(nul + 1)))
            if (part->starts_with("../") || part->find("/../") != std::string_view::npos ||
                *part == "..")
                __builtin_trap();
    }
    return 0;
}
