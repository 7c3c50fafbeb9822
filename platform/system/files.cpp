#include "platform/system/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cwctype>
#include <list>
#include <memory>
#include <mutex>
#include <type_traits>
#include <unordered_map>

#include "platform/com/error.h"
#include "platform/system/codepage.h"

namespace qm::sys {
namespace {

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

bool PathExists(const std::string &native) {
    struct stat st;
    return ::stat(native.c_str(), &st) == 0;
}

bool IsAscii(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// An ASCII text's bytes are its UTF-8 form and its form in every code page:
// made in one pass over any text, false when it is not ASCII.
bool NarrowAscii(TextView text, std::string &out) {
    out.resize(text.size());
    char16_t any = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        any |= text[i];
        out[i] = static_cast<char>(text[i]);
    }
    return any < 0x80;
}

// The same for a text of ASCII without NUL; false for any other.
bool NarrowPlain(TextView text, std::string &out) {
    out.resize(text.size());
    bool plain = true;
    for (size_t i = 0; i < text.size(); ++i) {
        plain &= text[i] - 1u < 0x7Fu;
        out[i] = static_cast<char>(text[i]);
    }
    return plain;
}

// stat() and the kind it finds; false when the attributes cannot be read.
bool StatKind(const std::string &native, PathKind &kind) {
    struct stat st;
    if (::stat(native.c_str(), &st) != 0) return false;
    kind = S_ISDIR(st.st_mode)   ? PathKind::Folder
           : S_ISREG(st.st_mode) ? PathKind::File
                                 : PathKind::Other;
    return true;
}

bool IsUtf8(std::string_view s) {
    if (IsAscii(s)) return true;
    return com::ToUtf8(com::FromUtf8(s)) == s;
}

std::vector<TextView> SplitOnSlash(TextView path) {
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

// Unicode simple upper case, as Windows compares file names; ASCII when the
// C.UTF-8 locale is missing.
char16_t FoldCase(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
    if (c >= 0xD800 && c < 0xE000) return c;
    static const locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (!loc) return c;
    wint_t u = towupper_l(static_cast<wint_t>(c), loc);
    return u < 0x10000 ? static_cast<char16_t>(u) : c;
}

// A name's UTF-8 form; bytes kept by DecodeName stay as themselves.
std::string Utf8Name(TextView name) {
    return EncodeName(name, 65001);
}

// The on-disk bytes of `name` inside the folder `folderNative`: its UTF-8 form,
// or its ANSI form when only that exists (names unpacked from Windows archives).
bool ExistingComponent(const std::string &folderNative, TextView name, std::string &native) {
    std::string utf8 = Utf8Name(name);
    if (PathExists(folderNative + "/" + utf8)) {
        native = std::move(utf8);
        return true;
    }
    if (IsAscii(utf8)) return false;
    std::string ansi = EncodeName(name, AnsiCodePage());
    if (ansi != utf8 && DecodeName(ansi, AnsiCodePage()) == name &&
        PathExists(folderNative + "/" + ansi)) {
        native = std::move(ansi);
        return true;
    }
    return false;
}

Text Folded(TextView s) {
    Text out(s);
    for (char16_t &c : out)
        c = FoldCase(c);
    return out;
}

// A folder's entries by their case-folded names, so that resolving many names
// in one large folder does not read the folder once per name.
struct Listing {
    struct Entry {
        bool several = false; // two or more entries fold to this name
        std::string native;
        Text text;
    };
    dev_t dev = 0;
    ino_t ino = 0;
    timespec mtime{};
    timespec scanned{}; // when the reading began
    std::unordered_map<Text, Entry> byFolded;
};

bool SameTime(const timespec &a, const timespec &b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// A change right after a reading may leave the folder's time as it was when
// the file system's clock is coarse (2 s on FAT, server clocks on network
// shares): only a reading begun well after the folder's last change is kept.
bool Settled(const Listing &l) {
    constexpr time_t kMarginSeconds = 2;
    return l.scanned.tv_sec - l.mtime.tv_sec > kMarginSeconds ||
           (l.scanned.tv_sec - l.mtime.tv_sec == kMarginSeconds &&
            l.scanned.tv_nsec >= l.mtime.tv_nsec);
}

// Reads a folder; null when it cannot be read.
std::shared_ptr<Listing> ReadListing(const std::string &folder) {
    auto listing = std::make_shared<Listing>();
    ::clock_gettime(CLOCK_REALTIME, &listing->scanned);
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return nullptr;
    struct stat st;
    if (::fstat(::dirfd(dir.get()), &st) != 0) return nullptr;
    listing->dev = st.st_dev;
    listing->ino = st.st_ino;
    listing->mtime = st.st_mtim;
    while (const dirent *e = ::readdir(dir.get())) {
        std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        Text decoded = IsUtf8(name) ? com::FromUtf8(name) : DecodeName(name, AnsiCodePage());
        auto [it, added] = listing->byFolded.try_emplace(Folded(decoded));
        if (added) {
            it->second.native = name;
            it->second.text = std::move(decoded);
        } else {
            it->second.several = true;
            it->second.native.clear();
            it->second.text.clear();
        }
    }
    return listing;
}

// The settled listings of recently used folders, most recent first.
class ListingCache {
public:
    std::shared_ptr<const Listing> Get(const std::string &folder) {
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0) return nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto found = index_.find(folder);
            if (found != index_.end()) {
                const Listing &l = *found->second->second;
                if (l.dev == st.st_dev && l.ino == st.st_ino && SameTime(l.mtime, st.st_mtim)) {
                    order_.splice(order_.begin(), order_, found->second);
                    return found->second->second;
                }
                Drop(found);
            }
        }
        std::shared_ptr<Listing> listing = ReadListing(folder);
        if (listing && Settled(*listing)) Put(folder, listing);
        return listing;
    }

private:
    static constexpr size_t kMaxFolders = 256;
    static constexpr size_t kMaxEntries = size_t{1} << 20;
    using Order = std::list<std::pair<std::string, std::shared_ptr<const Listing>>>;

    void Put(const std::string &folder, std::shared_ptr<const Listing> listing) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto found = index_.find(folder);
        if (found != index_.end()) Drop(found);
        entries_ += listing->byFolded.size();
        order_.emplace_front(folder, std::move(listing));
        index_.emplace(folder, order_.begin());
        while (order_.size() > 1 && (order_.size() > kMaxFolders || entries_ > kMaxEntries))
            Drop(index_.find(order_.back().first));
    }

