#pragma once
// Reading whole files, and a module's existence test and read in one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/com/text.h"
#include "platform/system/file_bytes.h"
#include "platform/system/native_path.h"

namespace qm::sys {

// Whole file contents. Failures raise com::Error with the VB file error
// numbers (53 not found, 70 permission denied, 75 path/file access, 57 I/O),
// the file named in the description and `source` as the source. A file of more
// than `maxBytes` raises 7 naming the file and the bound, without being read whole.
std::string ReadFileBytes(TextView path, TextView source = {}, size_t maxBytes = SIZE_MAX);
// The same into a buffer that is not zero-filled first, never mapped (for a reader that
// cannot take the SIGBUS of a file cut short); `stamp`, when given, gets how the file
// stood when it was opened.
FileBytes ReadFileBuffer(TextView path, TextView source, size_t maxBytes,
                         FileStamp *stamp = nullptr);
// A module's existence test and its read in one: nothing when KindOfPath would
// find no file or a folder; else what ReadFileBytes gives, with its errors. A
// file `seen` regular just now is opened at once and its kind read from the
// open file; any other is tested first, so that a device is never opened.
std::optional<std::string> ReadExistingFile(TextView path, TextView source, size_t maxBytes,
                                            const SeenFile &seen);
// The same into a FileBytes, for a file held whole (a module): its buffer is
// not zero-filled before the read. `stamp`, when given, gets how the file read
// stood when it was opened.
std::optional<FileBytes> ReadExistingModule(TextView path, TextView source, size_t maxBytes,
                                            const SeenFile &seen, FileStamp *stamp = nullptr);
// The same for a reader that walks the file once and holds none of it: a file
// past `maxBytes` is mapped where mapping is on (MapLargeModules), of any size
// the address space takes, and raises error 7 as above where it is not.
std::optional<FileBytes> ReadOrMapExistingModule(TextView path, TextView source, size_t maxBytes,
                                                 const SeenFile &seen);
// Whether ReadExistingModule may map a module of a megabyte or more instead of
// reading it: only for a process that takes the SIGBUS of a file cut short
// while mapped (qmdump, which ends with an error then). Off unless set; a
// window that keeps a module's records for as long as it is open never maps.
void MapLargeModules(bool on) noexcept;

} // namespace qm::sys
