#pragma once
// A private folder of one run inside the work folder, so that runs at the same
// time (two windows, a window and qmdump) never read each other's files.
//
// Made with mkdtemp, so no other run can have it; a lock file inside it is held
// locked while the folder is in use. The folder and what is in it go away when
// its last holder lets it go, or at the latest when the program ends. A run that
// was killed leaves its folder behind with the lock free: the next run that
// makes a folder, or the viewer's start, removes it. A folder whose lock is held
// is never removed.

#include <memory>
#include <mutex>
#include <set>

#include "platform/com/text.h"

namespace qm::sys {

class RunFolder {
public:
    // A new folder "run-XXXXXX" in `workFolder` (which must exist). File errors
    // as WriteFileBytes, naming the work folder, with `source` as the source.
    static std::shared_ptr<RunFolder> Create(com::TextView workFolder, com::TextView source = {});

    ~RunFolder();
    RunFolder(const RunFolder &) = delete;
    RunFolder &operator=(const RunFolder &) = delete;

    const com::Text &Path() const noexcept { return path_; }

    // The path of a file `stem` + `extension` in the folder that no earlier call
    // answered: "Module1.txt", then "Module1 (2).txt", "Module1 (3).txt"...
    com::Text UniqueFile(com::TextView stem, com::TextView extension);

    // Removes the folder and its files now (also done when the program ends).
    void Remove() noexcept;

private:
    RunFolder(com::Text path, int lockFd) : path_(std::move(path)), lockFd_(lockFd) {}

    com::Text path_;
    int lockFd_;
    std::mutex mutex_;
    std::set<com::Text> used_;
    bool removed_ = false;
};

// Removes the run folders in `workFolder` whose run has ended (their lock is
// free). Never raises; what cannot be removed stays.
void RemoveStaleRunFolders(com::TextView workFolder) noexcept;

} // namespace qm::sys
