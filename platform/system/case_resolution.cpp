#include "platform/system/case_resolution.h"

#include <dirent.h>
#include <sys/stat.h>

#include <clocale>
#include <ctime>
#include <cwctype>
#include <list>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/system/codepage.h"
#include "platform/system/file_internals.h"

namespace qm::sys {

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

namespace {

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

} // namespace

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

} // namespace qm::sys
