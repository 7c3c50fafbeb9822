/*
 * Keeps on/off settings as the texts "1" and "0" in the per-user store. Loading opens the store
 * without creating it and falls back to a default; saving creates it when needed and returns false
 * if it cannot be opened or written.
 */
#include "viewer/services/component_setting.h"

#include <optional>

#include "viewer/services/key_store.h"

namespace qm::viewer {
namespace {

constexpr char16_t kAllComponents[] = u"ZRN\\Quill Map\\File List\\AllComponents";

} // namespace

bool LoadAllComponents() {
    // A missing store, a missing value and any text but "1" all read as false.
    if (const std::optional<KeyStore> store = KeyStore::Open())
        if (const std::optional<com::Text> v = store->QueryValue(kAllComponents, 8))
            return *v == u"1";
    return false;
}

bool SaveAllComponents(bool all) {
    std::optional<KeyStore> store = KeyStore::OpenOrCreate();
    return store && store->SetValue(kAllComponents, all ? u"1" : u"0");
}

bool LoadViewFlag(const char16_t *name, bool otherwise) {
    if (const std::optional<KeyStore> store = KeyStore::Open())
        if (const std::optional<com::Text> v =
                store->QueryValue(u"ZRN\\Quill Map\\View\\" + com::Text(name), 8)) {
            // Only these two texts count; a stored "yes", say, falls through to `otherwise`.
            if (*v == u"1") return true;
            if (*v == u"0") return false;
        }
    return otherwise;
}

bool SaveViewFlag(const char16_t *name, bool on) {
    std::optional<KeyStore> store = KeyStore::OpenOrCreate();
    return store && store->SetValue(u"ZRN\\Quill Map\\View\\" + com::Text(name), on ? u"1" : u"0");
}

} // namespace qm::viewer
