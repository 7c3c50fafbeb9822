#pragma once
// Finding the files that hold VB or VBA code among files and folders: the ending
// decides where the file kinds know it, the first bytes elsewhere. Every file that
// cannot be looked at (a FIFO, a device, one that cannot be read) is found with its
// error; nothing is opened in a way that can wait.

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "platform/com/error.h"
#include "platform/com/text.h"
#include "platform/com/type_library.h"

namespace qm::client {

struct FoundFile {
    com::Text path;                  // the argument, or a path below it
    com::ProjectType type;           // None for a file named that no engine reads
    bool byContent = false;          // its first bytes decided, not its ending
    bool named = false;              // named itself rather than found in a folder
    std::optional<com::Error> error; // why it could not be looked at
};

struct WalkCounts {
    size_t seen = 0; // files looked at, those with errors included
};

// The kind of one file by its ending, else by its first bytes; `error` says why it
// could not be looked at (no regular file, no reading).
com::ProjectType ProjectTypeOfFile(com::TextView path, std::optional<com::Error> *error = nullptr);

// The kind the viewer opens a file as, before it closes what it shows: that of
// ProjectTypeOfFile, except that a workbook's ending on a file whose first bytes are
// neither a compound file nor a ZIP package (a text named .xls) is None.
com::ProjectType ProjectTypeToOpen(com::TextView path);

// Every file named in `roots` (as it is: qmdump gives it to its engine even when
// nothing decides its kind) and, with `recursive`, in each folder named the files
// that hold code, in name order, down through its folders (a folder reached through
// a symbolic link is not entered: no loops); without it a folder is found as named.
// `found` is called as each is found.
WalkCounts FindCodeFiles(const std::vector<com::Text> &roots, bool recursive,
                         const std::function<void(FoundFile &&)> &found);

} // namespace qm::client
