/*
 * Picks the folders a program uses for its data and temporary files, and gets the temporary one
 * ready. Paths come in as UTF-16 text, are tested and joined as native strings, and go back out
 * through FromNativePath. WorkFolderFor only answers which folder would be used, while
 * PrepareWorkFolder chooses by the same test, then creates the folder and deletes the files in it.
 * No choice is remembered, so an answer can change as folders appear or permissions change.
 */
#include "platform/system/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/com/registry.h"
#include "platform/system/native_path.h"
#include "platform/system/run_folder.h"

namespace qm::sys {
namespace {

// The leading slash makes EndsWith match whole components: "/usr/lib/quillmap" matches,
// "/usr/mylib/quillmap" does not.
constexpr char kInstalledLibFolder[] = "/lib/quillmap";
constexpr char kInstalledDataFolder[] = "/share/quillmap";

bool IsFolder(const std::string &native) {
    struct stat st;
    return ::stat(native.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Creating or deleting entries in a folder needs search permission as well as write permission,
// hence X_OK.
bool Writable(const std::string &native) {
    return ::access(native.c_str(), W_OK | X_OK) == 0;
}

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".".
std::string FolderPart(const std::string &path) {
    size_t pos = path.rfind('/');
    if (pos == std::string::npos) return ".";
    return pos == 0 ? "/" : path.substr(0, pos);
}

// $XDG_CACHE_HOME/quillmap/tmp, else the cache folder of the user's home.
std::string FallbackFolder() {
    std::string cache = XdgBaseFolder("XDG_CACHE_HOME", ".cache");
    if (cache.empty()) {
        // The record lies in storage owned by the C library, so its folder is copied into a string
        // at once.
        const passwd *pw = ::getpwuid(::getuid());
        cache = std::string(pw && pw->pw_dir ? pw->pw_dir : "/tmp") + "/.cache";
    }
    return cache + "/quillmap/tmp";
}

bool EndsWith(const std::string &s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// P/bin beside P/lib/quillmap, or P/lib/quillmap itself.
bool InstalledBase(const std::string &base) {
    if (EndsWith(base, kInstalledLibFolder)) return true;
    return EndsWith(base, "/bin") && IsFolder(FolderPart(base) + kInstalledLibFolder);
}

// The base's own "tmp" when it is a writable folder or can be created. An
// empty base or the root would name the system's /tmp, which we must never empty;
// an installed tree is shared by every user and left as the package laid it.
bool UsableInBase(const std::string &base, const std::string &tmp) {
    if (base.empty() || base == "/" || InstalledBase(base)) return false;
    struct stat st;
    if (::stat(tmp.c_str(), &st) == 0) return S_ISDIR(st.st_mode) && Writable(tmp);
    // errno must be tested first, while it still holds the result of the stat above; IsFolder and
    // Writable may change it.
    return errno == ENOENT && IsFolder(base) && Writable(base);
}

void DeleteFilesIn(const std::string &folder) {
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;
    const int fd = ::dirfd(dir.get());
    while (const dirent *e = ::readdir(dir.get())) {
        struct stat st;
        // Links are not followed, so a link to a folder is itself removed and its target left
        // alone. "." and ".." are skipped as folders.
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(st.st_mode))
            continue;
        ::unlinkat(fd, e->d_name, 0); // a file we cannot delete stays; the start goes on
    }
}

// Without the trim "/usr/bin/" would fail the "/bin" tail tests. A lone "/" is kept.
std::string TrimmedBase(com::TextView baseFolder) {
    std::string base = NativePath(baseFolder);
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base;
}

} // namespace

std::string XdgBaseFolder(const char *variable, std::string_view underHome) {
    if (const char *xdg = std::getenv(variable); xdg && xdg[0] == '/') return xdg;
    if (const char *home = std::getenv("HOME"); home && home[0] == '/')
        return std::string(home) + "/" + std::string(underHome);
    return {};
}

// Recurses up to the nearest existing folder, then creates downwards: for "/a/b/c" with only "/a"
// there, "b" comes before "c".
bool MakeNativeFolders(const std::string &path, unsigned mode) {
    if (IsFolder(path)) return true;
    std::string parent = FolderPart(path);
    if (parent != path && parent != "." && parent != "/" && !MakeNativeFolders(parent, mode))
        return false;
    // Another process may create the folder after the test above, so EEXIST counts as success if a
    // folder is there.
    return ::mkdir(path.c_str(), static_cast<mode_t>(mode)) == 0 ||
           (errno == EEXIST && IsFolder(path));
}

com::Text ProgramFolder() {
    return FromNativePath(com::ProgramFolder());
}

com::Text ModuleFolder(const void *addressInModule) {
    return FromNativePath(com::ModuleFolder(addressInModule));
}

bool IsInstalledFolder(com::TextView folder) {
    return InstalledBase(TrimmedBase(folder));
}

// For "/usr/bin" and "x.dat", tries "/usr/bin/x.dat", then "/usr/share/quillmap/x.dat". When
// neither exists the first is returned, so a result does not prove the file exists.
com::Text DataFile(com::TextView programFolder, com::TextView name) {
    const std::string base = TrimmedBase(programFolder);
    const std::string file = NativePath(name);
    const std::string beside = base + "/" + file;
    if (::access(beside.c_str(), F_OK) == 0 || !EndsWith(base, "/bin"))
        return FromNativePath(beside);
    const std::string shared = FolderPart(base) + kInstalledDataFolder + "/" + file;
    return FromNativePath(::access(shared.c_str(), F_OK) == 0 ? shared : beside);
}

com::Text WorkFolderFor(com::TextView baseFolder) {
    const std::string base = TrimmedBase(baseFolder);
    const std::string tmp = (base == "/" ? "" : base) + "/tmp";
    return FromNativePath(UsableInBase(base, tmp) ? tmp : FallbackFolder());
}

com::Text PrepareWorkFolder(com::TextView baseFolder) {
    const std::string base = TrimmedBase(baseFolder);
    const std::string tmp = (base == "/" ? "" : base) + "/tmp";
    std::string used = FallbackFolder();
    // Writable is asked again because the umask may have taken permissions from a folder just
    // created.
    if (UsableInBase(base, tmp) && MakeNativeFolders(tmp, 0777) && Writable(tmp))
        used = tmp;
    else
        MakeNativeFolders(used, 0777);
    DeleteFilesIn(used);
    const com::Text folder = FromNativePath(used);
    RemoveStaleRunFolders(folder); // those of live runs stay
    return folder;
}

} // namespace qm::sys
