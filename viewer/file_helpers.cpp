#include "viewer/file_helpers.h"

#include "platform/system/files.h"

namespace qm::viewer {

bool bolFileExists(com::TextView path) {
    if (path.empty()) return false;
    return sys::FileExists(path);
}

bool bolFolderExists(com::TextView path) {
    if (path.empty()) return false;
    return sys::FolderExists(path);
}

com::Text strGetFullPathName(com::TextView path) {
    while (!path.empty() && path.front() == u' ')
        path.remove_prefix(1);
    while (!path.empty() && path.back() == u' ')
        path.remove_suffix(1);
    // The full-path function fails on empty text; the trimmed text is the answer then.
    if (path.empty()) return {};
    try {
        return sys::FullPathName(path);
    } catch (...) {
        return com::Text(path);
    }
}

} // namespace qm::viewer
