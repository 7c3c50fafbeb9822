/*
 * Decides from four environment variables whether the interface is English, the program's own
 * variable going before the locale ones.
 */
#include "client/ui_language.h"

#include <cstdlib>

namespace qm::client {
namespace {

std::optional<std::string_view> Env(const char *name) {
    const char *v = std::getenv(name);
    if (!v) return std::nullopt;
    return std::string_view(v);
}

bool Set(const std::optional<std::string_view> &v) {
    return v && !v->empty();
}

} // namespace

bool EnglishInterface(const LocaleVariables &v) {
    if (Set(v.quillmapLang)) return v.quillmapLang->starts_with("en");
    // An empty variable counts as unset: LC_ALL empty and LANG=de_DE.UTF-8 gives English, while
    // LANG=ja_JP.UTF-8 does not.
    const std::optional<std::string_view> locale =
        Set(v.lcAll) ? v.lcAll : (Set(v.lcMessages) ? v.lcMessages : v.lang);
    if (!Set(locale)) return false;
    const std::string_view l = *locale;
    return !(l == "C" || l.starts_with("C.") || l == "POSIX" || l.starts_with("ja"));
}

bool EnglishInterfaceFromEnvironment() {
    return EnglishInterface({Env("QUILLMAP_LANG"), Env("LC_ALL"), Env("LC_MESSAGES"), Env("LANG")});
}

} // namespace qm::client
