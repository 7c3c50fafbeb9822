#pragma once
// qmdump over many files: folders walked, every file that holds code read in a
// pool of worker processes, each file's result written whole as it finishes.
//
// Worker processes rather than threads: opening a project moves the process's
// current folder while it reads (module entries are relative to it), the engines
// keep process-wide state (the message service, the code page, their run folders),
// and one hostile file that crashes its reader then costs only that file's line.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/file_walk.h"
#include "tools/qmdump/opened_project.h"

namespace qm::qmdump {

// What one file held, for the summary.
struct FileCounts {
    bool opened = false;
    int32_t modules = 0, procedures = 0;
};
FileCounts CountCodes(const OpenedProject &opened);

enum class WalkForm { Text, Json, Textconv, Export };

struct WalkRequest {
    WalkForm form = WalkForm::Text;
    bool recursive = false;
    std::string exportRoot; // --export DIR, a full path: each file's modules in a folder below
    unsigned workers = 0;   // 0: one per core
};

// Runs on a worker for one file: writes its result to standard output and its
// messages to standard error as qmdump does for that file alone, and answers the
// exit status it would have given. `exportDir` is the folder for its modules.
using DumpOne = std::function<int(const client::FoundFile &file, const std::string &exportDir,
                                  FileCounts &counts)>;

// The exit status is the highest any file gave alone.
int WalkFiles(const std::vector<com::Text> &roots, const WalkRequest &request, const DumpOne &dump);

// The folder below `root` that a file's modules are exported into: the file's path
// as named, without a leading "/" and with "." and ".." steps taken out.
std::string ExportFolderFor(const std::string &root, const com::Text &file);

} // namespace qm::qmdump
