/*
 * Looks through files and folders for those that hold code, and gives each find to a callback as
 * it turns up. A regular file has its first bytes read and its kind decided by the file kinds'
 * functions; a folder is listed, sorted and gone through in turn. Failures do not stop the walk:
 * they travel as values in the FoundFile. The two functions for a single path share the same
 * guarded read, and fall back on the name alone when it fails.
 */
#include "client/file_walk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "client/file_kinds.h"
#include "platform/system/native_path.h"

namespace qm::client {
namespace {

using com::Text;

constexpr com::TextView kSource = u"Quillmap!FindFiles";

// Errors are rebuilt rather than changed: number and source stay those of the standard error, and
// the path is added after its description.
com::Error ErrorOf(int number, const std::string &native) {
    com::Error e = com::StdError(number, Text(kSource));
    return com::Error(e.number(), e.source(),
                      e.description() + u": " + sys::FromNativePath(native));
}

// ENOTDIR counts as not found, since a part of the path that should be a folder is not one. Errors
// not listed, such as EIO, become a path access error.
com::Error ErrnoError(int err, const std::string &native) {
    switch (err) {
    case EACCES:
    case EPERM:
        return ErrorOf(com::err::kPermissionDenied, native);
    case ENOENT:
    case ENOTDIR:
        return ErrorOf(com::err::kFileNotFound, native);
    default:
        return ErrorOf(com::err::kPathFileAccess, native);
    }
}

// The first `bytes` bytes of a regular file, read without waiting: a file that
// turned into a FIFO since it was listed is refused by its kind on the open
// descriptor. The error when it cannot be read or is no regular file.
std::optional<com::Error> ReadHead(const std::string &native, size_t bytes, std::string &head) {
    // O_NONBLOCK keeps the open from waiting for a FIFO's writer, O_NOCTTY keeps a terminal from
    // becoming the controlling one, and O_CLOEXEC keeps the descriptor out of programs started
    // meanwhile.
    const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return ErrnoError(errno, native);
    struct stat st {};
    std::optional<com::Error> error;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = ErrorOf(com::err::kPathFileAccess, native);
    } else if (bytes > 0) {
        head.resize(bytes);
        // The buffer is cut to what was read: a 10-byte file leaves 10 bytes, an empty one none.
        // errno is turned into an error before close, which may change it.
        const ssize_t n = ::read(fd, head.data(), bytes);
        if (n < 0)
            error = ErrnoError(errno, native);
        else
            head.resize(static_cast<size_t>(n));
    }
    ::close(fd);
    return error;
}

// Holds the callback by reference, so it must not outlive the function it was given; FindCodeFiles
// keeps it for one call. One Walker serves all the roots, so its count runs over them together.
class Walker {
public:
    Walker(bool recursive, const std::function<void(FoundFile &&)> &found)
        : recursive_(recursive), found_(found) {}

    void Root(const std::string &native) {
        struct stat st {};
        // stat follows links, so a link named as a root is walked as the folder it points to,
        // while Folder does not enter such links further down.
        if (::stat(native.c_str(), &st) != 0) {
            ++counts.seen;
            Report(native, com::ProjectType::None, false, true, ErrnoError(errno, native));
            return;
        }
        if (S_ISDIR(st.st_mode) && recursive_) {
            Folder(native);
            return;
        }
        // A folder named without a walk is given on as named: its reader says what it is.
        if (S_ISDIR(st.st_mode)) {
            ++counts.seen;
            Report(native, com::ProjectType::None, false, true, std::nullopt);
            return;
        }
        File(native, st, true);
    }

    WalkCounts counts;

private:
    void Report(const std::string &native, com::ProjectType type, bool byContent, bool named,
                std::optional<com::Error> error) {
        FoundFile f;
        f.path = sys::FromNativePath(native);
        f.type = type;
        f.byContent = byContent;
        f.named = named;
        f.error = std::move(error);
        found_(std::move(f));
    }

    void File(const std::string &native, const struct stat &st, bool named) {
        ++counts.seen;
        // Decided from the caller's stat, so a device or FIFO is reported without being opened at
        // all.
        if (!S_ISREG(st.st_mode)) {
            Report(native, com::ProjectType::None, false, named,
                   ErrorOf(com::err::kPathFileAccess, native));
            return;
        }
        const com::Text name = sys::FromNativePath(native);
        const com::ProjectType byEnding = ProjectTypeOf(name);
        std::string head;
        if (std::optional<com::Error> e = ReadHead(native, kContentHeadBytes, head)) {
            Report(native, byEnding, false, named, std::move(e));
            return;
        }
        const com::ProjectType type = ProjectTypeOfHead(name, head, true);
        // A file found in a folder with no known kind is counted but not reported; a named one is
        // reported regardless. A notes.txt beginning "Type=" is None by ending and VbProject by
        // its bytes, so byContent is true; a ZIP package named a.doc is Workbook both ways, so it
        // is false.
        if (type != com::ProjectType::None || named)
            Report(native, type, type != com::ProjectType::None && type != byEnding, named,
                   std::nullopt);
    }

    void Folder(const std::string &native) {
        DIR *dir = ::opendir(native.c_str());
        if (!dir) {
            ++counts.seen;
            Report(native, com::ProjectType::None, false, false, ErrnoError(errno, native));
            return;
        }
        // The names are copied and the folder closed before going down, so a deep tree does not
        // hold one open descriptor per level.
        std::vector<std::string> names;
        while (const dirent *e = ::readdir(dir)) {
            const std::string_view name = e->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
        ::closedir(dir);
        // readdir gives no fixed order. This one is by bytes, so "B.bas" comes before "a.bas".
        std::sort(names.begin(), names.end());
        const std::string prefix = native.ends_with('/') ? native : native + "/";
        for (const std::string &name : names) {
            const std::string path = prefix + name;
            struct stat st {};
            if (::lstat(path.c_str(), &st) != 0) continue; // gone since it was listed
            // lstat shows the link itself; the second stat fills st with its target, which File
            // then judges. A link whose target is gone is passed over silently.
            if (S_ISLNK(st.st_mode)) {
                // A link is taken for what it names, but a folder is not entered through one.
                if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) continue;
            }
            if (S_ISDIR(st.st_mode)) {
                if (recursive_) Folder(path);
                continue;
            }
            File(path, st, false);
        }
    }

    bool recursive_;
    const std::function<void(FoundFile &&)> &found_;
};

} // namespace

com::ProjectType ProjectTypeOfFile(com::TextView path, std::optional<com::Error> *error) {
    std::string head;
    std::optional<com::Error> e = ReadHead(sys::NativePath(path), kContentHeadBytes, head);
    // Written on success too, which clears an error the caller's variable held from an earlier
    // file.
    if (error) *error = e;
    if (e) return ProjectTypeOf(path);
    return ProjectTypeOfHead(path, head, true);
}

com::ProjectType ProjectTypeToOpen(com::TextView path) {
    std::string head;
    // A file that cannot be read is its engine's to report.
    if (ReadHead(sys::NativePath(path), kContentHeadBytes, head)) return ProjectTypeOf(path);
    // With false, a plain text named notes.xls is None here, where ProjectTypeOfFile answers
    // Workbook.
    return ProjectTypeOfHead(path, head, false);
}

// Files are not remembered between roots: one that is named and also lies in a folder walked is
// given to `found` twice.
WalkCounts FindCodeFiles(const std::vector<Text> &roots, bool recursive,
                         const std::function<void(FoundFile &&)> &found) {
    Walker w(recursive, found);
    for (const Text &root : roots)
        w.Root(sys::NativePath(root));
    return w.counts;
}

} // namespace qm::client
