#pragma once
// The ANSI code page a desktop's locale stands for, as Windows takes its ANSI code
// page from the system locale: the default where the user chose none.

#include <optional>
#include <string_view>

namespace qm::client {

// "ja_JP.UTF-8" -> 932, "de_DE" -> 1252, "ru_RU" -> 1251, "pl_PL" -> 1250, "zh_CN" -> 936,
// "zh_TW" -> 950, "ko_KR" -> 949; nothing for "C", "POSIX", an empty or an unknown locale.
std::optional<int> AnsiCodePageForLocale(std::string_view locale);

// The same for the locale of character types: LC_ALL, else LC_CTYPE, else LANG.
std::optional<int> AnsiCodePageFromLocaleEnvironment();

} // namespace qm::client