    void Drop(std::unordered_map<std::string, Order::iterator>::iterator found) {
        entries_ -= found->second->second->byFolded.size();
        order_.erase(found->second);
        index_.erase(found);
    }

    std::mutex mutex_;
    Order order_;
    std::unordered_map<std::string, Order::iterator> index_;
    size_t entries_ = 0;
};

ListingCache &Listings() {
    static ListingCache *cache = new ListingCache; // outlives every static user
    return *cache;
}

// The on-disk bytes of the entry of `folderNative` whose name, as the listing
// decoded it, is exactly `name`.
bool ListedComponent(const std::string &folderNative, TextView name, std::string &native) {
    if (IsAscii(Utf8Name(name))) return false;
    std::shared_ptr<const Listing> listing = Listings().Get(folderNative);
    if (!listing) return false;
    auto match = listing->byFolded.find(Folded(name));
    if (match == listing->byFolded.end() || match->second.several || match->second.text != name)
        return false;
    native = match->second.native;
    return true;
}

// Resolves each component of an absolute path against its folder's entries
// without regard to case; stops at the first one that cannot be resolved.
Text ResolveCase(TextView path) {
    std::vector<TextView> parts = SplitOnSlash(path.substr(1));
    std::string folderNative;
    Text result;
    size_t i = 0;
    for (; i < parts.size(); ++i) {
        TextView part = parts[i];
        if (part.empty()) break; // a trailing "/"
        std::string native;
        if (ExistingComponent(folderNative, part, native)) {
            folderNative += "/" + native;
            result += u'/';
            result += part;
            continue;
        }
        std::shared_ptr<const Listing> listing =
            Listings().Get(folderNative.empty() ? "/" : folderNative);
        if (!listing) break;
        auto match = listing->byFolded.find(Folded(part));
        if (match == listing->byFolded.end() || match->second.several) break;
        folderNative += "/" + match->second.native;
        result += u'/';
        result += match->second.text;
    }
    for (; i < parts.size(); ++i) {
        result += u'/';
        result += parts[i];
    }
    return result;
}

bool IsDrivePrefix(TextView p) {
    return p.size() >= 2 && p[1] == u':' &&
           ((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z'));
}

int VbFileError(int errnum) {
    switch (errnum) {
    case ENOENT:
        return com::err::kFileNotFound;
    case ENOTDIR:
        return com::err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
        return com::err::kPermissionDenied;
    case EIO:
        return com::err::kDeviceIO;
    case ENOSPC:
    case EDQUOT:
        return com::err::kDiskFull;
    default:
        return com::err::kPathFileAccess;
    }
}

[[noreturn]] void RaiseVbFileError(int number, TextView path, TextView source) {
    Text description = com::StdDescription(number);
    description += u": ";
    description += path;
    com::Raise(number, Text(source), std::move(description));
}

[[noreturn]] void RaiseTooLarge(TextView path, TextView source, size_t maxBytes) {
    Text description = u"ファイルが大きすぎて読み込めません (上限 ";
    description += com::FromUtf8(std::to_string(maxBytes >> 20));
    description += u" MiB): ";
    description += path;
    com::Raise(com::err::kOutOfMemory, Text(source), std::move(description));
}

// A write that failed leaves no partial file behind. Only the regular file this
// write opened is removed: never a device, nor a file that took its name meanwhile.
void RemovePartial(const struct stat &opened, const std::string &native) {
    struct stat named;
    if (S_ISREG(opened.st_mode) && ::lstat(native.c_str(), &named) == 0 &&
        named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
        ::unlink(native.c_str());
}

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

} // namespace

void RaiseFileError(int errnum, TextView path, TextView source) {
    RaiseVbFileError(VbFileError(errnum), path, source);
}

void RaiseReadError(int errnum, TextView path, TextView source) {
    const int number = VbFileError(errnum);
    // Error 70's standard words speak of writing; a read refused says so.
    if (number == com::err::kPermissionDenied)
        com::Raise(number, Text(source),
                   u"読み込みできません (アクセスが拒否されました): " + Text(path));
    RaiseVbFileError(number, path, source);
}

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

namespace {

// The lexical part of FullPathName: separators, the join with the current
// folder, "." and ".." steps, built in one string.
// Adds the steps of `s` to `full`, never taking off its first `base` units.
// The current folder's own "\\" are characters of its names, not separators.
void AddSteps(Text &full, size_t base, TextView s, bool backslashes) {
    for (size_t i = 0; i <= s.size();) {
        size_t j = i;
        while (j < s.size() && s[j] != u'/' && !(backslashes && s[j] == u'\\'))
            ++j;
        const TextView part = s.substr(i, j - i);
        if (part == u"..") {
            if (full.size() > base) full.resize(full.rfind(u'/'));
        } else if (!part.empty() && part != u".") {
            full += u'/';
            full += part;
        }
        i = j + 1;
    }
}

// The current folder as its steps leave it ("" for "/").
Text FolderSteps(TextView folder) {
    Text steps;
    steps.reserve(folder.size());
    AddSteps(steps, 0, folder, false);
    return steps;
}

// The lexical part of FullPathName: separators, the join with the current
// folder (`folderSteps`, made when needed if not given), "." and ".." steps.
Text LexicalFullPath(TextView path, const Text *folderSteps, bool &drive) {
    drive = IsDrivePrefix(path);
    const TextView rest = drive ? path.substr(2) : path;
    const bool relative = !drive && path[0] != u'/' && path[0] != u'\\';
    Text full;
    if (relative) {
        Text own;
        const Text &steps = folderSteps ? *folderSteps : (own = FolderSteps(CurrentFolder()));
        full.reserve(steps.size() + 1 + rest.size() + 1);
        full.assign(steps);
    } else {
        full.reserve(2 + rest.size() + 1);
        if (drive) full.assign(path.substr(0, 2));
    }
    const size_t base = drive ? 2 : 0;
    AddSteps(full, base, rest, true);
    const bool trailing = !rest.empty() && (rest.back() == u'/' || rest.back() == u'\\');
    if (full.size() == base || trailing) full += u'/';
    return full;
}

// What FullPathName answers once the lexical full path is made and whether it
// exists as spelled is known.
Text FinishFullPath(Text full, bool exists) {
    if (!exists) full = ResolveCase(full);
    // At most three bytes a unit: most paths need no count.
    if (full.size() * 3 >= PATH_MAX && com::Utf8Length(full) >= PATH_MAX) return {};
    return full;
}

} // namespace

Text FullPathName(TextView path) {
    if (path.empty()) return {};
    bool drive = false;
    Text full = LexicalFullPath(path, nullptr, drive);
    if (drive) return FinishFullPath(std::move(full), true);
    return FinishFullPath(std::move(full), PathExists(NativePath(full)));
}

namespace {

// A folder's entries by their names on disk, with the kinds the listing gives.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept {
        return std::hash<std::string_view>{}(s);
    }
};
using EntryKinds = std::unordered_map<std::string, unsigned char, NameHash, std::equal_to<>>;

// Reads the entries of `folder`; false when it cannot be read or holds more than `most`.
bool ReadEntryKinds(const std::string &folder, size_t most, EntryKinds &kinds) {
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return false;
    while (const dirent *e = ::readdir(dir.get())) {
        if (kinds.size() == most) {
            kinds.clear();
            return false;
        }
        kinds.emplace(e->d_name, e->d_type);
    }
    return true;
}

} // namespace

// Each folder's paths are tested one by one at first; from the ninth on, its
// entries are read, unless there are far more of them than paths to come.
struct FullPaths::Folders {
    static constexpr size_t kTestsBeforeReading = 8;
    struct Folder {
        size_t tests = 0;
        bool tried = false; // whether its entries were read, or could not be
        bool listed = false;
        EntryKinds kinds;
    };
    size_t mostEntries;
    std::unordered_map<std::string, Folder, NameHash, std::equal_to<>> byPath;
    std::string native; // the path being tested, kept for its room
    std::pair<const std::string, Folder> *last = nullptr;

