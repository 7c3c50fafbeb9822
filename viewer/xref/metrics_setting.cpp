/*
 * Keeps the figure columns' state as two short texts in the per-user store, one for visibility and
 * one packing the sort column with its direction. Load begins with the struct's defaults and
 * replaces only what it finds and accepts. Save writes the same form back, both values in one
 * call.
 */
#include "viewer/xref/metrics_setting.h"

#include <optional>
#include <string>

#include "viewer/services/key_store.h"

namespace qm::viewer {
namespace {

constexpr char16_t kShown[] = u"ZRN\\Quill Map\\Procedure List\\Metrics";
constexpr char16_t kSort[] = u"ZRN\\Quill Map\\Procedure List\\MetricsSort";
constexpr int kColumns = 5;

} // namespace

MetricsColumnsSetting MetricsColumnsSetting::Load() {
    MetricsColumnsSetting s;
    const std::optional<KeyStore> store = KeyStore::Open();
    if (!store) return s;
    if (const std::optional<com::Text> v = store->QueryValue(kShown, 8)) s.shown = *v == u"1";
    // "2d": the third column, most first; anything else the names' order.
    if (const std::optional<com::Text> v = store->QueryValue(kSort, 8);
        v && v->size() == 2 && (*v)[0] >= u'0' && (*v)[0] < u'0' + kColumns &&
        ((*v)[1] == u'a' || (*v)[1] == u'd')) {
        s.sortColumn = (*v)[0] - u'0';
        s.descending = (*v)[1] == u'd';
    }
    return s;
}

bool MetricsColumnsSetting::Save() const {
    std::optional<KeyStore> store = KeyStore::OpenOrCreate();
    if (!store) return false;
    // A lone dash is too short for Load, which then keeps column -1 and descending. Column 3
    // ascending is stored as "3a".
    com::Text sort = u"-";
    if (sortColumn >= 0 && sortColumn < kColumns)
        sort = com::Text(1, static_cast<char16_t>(u'0' + sortColumn)) + (descending ? u"d" : u"a");
    return store->SetValues({{kShown, shown ? u"1" : u"0"}, {kSort, sort}});
}

} // namespace qm::viewer
