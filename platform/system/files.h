#pragma once
// File system calls in place of the Win32 ones. Paths are UTF-16 text as the
// engines hold them; they are encoded as UTF-8 for the file system.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/text.h"
#include "platform/system/file_bytes.h"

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

// GetFullPathNameA mapped here: every "\" becomes "/", a relative path is joined
// to the current folder, "." and ".." steps are resolved; a component that does
// not exist as spelled resolves, without regard to case, to the one entry of its
// folder that matches. A drive prefix such as "C:" stays as it is.
Text FullPathName(TextView path);
// What the test of a path's existence found, and when. A regular file seen a
// moment ago (kSeenFor) is opened without its attributes being read first.
struct SeenFile {
    static constexpr std::chrono::milliseconds kSeenFor{1000};
    bool regular = false;
    std::chrono::steady_clock::time_point when{};
    bool RegularJustNow() const;
};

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

// Whole file contents. Failures raise com::Error with the VB file error
// numbers (53 not found, 70 permission denied, 75 path/file access, 57 I/O),
// the file named in the description and `source` as the source. A file of more
// than `maxBytes` raises 7 naming the file and the bound, without being read whole.
std::string ReadFileBytes(TextView path, TextView source = {}, size_t maxBytes = SIZE_MAX);
// A module's existence test and its read in one: nothing when KindOfPath would
// find no file or a folder; else what ReadFileBytes gives, with its errors. A
// file `seen` regular just now is opened at once and its kind read from the
// open file; any other is tested first, so that a device is never opened.
std::optional<std::string> ReadExistingFile(TextView path, TextView source, size_t maxBytes,
                                            const SeenFile &seen);
// The same into a FileBytes, for a file held whole (a module): its buffer is
// not zero-filled before the read.
std::optional<FileBytes> ReadExistingModule(TextView path, TextView source, size_t maxBytes,
                                            const SeenFile &seen);
// Whether ReadExistingModule may map a module of a megabyte or more instead of
// reading it: only for a process that takes the SIGBUS of a file cut short
// while mapped (qmdump, which ends with an error then). Off unless set; a
// window that keeps a module's records for as long as it is open never maps.
void MapLargeModules(bool on) noexcept;
// Writes (replacing) a whole file; the same errors. A write that fails (a full
// disk) removes the file it was writing.
void WriteFileBytes(TextView path, std::string_view bytes, TextView source = {});
// The same for a file that must not exist yet: 58 (file already exists) when
// something of that name is there, a link included, which is left as it was.
void WriteNewFileBytes(TextView path, std::string_view bytes, TextView source = {});

// A name read from a file (a module's) made into a file name's stem: "%", "/",
// NUL and unpaired surrogates escaped as %XX (%uXXXX), so that it stays inside
// its folder and two names never share a file; cut to kMaxStemBytes (UTF-8) so
// that a long name still makes a file.
inline constexpr size_t kMaxStemBytes = 200; // of the 255 a file name may have
Text SafeFileStem(TextView name);

// Raises the file error for `errnum` (an errno value) as the calls above do.
[[noreturn]] void RaiseFileError(int errnum, TextView path, TextView source = {});
// The same for a read: a refused read is error 70 in words about reading.
[[noreturn]] void RaiseReadError(int errnum, TextView path, TextView source = {});

// Current folder, and changing it (as the Windows open dialog did).
Text CurrentFolder();
bool SetCurrentFolder(TextView folder);

// The folder part of a path ("/a/b" for "/a/b/c.txt"; "" for a bare name).
Text FolderOf(TextView path);

} // namespace qm::sys
