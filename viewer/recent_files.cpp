/*
 * Edits the list of recent paths in memory and moves it to and from numbered slots of a key store.
 * WithOpened and Without return a changed list and write nothing, so a change lasts once the
 * result goes through SaveRecentFiles. Saving first compares with what LoadRecentFiles returns,
 * then fills the slots in list order and blanks the rest.
 */
#include "viewer/recent_files.h"

#include <algorithm>
#include <optional>
#include <string>

#include "viewer/services/key_store.h"

namespace qm::viewer {
namespace {

com::Text Key(size_t n) {
    return u"ZRN\\Quill Map\\Recent Files\\" + com::FromUtf8(std::to_string(n));
}

constexpr size_t kPathChars = 4096 + 1;

// An empty path is refused as well, since empty text in a slot stands for an unused one.
bool Storable(com::TextView path) {
    return !path.empty() && path.find_first_of(u"\r\n") == com::TextView::npos;
}

} // namespace

std::vector<com::Text> WithOpened(std::vector<com::Text> list, com::TextView path) {
    // Taking the path out first keeps it from standing in the list twice.
    list = Without(std::move(list), path);
    list.insert(list.begin(), com::Text(path));
    if (list.size() > kRecentFilesMax) list.resize(kRecentFilesMax);
    return list;
}

std::vector<com::Text> Without(std::vector<com::Text> list, com::TextView path) {
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
    return list;
}

std::vector<com::Text> LoadRecentFiles() {
    std::vector<com::Text> list;
    std::optional<KeyStore> store = KeyStore::Open();
    if (!store) return list;
    for (size_t n = 1; n <= kRecentFilesMax; ++n) {
        std::optional<com::Text> value = store->QueryValue(Key(n), kPathChars);
        // A gap does not end the list: with slots 1 and 3 filled, two entries come back. Of equal
        // paths the first, newer one stays.
        if (value && !value->empty() && std::find(list.begin(), list.end(), *value) == list.end())
            list.push_back(*value);
    }
    return list;
}

bool SaveRecentFiles(const std::vector<com::Text> &list) {
    // Opening the project at the top again changes nothing: no flushed write for it.
    std::vector<com::Text> storable;
    for (const com::Text &path : list)
        if (Storable(path) && storable.size() < kRecentFilesMax) storable.push_back(path);
    // The comparison uses the filtered list, so a path that cannot be stored does not by itself
    // cause a write.
    if (storable == LoadRecentFiles()) return true;
    std::optional<KeyStore> store = KeyStore::OpenOrCreate();
    if (!store) return false;
    // One write for the whole list: each write of the store is a locked, flushed replacement.
    std::vector<com::Text> keys;
    std::vector<com::TextView> paths;
    for (const com::Text &path : list) {
        if (keys.size() == kRecentFilesMax) break;
        if (!Storable(path)) continue;
        // The slot number comes from the keys gathered so far, so a skipped path leaves no gap.
        keys.push_back(Key(keys.size() + 1));
        paths.push_back(path);
    }
    // With three paths, slots 4 to 8 get empty text, which overwrites what a longer list left
    // there.
    while (keys.size() < kRecentFilesMax) {
        keys.push_back(Key(keys.size() + 1));
        paths.push_back(u"");
    }
    std::vector<KeyStore::Value> values;
    for (size_t i = 0; i < keys.size(); ++i)
        values.emplace_back(keys[i], paths[i]);
    return store->SetValues(values);
}

} // namespace qm::viewer
