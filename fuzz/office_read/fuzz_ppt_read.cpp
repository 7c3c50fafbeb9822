// The PowerPoint 97-2003 chain from Current User to the VBA project's record: the input is a
// 4-byte length, the Current User stream of that length, then the PowerPoint Document stream.
// The bytes go to the chain directly, not through a compound file, so that mutations reach the
// pointers. Anything but a project or a ReadError is a finding, and so is a search for the
// project's record alone that says otherwise than the read.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/excel/ppt_vba.h"
#include "platform/excel/read_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    if (bytes.size() < 4) return 0;
    const size_t userSize = static_cast<size_t>(data[0]) | (static_cast<size_t>(data[1]) << 8);
    const std::string_view rest = bytes.substr(4);
    if (userSize > rest.size()) return 0;
    const std::string_view user = rest.substr(0, userSize), document = rest.substr(userSize);
    try {
        const auto project = qm::xls::PowerPointVbaProject(user, document);
        // What is read is found where only looked for, and nothing read is nothing found.
        if (qm::xls::PowerPointVbaProject(user, document, true).has_value() != project.has_value())
            __builtin_trap();
    } catch (const qm::xls::ReadError &) {
    }
    return 0;
}
