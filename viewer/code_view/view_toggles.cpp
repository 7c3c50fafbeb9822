/*
 * Keeps the three code view flags in the per-user store, each under its own key as "0" or "1".
 * Load starts from the struct's defaults and lets Read change them.
 */
#include "viewer/code_view/view_toggles.h"

#include <optional>

#include "viewer/services/key_store.h"

namespace qm::viewer {
namespace {

constexpr char16_t kLineNumbers[] = u"ZRN\\Quill Map\\Code View\\LineNumbers";
constexpr char16_t kColouring[] = u"ZRN\\Quill Map\\Code View\\Colouring";
constexpr char16_t kMonospace[] = u"ZRN\\Quill Map\\Code View\\Monospace";

void Read(const KeyStore &store, const char16_t *key, bool &flag) {
    if (const std::optional<com::Text> v = store.QueryValue(key, 8)) {
        // Any other text, or no value, leaves the flag as it came in, so the default stands.
        if (*v == u"0") flag = false;
        if (*v == u"1") flag = true;
    }
}

} // namespace

ViewToggles ViewToggles::Load() {
    ViewToggles t;
    if (const std::optional<KeyStore> store = KeyStore::Open()) {
        Read(*store, kLineNumbers, t.lineNumbers);
        Read(*store, kColouring, t.colouring);
        Read(*store, kMonospace, t.monospace);
    }
    return t;
}

bool ViewToggles::Save() const {
    std::optional<KeyStore> store = KeyStore::OpenOrCreate();
    if (!store) return false;
    bool ok = store->SetValue(kLineNumbers, lineNumbers ? u"1" : u"0");
    // `ok` comes last so that an earlier failure does not skip this write.
    ok = store->SetValue(kColouring, colouring ? u"1" : u"0") && ok;
    ok = store->SetValue(kMonospace, monospace ? u"1" : u"0") && ok;
    return ok;
}

} // namespace qm::viewer
