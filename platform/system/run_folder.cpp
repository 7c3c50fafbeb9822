#include "platform/system/run_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/error.h"
#include "platform/com/fold.h"
#include "platform/system/file_errors.h"
#include "platform/system/native_path.h"

namespace qm::sys {
namespace {

constexpr std::string_view kPrefix = "run-";
constexpr const char *kLockName = ".lock";
constexpr const char *kNewLockName = ".lock.new";
// A folder without its lock is a run killed between making the folder and
// locking it, or one still doing that: only an old one is taken for stale.
constexpr time_t kUnlockedGraceSeconds = 3600;

// Every folder of this program that is still there, for removal at its end.
class LiveFolders {
public:
    static LiveFolders &Get() {
        static LiveFolders *live = [] {
            auto *l = new LiveFolders; // outlives every holder
            std::atexit([] { Get().RemoveAll(); });
            return l;
        }();
        return *live;
    }
    void Add(RunFolder *f) {
        std::lock_guard<std::mutex> lock(mutex_);
        folders_.insert(f);
    }
    void Drop(RunFolder *f) {
        std::lock_guard<std::mutex> lock(mutex_);
        folders_.erase(f);
    }

private:
    void RemoveAll() {
        std::lock_guard<std::mutex> lock(mutex_);
        for (RunFolder *f : folders_)
            f->Remove();
    }
    std::mutex mutex_;
    std::set<RunFolder *> folders_;
};

// Removes the plain files of a folder, the lock last, then the folder. A
// sub-folder (which no run makes) or a file that cannot go keeps it there.
void RemoveFolderFiles(const std::string &folder) {
    std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return;
    const int fd = ::dirfd(dir.get());
    bool hasLock = false;
    while (const dirent *e = ::readdir(dir.get())) {
        const std::string_view name = e->d_name;
        if (name == "." || name == "..") continue;
        if (name == kLockName) {
            hasLock = true;
            continue;
        }
        struct stat st;
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode))
            ::unlinkat(fd, e->d_name, 0);
    }
    if (hasLock) ::unlinkat(fd, kLockName, 0);
    dir.reset();
    ::rmdir(folder.c_str());
}

bool SameFile(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes one run folder when its run has ended.
void RemoveIfStale(const std::string &folder) {
    struct stat st;
    if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    const std::string lockPath = folder + "/" + kLockName;
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT && ::time(nullptr) - st.st_mtime > kUnlockedGraceSeconds)
            RemoveFolderFiles(folder);
        return;
    }
    struct stat locked, named;
    // Held by a live run, or the name now stands for another file than the one locked.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &locked) == 0 &&
        ::lstat(lockPath.c_str(), &named) == 0 && SameFile(locked, named))
        RemoveFolderFiles(folder);
    ::close(fd); // also frees the lock
}

} // namespace

std::shared_ptr<RunFolder> RunFolder::Create(com::TextView workFolder, com::TextView source) {
    RemoveStaleRunFolders(workFolder);
    std::string pattern = NativePath(workFolder) + "/" + std::string(kPrefix) + "XXXXXX";
    if (!::mkdtemp(pattern.data())) RaiseFileError(errno, workFolder, source);
    // Locked before it has its name, so that a cleaner never finds it unlocked.
    const std::string newLock = pattern + "/" + kNewLockName;
    const int fd = ::open(newLock.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Nobody else can reach the new lock yet, so flock fails only where the file
    // system has no locks; a cleaner there cannot lock it either and leaves it.
    if (fd >= 0) (void)::flock(fd, LOCK_EX);
    if (fd < 0 || ::rename(newLock.c_str(), (pattern + "/" + kLockName).c_str()) != 0) {
        const int saved = errno;
        if (fd >= 0) ::close(fd);
        RemoveFolderFiles(pattern);
        RaiseFileError(saved, workFolder, source);
    }
    std::shared_ptr<RunFolder> folder(new RunFolder(FromNativePath(pattern), fd));
    LiveFolders::Get().Add(folder.get());
    return folder;
}

RunFolder::~RunFolder() {
    LiveFolders::Get().Drop(this);
    Remove();
}

void RunFolder::Remove() noexcept {
    std::lock_guard<std::mutex> lock(mutex_);
    if (removed_) return;
    removed_ = true;
    RemoveFolderFiles(NativePath(path_));
    ::close(lockFd_);
}

com::Text RunFolder::UniqueFile(com::TextView stem, com::TextView extension) {
    std::lock_guard<std::mutex> lock(mutex_);
    // File systems mounted from Windows compare names without regard to case.
    auto key = [](com::TextView name) { return com::LowerAscii(name); };
    com::Text name = com::Text(stem) + com::Text(extension);
    for (int n = 2; !used_.insert(key(name)).second; ++n)
        name = com::Text(stem) + u" (" + com::FromUtf8(std::to_string(n)) + u")" +
               com::Text(extension);
    return path_ + u"/" + name;
}

void RemoveStaleRunFolders(com::TextView workFolder) noexcept {
    try {
        const std::string folder = NativePath(workFolder);
        std::vector<std::string> candidates;
        {
            std::unique_ptr<DIR, int (*)(DIR *)> dir(::opendir(folder.c_str()), ::closedir);
            if (!dir) return;
            while (const dirent *e = ::readdir(dir.get()))
                if (std::string_view(e->d_name).starts_with(kPrefix))
                    candidates.push_back(folder + "/" + e->d_name);
        }
        for (const std::string &c : candidates)
            RemoveIfStale(c);
    } catch (...) {
        // Out of memory while listing: the folders stay for the next run.
    }
}

} // namespace qm::sys
