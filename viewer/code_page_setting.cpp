/*
 * Keeps the chosen code page in the key store and puts one into force at start-up.
 * ApplyStartupCodePage tries the environment, then the stored value, then the locale, and leaves
 * the system layer's setting alone if all three give nothing. A stored value counts only if kItems
 * offers it.
 */
#include "viewer/code_page_setting.h"

#include <string>

#include "client/locale_code_page.h"
#include "platform/system/codepage.h"
#include "viewer/services/key_store.h"

namespace qm::viewer {
namespace {

constexpr CodePageItem kItems[] = {
    {932, u"日本語 (シフト JIS) - 932"},
    {1252, u"西ヨーロッパ言語 (Windows-1252) - 1252"},
    {1250, u"中央ヨーロッパ言語 (Windows-1250) - 1250"},
    {1251, u"キリル言語 (Windows-1251) - 1251"},
    {936, u"簡体字中国語 (GBK) - 936"},
    {949, u"韓国語 - 949"},
    {950, u"繁体字中国語 (Big5) - 950"},
    {65001, u"Unicode (UTF-8) - 65001"},
};

constexpr char16_t kKey[] = u"ZRN\\Quill Map\\CodePage";

bool Offered(int codePage) {
    for (const CodePageItem &item : kItems)
        if (item.codePage == codePage) return true;
    return false;
}

} // namespace

std::span<const CodePageItem> OfferedCodePages() {
    return kItems;
}

std::optional<int> StoredCodePage() {
    std::optional<KeyStore> store = KeyStore::Open();
    if (!store) return std::nullopt;
    std::optional<com::Text> value = store->QueryValue(kKey, 16);
    if (!value || value->empty()) return std::nullopt;
    int cp = 0;
    for (char16_t c : *value) {
        // The bound is tested before the next digit is added, so cp reaches 655359 at most and
        // can't overflow.
        if (c < u'0' || c > u'9' || cp > 65535) return std::nullopt;
        cp = cp * 10 + (c - u'0');
    }
    if (!Offered(cp)) return std::nullopt;
    return cp;
}

bool StoreCodePage(int codePage) {
    std::optional<KeyStore> store = KeyStore::OpenOrCreate();
    // False if the store can't be opened or the write fails.
    return store && store->SetValue(kKey, com::FromUtf8(std::to_string(codePage)));
}

int ApplyStartupCodePage() {
    const std::optional<int> chosen = sys::AnsiCodePageFromEnvironment();
    std::optional<int> stored = chosen ? chosen : StoredCodePage();
    // Nothing chosen: the desktop's locale, as Windows' ANSI code page follows the system's.
    if (!stored) stored = client::AnsiCodePageFromLocaleEnvironment();
    if (stored) sys::SetAnsiCodePage(*stored);
    // Read back from the system layer, so the caller gets the page in force.
    return sys::AnsiCodePage();
}

} // namespace qm::viewer
