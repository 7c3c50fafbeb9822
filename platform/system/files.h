#pragma once
// File system calls in place of the Win32 ones. Paths are UTF-16 text as the
// engines hold them; they are encoded as UTF-8 for the file system.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/text.h"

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
// The same with the current folder read once by the caller, for many paths in a row.
Text FullPathName(TextView path, const Text *currentFolder);

// Whole file contents. Failures raise com::Error with the VB file error
// numbers (53 not found, 70 permission denied, 75 path/file access, 57 I/O),
// the file named in the description and `source` as the source. A file of more
// than `maxBytes` raises 7 naming the file and the bound, without being read whole.
std::string ReadFileBytes(TextView path, TextView source = {}, size_t maxBytes = SIZE_MAX);
// The same for a path KindOfPath has just found a regular file: its attributes
// are not read again before the open.
std::string ReadFileBytes(TextView path, TextView source, size_t maxBytes, bool knownFile);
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