    // Whether the attributes of the lexical full path can be read, and its kind.
    bool Test(const Text &full, PathKind &kind) {
        // The entries are compared by their bytes: only names whose bytes are
        // their ASCII text are looked up; a trailing "/" asks for a folder.
        if (full.back() == u'/' || !NarrowPlain(full, native))
            return StatKind(NativePath(full), kind);
        const size_t slash = native.rfind('/');
        const std::string_view folderPath =
            slash == 0 ? std::string_view("/") : std::string_view(native).substr(0, slash);
        // Entries mostly come folder by folder.
        if (!last || last->first != folderPath) {
            auto found = byPath.find(folderPath);
            if (found == byPath.end())
                found = byPath.emplace(std::string(folderPath), Folder()).first;
            last = &*found;
        }
        Folder &f = last->second;
        if (!f.tried && ++f.tests > kTestsBeforeReading) {
            f.tried = true;
            f.listed = ReadEntryKinds(std::string(folderPath), mostEntries, f.kinds);
        }
        if (f.listed) {
            const auto entry = f.kinds.find(std::string_view(native).substr(slash + 1));
            if (entry == f.kinds.end()) return false;
            switch (entry->second) {
            case DT_REG:
                kind = PathKind::File;
                return true;
            case DT_DIR:
                kind = PathKind::Folder;
                return true;
            case DT_LNK: // the attributes are its target's, if it has one
            case DT_UNKNOWN:
                break;
            default:
                kind = PathKind::Other;
                return true;
            }
        }
        return StatKind(native, kind);
    }
};

FullPaths::FullPaths(TextView currentFolder, size_t expected)
    : folderSteps_(FolderSteps(currentFolder)),
      folders_(new Folders{4 * expected + 64, {}, {}, nullptr}) {}

FullPaths::~FullPaths() = default;

Text FullPaths::Make(TextView path, SeenFile *seen) {
    if (seen) *seen = SeenFile();
    if (path.empty()) return {};
    bool drive = false;
    Text full = LexicalFullPath(path, &folderSteps_, drive);
    if (drive) return FinishFullPath(std::move(full), true);
    PathKind kind = PathKind::None;
    const bool exists = folders_->Test(full, kind);
    full = FinishFullPath(std::move(full), exists);
    if (seen && exists && kind == PathKind::File && !full.empty())
        *seen = SeenFile{true, std::chrono::steady_clock::now()};
    return full;
}

namespace {

constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;

std::atomic<bool> mapModules{false};
// Below this a module is read: a mapping costs more than the copy it saves.
constexpr size_t kMapFrom = size_t{1} << 20;

// A large module mapped, where the process has said it takes a SIGBUS: the
// same bytes a read would give, unless the file changes size meanwhile (then
// nothing, and the read goes on as for any file). For a regular file within
// the bound.
std::optional<FileBytes> MapModule(const Fd &fd, const struct stat &st) {
    if (!mapModules.load(std::memory_order_relaxed)) return std::nullopt;
    if (st.st_size <= 0 || static_cast<uint64_t>(st.st_size) < kMapFrom) return std::nullopt;
    std::optional<FileBytes> bytes = FileBytes::Map(fd.get(), static_cast<size_t>(st.st_size));
    struct stat now;
    if (bytes && (::fstat(fd.get(), &now) != 0 || now.st_size != st.st_size)) bytes.reset();
    return bytes;
}

// The read of a file once it is open and its attributes are known, into a
// std::string or a FileBytes.
template <class Buffer>
Buffer ReadOpened(const Fd &fd, const struct stat &st, TextView path, TextView source,
                  size_t maxBytes) {
    if (!S_ISREG(st.st_mode)) RaiseVbFileError(com::err::kPathFileAccess, path, source);
    if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) > maxBytes)
        RaiseTooLarge(path, source, maxBytes);
    if constexpr (std::is_same_v<Buffer, FileBytes>)
        if (std::optional<FileBytes> mapped = MapModule(fd, st)) return std::move(*mapped);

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
Buffer ReadFile(TextView path, TextView source, size_t maxBytes, bool knownFile) {
    const std::string native = NativePath(path);
    struct stat st;
    if (!knownFile && ::stat(native.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        RaiseVbFileError(com::err::kPathFileAccess, path, source);
    Fd fd(::open(native.c_str(), kReadFlags));
    if (fd.get() < 0) RaiseReadError(errno, path, source);
    if (::fstat(fd.get(), &st) != 0) RaiseReadError(errno, path, source);
    return ReadOpened<Buffer>(fd, st, path, source, maxBytes);
}

} // namespace

std::string ReadFileBytes(TextView path, TextView source, size_t maxBytes) {
    return ReadFile<std::string>(path, source, maxBytes, false);
}

bool SeenFile::RegularJustNow() const {
    return regular && std::chrono::steady_clock::now() - when < kSeenFor;
}

namespace {

template <class Buffer>
std::optional<Buffer> ReadExisting(TextView path, TextView source, size_t maxBytes,
                                   const SeenFile &seen) {
    if (seen.RegularJustNow()) {
        Fd fd(::open(NativePath(path).c_str(), kReadFlags));
        // An open that fails is looked at again as if nothing had been seen:
        // whether the name is missing or the file refused is for the test to tell.
        if (fd.get() >= 0) {
            struct stat st;
            if (::fstat(fd.get(), &st) != 0) RaiseReadError(errno, path, source);
            if (S_ISDIR(st.st_mode)) return std::nullopt;
            return ReadOpened<Buffer>(fd, st, path, source, maxBytes);
        }
    }
    const PathKind kind = KindOfPath(path);
    if (kind == PathKind::None || kind == PathKind::Folder) return std::nullopt;
    return ReadFile<Buffer>(path, source, maxBytes, kind == PathKind::File);
}

} // namespace

std::optional<std::string> ReadExistingFile(TextView path, TextView source, size_t maxBytes,
                                            const SeenFile &seen) {
    return ReadExisting<std::string>(path, source, maxBytes, seen);
}

std::optional<FileBytes> ReadExistingModule(TextView path, TextView source, size_t maxBytes,
                                            const SeenFile &seen) {
    return ReadExisting<FileBytes>(path, source, maxBytes, seen);
}

void MapLargeModules(bool on) noexcept {
    mapModules.store(on, std::memory_order_relaxed);
}

namespace {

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

Text CurrentFolder() {
    std::unique_ptr<char, void (*)(void *)> cwd(::getcwd(nullptr, 0), std::free);
    return cwd ? FromNativePath(cwd.get()) : Text();
}

bool SetCurrentFolder(TextView folder) {
    return !folder.empty() && ::chdir(NativePath(folder).c_str()) == 0;
}

Text FolderOf(TextView path) {
    size_t pos = path.rfind(u'/');
    if (pos == TextView::npos) return {};
    if (pos == 0) return u"/";
    return Text(path.substr(0, pos));
}

} // namespace qm::sys
