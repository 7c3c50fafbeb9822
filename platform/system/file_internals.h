#pragma once
// What the path, case, read and write files of this folder share. For
// platform/system only: callers include the public headers.

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/com/text.h"
#include "platform/system/codepage.h"
#include "platform/system/native_path.h"

namespace qm::sys {

// An open descriptor, closed with its holder.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

inline bool PathExists(const std::string &native) {
    struct stat st;
    return ::stat(native.c_str(), &st) == 0;
}

inline bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// An ASCII text's bytes are its UTF-8 form and its form in every code page:
// made in one pass over any text, false when it is not ASCII.
inline bool NarrowAscii(TextView text, std::string &out) {
    out.resize(text.size());
    char16_t any = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        any |= text[i];
        out[i] = static_cast<char>(text[i]);
    }
    return any < 0x80;
}

// The same for a text of ASCII without NUL; false for any other.
inline bool NarrowPlain(TextView text, std::string &out) {
    out.resize(text.size());
    bool plain = true;
    for (size_t i = 0; i < text.size(); ++i) {
        plain &= text[i] - 1u < 0x7Fu;
        out[i] = static_cast<char>(text[i]);
    }
    return plain;
}

// stat() and the kind it finds; false when the attributes cannot be read.
inline bool StatKind(const std::string &native, PathKind &kind) {
    struct stat st;
    if (::stat(native.c_str(), &st) != 0) return false;
    kind = S_ISDIR(st.st_mode)   ? PathKind::Folder
           : S_ISREG(st.st_mode) ? PathKind::File
                                 : PathKind::Other;
    return true;
}

inline bool IsUtf8(std::string_view s) {
    if (IsAscii(s)) return true;
    return com::ToUtf8(com::FromUtf8(s)) == s;
}

inline std::vector<TextView> SplitOnSlash(TextView path) {
    std::vector<TextView> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == u'/') {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

// A name's UTF-8 form; bytes kept by DecodeName stay as themselves.
inline std::string Utf8Name(TextView name) {
    return EncodeName(name, 65001);
}

} // namespace qm::sys
