#pragma once
// The records of a decompressed VBA "dir" stream (MS-OVBA 2.3.4.2) that say
// which modules a project has, in which order, where their source lies and
// in which code page it is written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::xls {

struct DirModule {
    std::string name;                          // MODULENAME, in the project code page
    std::optional<std::u16string> unicodeName; // MODULENAMEUNICODE
    std::string streamName;                    // MODULESTREAMNAME, in the project code page
    std::optional<std::u16string> unicodeStreamName;
    uint32_t textOffset = 0; // MODULEOFFSET: where the compressed source starts
    bool procedural = false; // MODULETYPE 0x0021 (a standard module)
};

// One entry of PROJECTREFERENCES: its REFERENCENAME.
struct DirReference {
    std::string name;                          // in the project code page
    std::optional<std::u16string> unicodeName; // its Unicode half
};

struct VbaDir {
    uint16_t codePage = 0;                // PROJECTCODEPAGE
    std::string projectName;              // PROJECTNAME, in the project code page
    std::vector<DirReference> references; // in the dir stream's order
    std::vector<DirModule> modules;       // in the dir stream's order
};

// Parses a decompressed dir stream. Records that run past the stream, a module
// count that does not match PROJECTMODULES, a standard module without its stream
// name or offset, or a missing terminator raise ReadError (Corrupt).
VbaDir ParseVbaDir(std::string_view dir);

} // namespace qm::xls
