#pragma once
// GetFullPathNameA mapped here, alone and for many paths in a row, and the
// current folder.

#include <cstddef>
#include <memory>

#include "platform/com/text.h"
#include "platform/system/native_path.h"

namespace qm::sys {

// GetFullPathNameA mapped here: every "\" becomes "/", a relative path is joined
// to the current folder, "." and ".." steps are resolved; a component that does
// not exist as spelled resolves, without regard to case, to the one entry of its
// folder that matches. A drive prefix such as "C:" stays as it is.
Text FullPathName(TextView path);

// FullPathName of many paths in a row (the entries of one project file) against
// one current folder. Whether a path exists as spelled is looked up, in a folder
// that many of the paths lie in, among its entries read once, instead of being
// asked of the file system path by path.
class FullPaths {
public:
    // `expected`: about how many paths will come (bounds the entries worth reading).
    FullPaths(TextView currentFolder, size_t expected);
    ~FullPaths();
    FullPaths(const FullPaths &) = delete;
    FullPaths &operator=(const FullPaths &) = delete;

    // FullPathName(path); `seen` gets what the test found.
    Text Make(TextView path, SeenFile *seen = nullptr);

private:
    struct Folders;
    Text folderSteps_; // the current folder with its steps resolved
    std::unique_ptr<Folders> folders_;
};

// Current folder, and changing it (as the Windows open dialog did).
Text CurrentFolder();
bool SetCurrentFolder(TextView folder);

// The folder part of a path ("/a/b" for "/a/b/c.txt"; "" for a bare name).
Text FolderOf(TextView path);

} // namespace qm::sys
