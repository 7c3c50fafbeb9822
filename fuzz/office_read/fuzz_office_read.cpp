// The read of any Office file from bytes through its container's locator: a compound file's
// storages (Word's Macros, a bare project's root, PowerPoint's document stream), the project,
// and every component's code. Anything but a file read or a ReadError is a finding, and so is
// an inspection that tells another host or another answer to "has it a project" than the read.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/office_read/read_and_inspect.h"
#include "platform/excel/office_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // Packages have their own target; the package library is not loaded here.
    if (qm::xls::ContainerOf(bytes) == qm::xls::OfficeContainer::Package) return 0;
    qm::xls::fuzz::ReadAndInspect(bytes);
    return 0;
}
