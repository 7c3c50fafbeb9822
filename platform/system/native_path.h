#pragma once
// Paths as the engines hold them (UTF-16 text) and as the file system takes
// them (UTF-8, or a component's ANSI bytes where only that exists), and the
// tests of what a path names.

#include <chrono>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/text.h"

struct stat;

namespace qm::sys {

using com::Text;
using com::TextView;

std::string NativePath(TextView path); // UTF-8 for the file system
Text FromNativePath(std::string_view native);

// True when the attributes of `path` can be read and it is not a folder. Never raises.
bool FileExists(TextView path);
// True when the attributes of `path` can be read and it is a folder. Never raises.
bool FolderExists(TextView path);
// What one reading of the attributes finds. Never raises.
enum class PathKind { None, Folder, File, Other };
PathKind KindOfPath(TextView path);

// Which file a path leads to, however it is named (links, hard links, case).
struct FileIdentity {
    uint64_t device = 0, inode = 0;
    friend auto operator<=>(const FileIdentity &, const FileIdentity &) = default;
};
// The file `path` leads to, links followed as a read follows them; nothing when
// there is none. Never raises.
std::optional<FileIdentity> IdentityOf(TextView path);

// A file as it stood when it was looked at: the same stamp again is the same file
// with the same content, as far as its size and its time of change tell.
struct FileStamp {
    FileIdentity file;
    uint64_t size = 0;
    int64_t changedNs = 0;
    friend bool operator==(const FileStamp &, const FileStamp &) = default;
};
std::optional<FileStamp> StampOf(TextView path);
// The stamp of what a stat() found.
FileStamp StampOfStat(const struct stat &st);

// What the test of a path's existence found, and when. A regular file seen a
// moment ago (kSeenFor) is opened without its attributes being read first.
struct SeenFile {
    static constexpr std::chrono::milliseconds kSeenFor{1000};
    bool regular = false;
    std::chrono::steady_clock::time_point when{};
    bool RegularJustNow() const;
};

} // namespace qm::sys
