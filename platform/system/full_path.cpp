#include "platform/system/full_path.h"

#include <dirent.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/system/case_resolution.h"
#include "platform/system/file_internals.h"

namespace qm::sys {
namespace {

bool IsDrivePrefix(TextView p) {
    return p.size() >= 2 && p[1] == u':' &&
           ((p[0] >= u'A' && p[0] <= u'Z') || (p[0] >= u'a' && p[0] <= u'z'));
}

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
// The full path within this platform's bound: empty past PATH_MAX.
Text Bounded(Text full) {
    // At most three bytes a unit: most paths need no count.
    if (full.size() * 3 >= PATH_MAX && com::Utf8Length(full) >= PATH_MAX) return {};
    return full;
}

Text FinishFullPath(Text full, bool exists) {
    return Bounded(exists ? std::move(full) : ResolveCase(full));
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

enum class Entries { Read, Missing, Unread };

// Reads the entries of `folder`: Missing when there is no such folder, Unread when it
// cannot be read or holds more than `most`.
Entries ReadEntryKinds(const std::string &folder, size_t most, EntryKinds &kinds) {
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return errno == ENOENT || errno == ENOTDIR ? Entries::Missing : Entries::Unread;
    while (const dirent *e = ::readdir(dir.get())) {
        if (kinds.size() == most) {
            kinds.clear();
            return Entries::Unread;
        }
        kinds.emplace(e->d_name, e->d_type);
    }
    return Entries::Read;
}

} // namespace

// Each folder's paths are tested one by one at first; from the ninth on, its
// entries are read, unless there are far more of them than paths to come.
struct FullPaths::Folders {
    static constexpr size_t kTestsBeforeReading = 8;
    struct Folder {
        size_t tests = 0;
        bool tried = false; // whether its entries were read, or could not be
        Entries entries = Entries::Unread;
        EntryKinds kinds;
    };
    explicit Folders(size_t most) : mostEntries(most) {}
    size_t mostEntries;
    CaseResolver resolver; // for the paths that are not there as spelled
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
            f.entries = ReadEntryKinds(std::string(folderPath), mostEntries, f.kinds);
        }
        // Spelled in another case than on disk, mostly: nothing in it is there as spelled.
        if (f.entries == Entries::Missing) return false;
        if (f.entries == Entries::Read) {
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
    : folderSteps_(FolderSteps(currentFolder)), folders_(new Folders(4 * expected + 64)) {}

FullPaths::~FullPaths() = default;

Text FullPaths::Make(TextView path, SeenFile *seen) {
    if (seen) *seen = SeenFile();
    if (path.empty()) return {};
    bool drive = false;
    Text full = LexicalFullPath(path, &folderSteps_, drive);
    if (drive) return FinishFullPath(std::move(full), true);
    PathKind kind = PathKind::None;
    bool regular = folders_->Test(full, kind);
    if (regular) {
        regular = kind == PathKind::File;
    } else {
        full = folders_->resolver.Resolve(full, &regular);
    }
    full = Bounded(std::move(full));
    if (seen && regular && !full.empty()) *seen = SeenFile{true, std::chrono::steady_clock::now()};
    return full;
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
