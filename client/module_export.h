#pragma once
// Writing every module of an opened project into a folder as the VBA editor
// exports it: Name.bas, Name.cls or Name.frm (its code part), the code as the
// editor shows it with "Attribute VB_Name" at the top, a class header before
// a class or document module. Qt-free: qmdump and the main window share it.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/code_records.h"
#include "platform/com/error.h"
#include "platform/com/text.h"

namespace qm::client {

struct ExportOptions {
    bool ansi = false;  // the ANSI code page instead of UTF-8
    bool force = false; // replace files that are there already
};

// One code's file: its name in the folder and its bytes.
struct ModuleFile {
    com::Text fileName;
    std::string bytes;
};

// A module's code as the editor shows it (a VB module file without its header and
// designer lines) and its name (VB_Name, the sheet's, or the file's stem). Errors of
// its file raise.
struct ModuleCode {
    com::Text name;
    std::vector<com::Text> lines;
};
ModuleCode CodeOfModule(const CodeInfo &code, com::ProjectType type);

// The export of one code of a project of type `type`. Errors of its file raise.
ModuleFile ExportOfCode(const CodeInfo &code, com::ProjectType type, bool ansi);

struct ExportedModule {
    int32_t position = 0;            // the code's 1-based position
    com::Text path;                  // where it was (or would have been) written
    std::optional<com::Error> error; // why it was not written
};

// Writes every code of an analysed project into `folder`, in the project's order. An existing file
// is kept (error 58) unless options.force; two codes never write the same file. `progress(done,
// total)` is called before each code and after the last; when it answers false the export stops
// there.
std::vector<ExportedModule>
ExportModules(const CodeWalk &project, com::TextView folder, const ExportOptions &options,
              const std::function<bool(int32_t, int32_t)> &progress = nullptr);

} // namespace qm::client
