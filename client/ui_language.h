#pragma once
// The interface's language. Japanese is the source language and the interface for
// Japanese and for the C/POSIX locales; any other desktop locale, or QUILLMAP_LANG=en,
// gives the English interface (QUILLMAP_LANG=ja keeps Japanese whatever the locale).

#include <optional>
#include <string_view>

namespace qm::client {

struct LocaleVariables {
    std::optional<std::string_view> quillmapLang, lcAll, lcMessages, lang;
};

// The locale rule as the C library applies it: LC_ALL, else LC_MESSAGES, else LANG.
bool EnglishInterface(const LocaleVariables &v);
// The same from this process's environment.
bool EnglishInterfaceFromEnvironment();

} // namespace qm::client
