#include "platform/system/file_write.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "platform/com/error.h"
#include "platform/system/file_errors.h"
#include "platform/system/file_internals.h"

namespace qm::sys {
namespace {

[[noreturn]] void RaiseFault(com::FaultKind kind, TextView path, TextView source) {
    com::Raise(com::err::kPathFileAccess, Text(source), com::Fault(kind, {path}));
}

// The file's data on the disk before its name is given to it, so that a crash
// cannot leave the name on an empty file. Waiting for the data alone is enough:
// the rename's journal commit flushes the disk's cache after it (and costs one
// flush per batch, where fdatasync would cost one per file).
bool PutOnDisk(int fd) {
    if (::sync_file_range(fd, 0, 0,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                              SYNC_FILE_RANGE_WAIT_AFTER) == 0)
        return true;
    if (errno != ENOSYS && errno != EINVAL && errno != ESPIPE) return false;
    return ::fdatasync(fd) == 0 || errno == EINVAL;
}

// A name for the temporary file beside `name`: hidden, after the file it stands
// for (a run killed before its rename leaves it recognisable), with a random part.
std::string TemporaryName(const std::string &name) {
    thread_local std::mt19937_64 random{std::random_device{}() ^ static_cast<uint64_t>(::getpid())};
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    size_t keep = std::min<size_t>(name.size(), 64);
    while (keep > 0 && keep < name.size() &&
           (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep; // not inside a character
    std::string tmp = "." + name.substr(0, keep) + ".";
    for (int i = 0; i < 8; ++i)
        tmp += kLetters[random() % (sizeof kLetters - 1)];
    return tmp + ".tmp";
}

// The name given to the temporary file, but for a file that took the name first.
// Without RENAME_NOREPLACE (a file system that lacks it) a hard link claims the
// name as atomically; without either, the name is tested just before the rename.
int RenameNoReplace(int dir, const char *from, const char *to) {
    if (::renameat2(dir, from, dir, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (::linkat(dir, from, dir, to, 0) == 0) {
        ::unlinkat(dir, from, 0);
        return 0;
    }
    if (errno == EEXIST || (errno != EPERM && errno != EOPNOTSUPP)) return -1;
    struct stat st;
    if (::fstatat(dir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::renameat(dir, from, dir, to);
}

// A device or a pipe named by the caller (/dev/stdout) takes the bytes itself:
// there is nothing to rename over it.
void WriteInto(const std::string &native, TextView path, std::string_view bytes, TextView source) {
    // A FIFO without a reader would hold a blocking open for ever: opened without
    // blocking it is refused (ENXIO); the writes then block as usual.
    Fd fd(::open(native.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENXIO) RaiseVbFileError(com::err::kPathFileAccess, path, source);
        RaiseFileError(errno, path, source);
    }
    const int status = ::fcntl(fd.get(), F_GETFL);
    if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0 ||
        !WriteAll(fd.get(), bytes))
        RaiseFileError(errno, path, source);
    if (::close(fd.release()) != 0 && errno != EINTR) RaiseFileError(errno, path, source);
}

// Where a path the caller named leads: its links followed to the last one's target,
// which need not exist yet.
std::string FollowNamedLinks(std::string native) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return native;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(native.c_str(), target, sizeof target - 1);
        if (n <= 0) return native;
        std::string next(target, static_cast<size_t>(n));
        if (next.front() != '/') {
            const size_t slash = native.rfind('/');
            if (slash != std::string::npos) next = native.substr(0, slash + 1) + next;
        }
        native = std::move(next);
    }
    return native;
}

void SplitLast(TextView path, Text &folder, Text &name) {
    const size_t slash = path.rfind(u'/');
    if (slash == TextView::npos) {
        folder.clear();
        name = Text(path);
    } else {
        folder = slash == 0 ? Text(u"/") : Text(path.substr(0, slash));
        name = Text(path.substr(slash + 1));
    }
}

} // namespace

FolderWriter::FolderWriter(TextView folder, TextView source, TextView shown) : folder_(folder) {
    const std::string native = folder.empty() ? std::string(".") : NativePath(folder);
    fd_ = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        RaiseFileError(errno,
                       !shown.empty()   ? shown
                       : folder.empty() ? TextView(u".")
                                        : folder,
                       source);
}

FolderWriter::~FolderWriter() {
    if (fd_ >= 0) ::close(fd_);
}

void FolderWriter::Flush() noexcept {
    ::fsync(fd_);
}

Text FolderWriter::PathOf(TextView name) const {
    if (folder_.empty()) return Text(name);
    return folder_.ends_with(u'/') ? folder_ + Text(name) : folder_ + u"/" + Text(name);
}

void FolderWriter::Write(TextView name, std::string_view bytes, Existing existing,
                         TextView source) {
    const Text path = PathOf(name);
    const std::string native = Utf8Name(name);
    if (native.empty() || native == "." || native == ".." || native.find('/') != native.npos ||
        native.find('\0') != native.npos)
        RaiseVbFileError(com::err::kPathFileAccess, path, source);

    // What has the name now, the name itself looked at: a link is never followed.
    bool replacing = false;
    mode_t mode = 0;
    struct stat st;
    if (::fstatat(fd_, native.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISREG(st.st_mode) && protected_.contains({static_cast<uint64_t>(st.st_dev),
                                                        static_cast<uint64_t>(st.st_ino)}))
            RaiseFault(com::FaultKind::ReadByTheProject, path, source);
        if (existing == Existing::Kept) RaiseVbFileError(com::err::kFileExists, path, source);
        if (S_ISLNK(st.st_mode)) RaiseFault(com::FaultKind::LinkNotFollowed, path, source);
        if (S_ISDIR(st.st_mode)) RaiseVbFileError(com::err::kPathFileAccess, path, source);
        if (!S_ISREG(st.st_mode)) RaiseFault(com::FaultKind::NotARegularFile, path, source);
        replacing = true;
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        RaiseFileError(errno, path, source);
    }

    std::string tmp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        tmp = TemporaryName(native);
        fd = ::openat(fd_, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) RaiseFileError(errno, path, source);
    }
    if (fd < 0) RaiseVbFileError(com::err::kPathFileAccess, path, source);
    auto fail = [&](int errnum) {
        if (fd >= 0) ::close(fd);
        ::unlinkat(fd_, tmp.c_str(), 0);
        if (errnum == EEXIST) RaiseVbFileError(com::err::kFileExists, path, source);
        RaiseFileError(errnum, path, source);
    };
    if (replacing) ::fchmod(fd, mode); // as the file it replaces; a failure keeps the default
    if (!WriteAll(fd, bytes) || (waitForDisk_ && !PutOnDisk(fd))) fail(errno);
    // Some file systems report a full disk only when the file is closed.
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0 && errno != EINTR) fail(errno);
    const int renamed = existing == Existing::Kept
                            ? RenameNoReplace(fd_, tmp.c_str(), native.c_str())
                            : ::renameat(fd_, tmp.c_str(), fd_, native.c_str());
    if (renamed != 0) fail(errno);
}

namespace {
void ReplaceFile(TextView path, std::string_view bytes, TextView source, bool scratch) {
    const std::string native = FollowNamedLinks(NativePath(path));
    struct stat st;
    if (::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return WriteInto(native, path, bytes, source);
    Text folder, name;
    SplitLast(FromNativePath(native), folder, name);
    FolderWriter writer(folder, source, path);
    if (scratch) writer.WriteScratch();
    writer.Write(name, bytes, FolderWriter::Existing::Replaced, source);
}
} // namespace

void WriteFileBytes(TextView path, std::string_view bytes, TextView source) {
    ReplaceFile(path, bytes, source, false);
}

void WriteWorkFileBytes(TextView path, std::string_view bytes, TextView source) {
    ReplaceFile(path, bytes, source, true);
}

void WriteNewFileBytes(TextView path, std::string_view bytes, TextView source) {
    Text folder, name;
    SplitLast(path, folder, name);
    FolderWriter writer(folder, source, path);
    writer.Write(name, bytes, FolderWriter::Existing::Kept, source);
}

namespace {

// What Windows or macOS refuses in a file name, besides "/" and NUL: the control
// characters, \ : * ? " < > | (":" is also what the Finder shows for "/").
bool RefusedElsewhere(char16_t c) {
    return c < 0x20 || std::u16string_view(u"\\:*?\"<>|").find(c) != std::u16string_view::npos;
}

// CON, PRN, AUX, NUL, COM1-COM9 and LPT1-LPT9 (also with the superscript digits ¹²³),
// which Windows takes for devices, whatever follows after a dot or trailing blanks.
bool ReservedOnWindows(TextView part) {
    while (!part.empty() && (part.back() == u' ' || part.back() == u'.'))
        part.remove_suffix(1);
    if (part.size() == 3)
        for (TextView device : {u"con", u"prn", u"aux", u"nul"})
            if (com::EqualsNoCase(part, device)) return true;
    if (part.size() != 4) return false;
    const char16_t digit = part[3];
    const bool numbered = (digit >= u'1' && digit <= u'9') || digit == u'\u00B9' ||
                          digit == u'\u00B2' || digit == u'\u00B3';
    return numbered && (com::EqualsNoCase(part.substr(0, 3), u"com") ||
                        com::EqualsNoCase(part.substr(0, 3), u"lpt"));
}

} // namespace

Text SafeFileStem(TextView name) {
    auto isHigh = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    auto isLow = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
    Text out;
    out.reserve(name.size());
    size_t bytes = 0; // of `out` in UTF-8
    // Before the first dot: where Windows looks for a device's name.
    const size_t dot = name.find(u'.');
    const bool device = ReservedOnWindows(name.substr(0, dot));
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        Text piece;
        if (isHigh(c) && i + 1 < name.size() && isLow(name[i + 1])) {
            piece += c;
            piece += name[++i];
        } else if (c == u'%' || c == u'/' || RefusedElsewhere(c) || isHigh(c) || isLow(c)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, c > 0xFF ? "%%u%04X" : "%%%02X",
                          static_cast<unsigned>(c));
            for (const char *p = buf; *p; ++p)
                piece += static_cast<char16_t>(*p);
        } else {
            piece += c;
        }
        if (device && i + 1 == std::min(dot, name.size())) piece += u'_'; // CON_.bas
        const size_t pieceBytes = com::ToUtf8(piece).size();
        if (bytes + pieceBytes > kMaxStemBytes) break;
        bytes += pieceBytes;
        out += piece;
    }
    return out;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

} // namespace qm::sys
