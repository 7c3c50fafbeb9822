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

com::TextView TrimBlanks(com::TextView s) {
    while (!s.empty() && s.front() == u' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == u' ')
        s.remove_suffix(1);
    return s;
}

com::Text strGetFullPathName(com::TextView path) {
    path = TrimBlanks(path);
    // The full-path function fails on empty text; the trimmed text is the answer then.
    if (path.empty()) return {};
    try {
        return sys::FullPathName(path);
    } catch (...) {
        return com::Text(path);
    }
}

} // namespace qm::viewer
