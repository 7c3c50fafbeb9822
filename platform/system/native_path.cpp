/*
 * Converts paths between the engines' UTF-16 text and the bytes the file system takes, and reads
 * what a path leads to. The tests convert through NativePath first, so a name stored in ANSI bytes
 * is found too, and they answer a missing path with a value of their own.
 */
#include "platform/system/native_path.h"

#include <sys/stat.h>

#include <vector>

#include "platform/system/case_resolution.h"
#include "platform/system/codepage.h"
#include "platform/system/file_internals.h"

namespace qm::sys {

std::string NativePath(TextView path) {
    if (std::string ascii; NarrowAscii(path, ascii)) return ascii;
    std::string utf8 = Utf8Name(path);
    if (IsAscii(utf8) || PathExists(utf8)) return utf8;
    // Some component may exist on disk only in its ANSI spelling, or only as the
    // bytes a folder's listing gave it (bytes that encoding would not give back).
    std::vector<TextView> parts = SplitOnSlash(path);
    std::string native;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) native += '/';
        // The "/" just added is cut off again: for "/é/b" the folder is "" (the root) when "é" is
        // looked up and "/é" when "b" is. A relative path starts in ".".
        const std::string folder = i == 0 ? "." : native.substr(0, native.size() - 1);
        std::string part;
        if (!parts[i].empty() && (ExistingComponent(folder, parts[i], part) ||
                                  ListedComponent(folder.empty() ? "/" : folder, parts[i], part)))
            native += part;
        else
            native += Utf8Name(parts[i]);
    }
    return native;
}

Text FromNativePath(std::string_view native) {
    if (IsUtf8(native)) return com::FromUtf8(native);
    Text out;
    size_t start = 0;
    // Runs one step past the end so that the last component is converted too. Each is judged by
    // itself, so one ANSI name does not change how its UTF-8 neighbours are read.
    for (size_t i = 0; i <= native.size(); ++i) {
        if (i == native.size() || native[i] == '/') {
            std::string_view part = native.substr(start, i - start);
            out += IsUtf8(part) ? com::FromUtf8(part) : DecodeName(part, AnsiCodePage());
            if (i < native.size()) out += u'/';
            start = i + 1;
        }
    }
    return out;
}

bool FileExists(TextView path) {
    const PathKind k = KindOfPath(path);
    return k == PathKind::File || k == PathKind::Other;
}

std::optional<FileIdentity> IdentityOf(TextView path) {
    struct stat st;
    if (path.empty() || ::stat(NativePath(path).c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// Uses the change time, not the modification time, which a program can set back after writing; 2 s
// and 5 ns become 2000000005.
FileStamp StampOfStat(const struct stat &st) {
    return {{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)},
            static_cast<uint64_t>(st.st_size),
            static_cast<int64_t>(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec};
}

std::optional<FileStamp> StampOf(TextView path) {
    struct stat st;
    if (path.empty() || ::stat(NativePath(path).c_str(), &st) != 0) return std::nullopt;
    return StampOfStat(st);
}

PathKind KindOfPath(TextView path) {
    PathKind kind = PathKind::None;
    if (!path.empty() && !StatKind(NativePath(path), kind)) kind = PathKind::None;
    return kind;
}

bool FolderExists(TextView path) {
    if (path.empty()) return false;
    struct stat st;
    return ::stat(NativePath(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The steady clock keeps wall clock changes from stretching the period; at exactly kSeenFor the
// sighting no longer counts.
bool SeenFile::RegularJustNow() const {
    return regular && std::chrono::steady_clock::now() - when < kSeenFor;
}

} // namespace qm::sys
