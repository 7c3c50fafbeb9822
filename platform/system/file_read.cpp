#include "platform/system/file_read.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <type_traits>

#include "platform/com/error.h"
#include "platform/system/file_errors.h"
#include "platform/system/file_internals.h"

namespace qm::sys {
namespace {

// A buffer for a large file is laid out in huge pages where the system gives
// them on request: a few page faults instead of one per 4 KiB.
template <class Buffer> void AdviseLargeBuffer(Buffer &data, size_t size) {
    constexpr size_t kHuge = size_t{2} << 20;
    if (size < 4 * kHuge) return;
    data.reserve(size);
    const auto begin = reinterpret_cast<uintptr_t>(data.data());
    const uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const uintptr_t last = (begin + size) & ~(kHuge - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE); // a hint only
}

constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

std::atomic<bool> mapModules{false};
// Below this a module is read: a mapping costs more than the copy it saves.
constexpr size_t kMapFrom = size_t{1} << 20;

// A large module mapped, where the process has said it takes a SIGBUS: the
// same bytes a read would give, unless the file changes size meanwhile (then
// nothing, and the read goes on as for any file). For a regular file within
// the bound, or past it for a reader that holds none of it.
std::optional<FileBytes> MapModule(const Fd &fd, const struct stat &st, bool whole) {
    if (!mapModules.load(std::memory_order_relaxed)) return std::nullopt;
    if (st.st_size <= 0 || static_cast<uint64_t>(st.st_size) < kMapFrom) return std::nullopt;
    std::optional<FileBytes> bytes =
        FileBytes::Map(fd.get(), static_cast<size_t>(st.st_size), whole);
    struct stat now;
    if (bytes && (::fstat(fd.get(), &now) != 0 || now.st_size != st.st_size)) bytes.reset();
    return bytes;
}

// The read of a file once it is open and its attributes are known, into a
// std::string or a FileBytes. `mapPast`: a file past `maxBytes` is mapped all the
// same, where it can be.
template <class Buffer>
Buffer ReadOpened(const Fd &fd, const struct stat &st, TextView path, TextView source,
                  size_t maxBytes, bool mapPast = false, bool mayMap = true) {
    if (!S_ISREG(st.st_mode)) RaiseVbFileError(com::err::kPathFileAccess, path, source);
    const bool past = st.st_size > 0 && static_cast<uint64_t>(st.st_size) > maxBytes;
    if (past && !mapPast) RaiseTooLarge(path, source, maxBytes);
    if constexpr (std::is_same_v<Buffer, FileBytes>)
        // Past the bound the reader goes through it once: its pages as it reaches them.
        if (mayMap)
            if (std::optional<FileBytes> mapped = MapModule(fd, st, !past))
                return std::move(*mapped);
    if (past) RaiseTooLarge(path, source, maxBytes);

    Buffer data;
    const size_t known = st.st_size > 0 ? static_cast<size_t>(st.st_size) : 0;
    // The known size and one byte more: a read that gives no more than the
    // size has met the end, one that gives more finds a file that grows, which
    // reads on in chunks.
    size_t size = known + 1;
    AdviseLargeBuffer(data, size);
    size_t total = 0;
    bool blocking = false;
    for (;;) {
        if (total > maxBytes) RaiseTooLarge(path, source, maxBytes);
        if (total == size) size = size + size / 2 + 65536;
        // One byte past the bound is enough to know the file is too large.
        if (maxBytes < SIZE_MAX && size > maxBytes + 1) size = std::max(total + 1, maxBytes + 1);
        data.resize(size);
        ssize_t r = ::read(fd.get(), data.data() + total, size - total);
        if (r < 0) {
            if (errno == EINTR) continue;
            // Regular files read as if blocking; a file system that says
            // otherwise gets the flag cleared.
            if (errno == EAGAIN && !blocking) {
                blocking = true;
                const int flags = ::fcntl(fd.get(), F_GETFL);
                if (flags >= 0 && ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) == 0) continue;
            }
            RaiseReadError(errno, path, source);
        }
        if (r == 0) break;
        total += static_cast<size_t>(r);
        if (known > 0 && total == known && total < size) break;
    }
    if (total > maxBytes) RaiseTooLarge(path, source, maxBytes);
    data.resize(total);
    return data;
}

// Only regular files: a FIFO would block (in open already, without a writer)
// and a device such as /dev/zero never ends. Devices are refused before they
// are opened (opening some has effects of its own), unless the caller has just
// found a regular file; the non-blocking open and the check of the opened
// handle cover a swap in between.
template <class Buffer>
Buffer ReadFile(TextView path, TextView source, size_t maxBytes, bool knownFile,
                FileStamp *stamp = nullptr, bool mapPast = false, bool mayMap = true) {
    const std::string native = NativePath(path);
    struct stat st;
    if (!knownFile && ::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        RaiseVbFileError(com::err::kPathFileAccess, path, source);
    Fd fd(::open(native.c_str(), kReadFlags));
    if (fd.get() < 0) RaiseReadError(errno, path, source);
    if (::fstat(fd.get(), &st) != 0) RaiseReadError(errno, path, source);
    if (stamp) *stamp = StampOfStat(st);
    return ReadOpened<Buffer>(fd, st, path, source, maxBytes, mapPast, mayMap);
}

} // namespace

std::string ReadFileBytes(TextView path, TextView source, size_t maxBytes) {
    return ReadFile<std::string>(path, source, maxBytes, false);
}

FileBytes ReadFileBuffer(TextView path, TextView source, size_t maxBytes, FileStamp *stamp) {
    return ReadFile<FileBytes>(path, source, maxBytes, false, stamp, false, false);
}

namespace {

template <class Buffer>
std::optional<Buffer> ReadExisting(TextView path, TextView source, size_t maxBytes,
                                   const SeenFile &seen, FileStamp *stamp = nullptr,
                                   bool mapPast = false) {
    if (seen.RegularJustNow()) {
        Fd fd(::open(NativePath(path).c_str(), kReadFlags));
        // An open that fails is looked at again as if nothing had been seen:
        // whether the name is missing or the file refused is for the test to tell.
        if (fd.get() >= 0) {
            struct stat st;
            if (::fstat(fd.get(), &st) != 0) RaiseReadError(errno, path, source);
            if (S_ISDIR(st.st_mode)) return std::nullopt;
            if (stamp) *stamp = StampOfStat(st);
            return ReadOpened<Buffer>(fd, st, path, source, maxBytes, mapPast);
        }
    }
    const PathKind kind = KindOfPath(path);
    if (kind == PathKind::None || kind == PathKind::Folder) return std::nullopt;
    return ReadFile<Buffer>(path, source, maxBytes, kind == PathKind::File, stamp, mapPast);
}

} // namespace

std::optional<std::string> ReadExistingFile(TextView path, TextView source, size_t maxBytes,
                                            const SeenFile &seen) {
    return ReadExisting<std::string>(path, source, maxBytes, seen);
}

std::optional<FileBytes> ReadExistingModule(TextView path, TextView source, size_t maxBytes,
                                            const SeenFile &seen, FileStamp *stamp) {
    return ReadExisting<FileBytes>(path, source, maxBytes, seen, stamp);
}

std::optional<FileBytes> ReadOrMapExistingModule(TextView path, TextView source, size_t maxBytes,
                                                 const SeenFile &seen) {
    return ReadExisting<FileBytes>(path, source, maxBytes, seen, nullptr, true);
}

void MapLargeModules(bool on) noexcept {
    mapModules.store(on, std::memory_order_relaxed);
}

} // namespace qm::sys
