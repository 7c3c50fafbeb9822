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
        bool several = false;            // two or more entries fold to this name
        unsigned char type = DT_UNKNOWN; // as the listing gives it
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
            it->second.type = e->d_type;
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
    // `fresh`: read again, whatever is kept.
    std::shared_ptr<const Listing> Get(const std::string &folder, bool fresh = false) {
        struct stat st;
        if (::stat(folder.c_str(), &st) != 0) return nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto found = index_.find(folder);
            if (found != index_.end()) {
                const Listing &l = *found->second->second;
                if (!fresh && l.dev == st.st_dev && l.ino == st.st_ino &&
                    SameTime(l.mtime, st.st_mtim)) {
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

struct CaseResolver::State {
    struct Folder {
        bool ok = false;    // resolved to a folder on disk
        Text text;          // as resolved
        std::string native; // its bytes on disk ("" for the root)
    };
    struct Listed {
        std::shared_ptr<const Listing> listing; // null: the folder cannot be read
        bool readAgain = false;                 // whether a missing name had it read again
    };
    std::unordered_map<Text, Folder> folders; // by the lexical path, as spelled
    std::unordered_map<std::string, Listed> listings;

    const Listed &ListingOf(const std::string &native) {
        const std::string folder = native.empty() ? "/" : native;
        auto found = listings.find(folder);
        if (found == listings.end())
            found = listings.emplace(folder, Listed{Listings().Get(folder), false}).first;
        return found->second;
    }

    // `name` inside the resolved folder `in`: the entry whose name folds as it does,
    // found in the folder's listing of this batch.
    bool Component(const Folder &in, TextView name, Folder &out, unsigned char &type) {
        const std::string folder = in.native.empty() ? "/" : in.native;
        for (int pass = 0; pass < 2; ++pass) {
            const Listed &l = ListingOf(in.native);
            if (!l.listing) break;
            const auto match = l.listing->byFolded.find(Folded(name));
            if (match != l.listing->byFolded.end() && !match->second.several) {
                out = {true, in.text + u'/' + match->second.text,
                       in.native + "/" + match->second.native};
                type = match->second.type;
                return true;
            }
            if (match != l.listing->byFolded.end() || l.readAgain) break;
            // Not there: the folder may have changed since the batch read it.
            listings[folder] = Listed{Listings().Get(folder, true), true};
        }
        // Two entries that fold alike, or a folder that cannot be listed: as spelled only.
        std::string native;
        if (!ExistingComponent(in.native, name, native)) return false;
        out = {true, in.text + u'/' + Text(name), in.native + "/" + native};
        type = DT_UNKNOWN;
        return true;
    }

    // A folder as spelled (an absolute lexical path, "" for the root), resolved once.
    const Folder &FolderOf(const Text &spelled) {
        if (auto found = folders.find(spelled); found != folders.end()) return found->second;
        Folder resolved;
        if (spelled.empty()) {
            resolved.ok = true;
        } else {
            const size_t slash = spelled.rfind(u'/');
            const Folder parent = FolderOf(spelled.substr(0, slash));
            const TextView name = TextView(spelled).substr(slash + 1);
            std::string native;
            unsigned char type = DT_UNKNOWN;
            if (!parent.ok || name.empty()) {
                resolved.ok = false;
            } else if (ExistingComponent(parent.native, name, native)) {
                // Folders on the way mostly exist as spelled: one test, not a listing.
                resolved = {true, parent.text + u'/' + Text(name), parent.native + "/" + native};
            } else {
                Component(parent, name, resolved, type);
            }
        }
        return folders.emplace(spelled, std::move(resolved)).first->second;
    }
};

CaseResolver::CaseResolver() : state_(new State) {}

CaseResolver::~CaseResolver() = default;

Text CaseResolver::Resolve(TextView path, bool *regular) {
    if (regular) *regular = false;
    const size_t slash = path.rfind(u'/');
    if (path.empty() || path[0] != u'/' || slash + 1 == path.size()) return ResolveCase(path);
    const State::Folder &folder = state_->FolderOf(Text(path.substr(0, slash)));
    if (!folder.ok) return ResolveCase(path);
    State::Folder file;
    unsigned char type = DT_UNKNOWN;
    if (!state_->Component(folder, path.substr(slash + 1), file, type))
        return folder.text + Text(path.substr(slash));
    if (regular) *regular = type == DT_REG;
    return file.text;
}

} // namespace qm::sys
