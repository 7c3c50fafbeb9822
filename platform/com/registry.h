#pragma once
// The class registry: class ids and ProgIDs to component server files.

#include <string>
#include <string_view>

#include "platform/com/object.h"

namespace qm::com {

struct ClassEntry {
    std::string clsid;      // "{...}" as in class_ids.h
    std::string progId;     // may be empty
    std::string serverFile; // file name, found beside the program or the caller, or in
                            // P/lib/quillmap; or an absolute path
};

// Adds a class or replaces the entry with the same class id.
void RegisterClass(ClassEntry entry);

// Creates an object by class id or ProgID. The server file is looked for in
// `nearFolder` first (an engine passes its own folder), then in the
// program's folder, then in lib/quillmap beside it (an installed program in P/bin). Any failure
// raises 429 naming what was missing.
Ref<Object> CreateObject(std::string_view clsidOrProgId, std::string_view nearFolder = {});

// Folder of the running executable, and of the shared object holding `address`
// (UTF-8, without a trailing "/").
std::string ProgramFolder();
std::string ModuleFolder(const void *address);

} // namespace qm::com
