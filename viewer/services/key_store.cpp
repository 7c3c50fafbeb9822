#include "viewer/services/key_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "platform/com/fold.h"
#include "platform/com/text.h"
#include "platform/system/file_write.h"
#include "platform/system/folders.h"

namespace qm::viewer {
namespace {

constexpr std::string_view kRoot = "SOFTWARE\\";

std::string FolderOfFile(const std::string &file) {
    return file.substr(0, file.rfind('/'));
}

bool HasLineBreak(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// A regular file only: a FIFO in the store's place would block the start before
// any window appears (in open already, without a writer), a device never ends.
// False when there is no such file or it cannot be read.
bool ReadLines(const std::string &file, std::vector<std::string> &lines) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    std::string text;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    for (char buf[8192]; ok;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        text.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) return false;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return true;
}

bool IsRegularFile(const std::string &file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Held while a writer reads, merges and replaces the store, so that two programs
// saving at once each keep the other's keys. A file of its own: the store itself
// is replaced by every save, and a lock on it would be a lock on the old one.
class StoreLock {
public:
    explicit StoreLock(const std::string &file)
        : fd_(::open((file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600)) {
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~StoreLock() {
        if (fd_ >= 0) ::close(fd_); // closing lets the lock go
    }
    StoreLock(const StoreLock &) = delete;
    StoreLock &operator=(const StoreLock &) = delete;
    bool Held() const { return fd_ >= 0; }

private:
    int fd_;
};

constexpr std::string_view kTempMark = ".new-";

// Temporary files of saves that were killed before their rename. Called with the
// lock held, when no other save can be writing one.
void RemoveLeftTemporaries(const std::string &file) {
    const std::string folder = FolderOfFile(file);
    const std::string prefix = file.substr(folder.size() + 1) + std::string(kTempMark);
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;
    std::vector<std::string> left;
    while (const dirent *e = ::readdir(dir.get())) {
        const std::string_view name = e->d_name;
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix))
            left.emplace_back(folder + "/" + std::string(name));
    }
    for (const std::string &path : left)
        ::unlink(path.c_str());
}

// Writes the lines to a temporary file of a unique name beside the store, flushed
// to the disk, and renames it over the store: a save cut short anywhere leaves the
// store as it was.
bool ReplaceStore(const std::string &file, const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines)
        text += line + '\n';
    std::string temp = file + std::string(kTempMark) + "XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = sys::WriteAll(fd, text) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !written || ::rename(temp.c_str(), file.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename itself reaches the disk with its folder.
    const int folder = ::open(FolderOfFile(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

// The value of `key` among the lines, when present.
const std::string *FindValue(const std::vector<std::string> &lines, std::string_view key,
                             std::string &value) {
    for (const std::string &line : lines) {
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (com::EqualsNoCase(std::string_view(line).substr(0, eq), key)) {
            value = line.substr(eq + 1);
            return &line;
        }
    }
    return nullptr;
}

} // namespace

std::string KeyStore::FilePath() {
    std::string home = sys::XdgBaseFolder("XDG_CONFIG_HOME", ".config");
    if (home.empty()) return {};
    return home + "/quillmap/registry.ini";
}

std::optional<KeyStore> KeyStore::OpenOrCreate() {
    std::string file = FilePath();
    if (file.empty() || !sys::MakeNativeFolders(FolderOfFile(file), 0700)) return std::nullopt;
    return KeyStore(file);
}

std::optional<KeyStore> KeyStore::Open() {
    std::string file = FilePath();
    if (file.empty() || !IsRegularFile(file) || ::access(file.c_str(), R_OK) != 0)
        return std::nullopt;
    return KeyStore(file);
}

std::optional<com::Text> KeyStore::QueryValue(com::TextView subKey, size_t bufferChars) const {
    std::vector<std::string> lines;
    if (!ReadLines(file_, lines)) return std::nullopt;
    std::string value;
    if (!FindValue(lines, std::string(kRoot) + com::ToUtf8(subKey), value)) return std::nullopt;
    com::Text text = com::FromUtf8(value);
    if (text.size() + 1 > bufferChars) return std::nullopt; // does not fit with its zero
    return text;
}

bool KeyStore::SetValue(com::TextView subKey, com::TextView value) {
    return SetValues({{subKey, value}});
}

bool KeyStore::SetValues(std::span<const Value> values) {
    std::vector<std::string> entries;
    for (const auto &[subKey, value] : values) {
        const std::string key = std::string(kRoot) + com::ToUtf8(subKey);
        const std::string text = com::ToUtf8(value);
        if (key.find('=') != std::string::npos || HasLineBreak(key) || HasLineBreak(text))
            return false;
        entries.push_back(key + "=" + text);
    }

    StoreLock lock(file_);
    if (!lock.Held()) return false;
    RemoveLeftTemporaries(file_);
    // Read under the lock: what another program saved meanwhile is kept.
    std::vector<std::string> lines;
    if (::access(file_.c_str(), F_OK) == 0 && (!IsRegularFile(file_) || !ReadLines(file_, lines)))
        return false;
    for (const std::string &entry : entries) {
        const std::string_view key = std::string_view(entry).substr(0, entry.find('='));
        bool replaced = false;
        for (std::string &line : lines) {
            if (line.empty() || line[0] == ';' || line[0] == '#') continue;
            const size_t eq = line.find('=');
            if (eq != std::string::npos &&
                com::EqualsNoCase(std::string_view(line).substr(0, eq), key)) {
                line = entry;
                replaced = true;
                break;
            }
        }
        if (replaced) continue;
        if (lines.empty())
            lines.push_back("; Quill Map settings (in place of the Windows registry)");
        lines.push_back(entry);
    }
    return ReplaceStore(file_, lines);
}

} // namespace qm::viewer
