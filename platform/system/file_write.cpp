#include "platform/system/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/com/error.h"
#include "platform/system/file_errors.h"
#include "platform/system/file_internals.h"

namespace qm::sys {
namespace {

// A write that failed leaves no partial file behind. Only the regular file this
// write opened is removed: never a device, nor a file that took its name meanwhile.
void RemovePartial(const struct stat &opened, const std::string &native) {
    struct stat named;
    if (S_ISREG(opened.st_mode) && ::lstat(native.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        ::unlink(native.c_str());
}

void WriteWith(int flags, TextView path, std::string_view bytes, TextView source) {
    const std::string native = NativePath(path);
    // A FIFO without a reader would hold a blocking open for ever: opened without
    // blocking it is refused (ENXIO); the writes then block as usual.
    Fd fd(::open(native.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK | flags, 0666));
    if (fd.get() < 0) {
        if (errno == EEXIST) RaiseVbFileError(com::err::kFileExists, path, source);
        if (errno == ENXIO) RaiseVbFileError(com::err::kPathFileAccess, path, source);
        RaiseFileError(errno, path, source);
    }
    const int status = ::fcntl(fd.get(), F_GETFL);
    if (status < 0 || ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0)
        RaiseFileError(errno, path, source);
    struct stat opened;
    if (::fstat(fd.get(), &opened) != 0) RaiseFileError(errno, path, source);
    auto fail = [&](int errnum) {
        RemovePartial(opened, native);
        RaiseFileError(errnum, path, source);
    };
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            fail(errno);
        }
        done += static_cast<size_t>(w);
    }
    // Some file systems report a full disk only when the file is closed.
    if (::close(fd.release()) != 0 && errno != EINTR) fail(errno);
}

} // namespace

void WriteFileBytes(TextView path, std::string_view bytes, TextView source) {
    WriteWith(O_TRUNC, path, bytes, source);
}

void WriteNewFileBytes(TextView path, std::string_view bytes, TextView source) {
    WriteWith(O_EXCL, path, bytes, source);
}

Text SafeFileStem(TextView name) {
    auto isHigh = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
    auto isLow = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
    Text out;
    out.reserve(name.size());
    size_t bytes = 0; // of `out` in UTF-8
    for (size_t i = 0; i < name.size(); ++i) {
        const char16_t c = name[i];
        Text piece;
        if (isHigh(c) && i + 1 < name.size() && isLow(name[i + 1])) {
            piece += c;
            piece += name[++i];
        } else if (c == u'%' || c == u'/' || c == u'\0' || isHigh(c) || isLow(c)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, c > 0xFF ? "%%u%04X" : "%%%02X",
                          static_cast<unsigned>(c));
            for (const char *p = buf; *p; ++p)
                piece += static_cast<char16_t>(*p);
        } else {
            piece += c;
        }
        const size_t pieceBytes = com::ToUtf8(piece).size();
        if (bytes + pieceBytes > kMaxStemBytes) break;
        bytes += pieceBytes;
        out += piece;
    }
    return out;
}

} // namespace qm::sys
