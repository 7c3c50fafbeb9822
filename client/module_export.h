#pragma once
// Writing every module of an opened project into a folder as the VBA editor
// exports it: Name.bas, Name.cls or Name.frm (its code part), the code as the
// editor shows it with "Attribute VB_Name" at the top, a class header before
// a class or document module. Qt-free: qmdump and the main window share it.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "client/code_records.h"
#include "platform/com/error.h"
#include "platform/com/text.h"
#include "platform/system/file_write.h"

namespace qm::client {

struct ExportOptions {
    bool ansi = false; // the ANSI code page instead of UTF-8
    // Replace files that are there already (regular files, never a link nor a file
    // the project was read from); with `ansi`, also write a module the code page
    // cannot hold whole, "?" in place of what it lacks.
    bool force = false;
};

// One code's file: its name in the folder and its bytes.
struct ModuleFile {
    com::Text fileName;
    std::string bytes;
    int32_t lossyLine = 0; // the first line the code page could not write; 0 for none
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
    int32_t lossyLine = 0;           // written with "?" (options.force) from this line on
};

// Writes every code of an analysed project into `folder`, in the project's order, each file
// through a temporary file renamed into place (sys::FolderWriter): never through a link, never
// over a file the project was read from (the project's file, its members', its modules';
// compared by the file, not the name). An existing file is kept (error 58) unless options.force;
// two codes never write the same file, their names compared without regard to case (error 58
// naming the other's file). In the ANSI code page, a module it cannot hold whole is not written
// (kNotEncodable, naming its first such line) unless options.force. `progress(done, total)` is
// called before each code and after the last; when it answers false the export stops there.
std::vector<ExportedModule>
ExportModules(const CodeWalk &project, com::TextView folder, const ExportOptions &options,
              const std::function<bool(int32_t, int32_t)> &progress = nullptr);

// The files `project` was read from, for a writer to keep its hands off.
std::set<sys::FileIdentity> InputIdentities(const CodeWalk &project);

// A file name as the file systems that ignore letter case compare it (A-Z, Ａ-Ｚ).
com::Text FoldedFileName(com::TextView name);

} // namespace qm::client
