/*
 * Maps a POSIX locale name to the number of a Windows ANSI code page. The name is cut into
 * language, territory and modifier; Chinese and Latin-script Serbian are settled by the last two,
 * and other languages by a table. The environment function only picks which variable's value to
 * pass on.
 */
#include "client/locale_code_page.h"

#include <cstdlib>

namespace qm::client {
namespace {

struct LanguagePage {
    std::string_view language; // ISO 639 code, as the locale starts
    int codePage;
};

// Windows' ANSI code page of each language's system locale, for the pages the
// 文字コード menu offers.
constexpr LanguagePage kPages[] = {
    {"ja", 932},
    {"ko", 949},
    // Western European.
    {"en", 1252},
    {"de", 1252},
    {"fr", 1252},
    {"es", 1252},
    {"it", 1252},
    {"pt", 1252},
    {"nl", 1252},
    {"sv", 1252},
    {"da", 1252},
    {"no", 1252},
    {"nb", 1252},
    {"nn", 1252},
    {"fi", 1252},
    {"is", 1252},
    {"ca", 1252},
    {"eu", 1252},
    {"gl", 1252},
    {"ga", 1252},
    {"af", 1252},
    {"id", 1252},
    {"ms", 1252},
    {"sw", 1252},
    {"fo", 1252},
    {"lb", 1252},
    // Cyrillic.
    {"ru", 1251},
    {"uk", 1251},
    {"be", 1251},
    {"bg", 1251},
    {"sr", 1251},
    {"mk", 1251},
    {"kk", 1251},
    {"ky", 1251},
    {"tt", 1251},
    {"mn", 1251},
    // Central European.
    {"pl", 1250},
    {"cs", 1250},
    {"sk", 1250},
    {"hu", 1250},
    {"sl", 1250},
    {"hr", 1250},
    {"ro", 1250},
    {"sq", 1250},
    {"bs", 1250},
};

// Each character of `ends` is a separator by itself; a text with none of them comes back whole.
std::string_view Before(std::string_view s, std::string_view ends) {
    const size_t at = s.find_first_of(ends);
    return at == std::string_view::npos ? s : s.substr(0, at);
}

} // namespace

std::optional<int> AnsiCodePageForLocale(std::string_view locale) {
    // "language[_territory][.codeset][@modifier]"
    const std::string_view name = Before(locale, ".@");
    // "zh_TW.UTF-8" has been cut to "zh_TW", which gives "zh" and "TW"; a hyphen, as in "zh-TW",
    // does the same.
    const std::string_view language = Before(name, "_-");
    const std::string_view territory =
        name.size() > language.size() ? name.substr(language.size() + 1) : std::string_view();
    // Read from the whole locale, since the name has already lost it: "sr_RS@latin" gives "latin".
    const std::string_view modifier = locale.find('@') == std::string_view::npos
                                          ? std::string_view()
                                          : locale.substr(locale.find('@') + 1);
    // Both special cases must come before the table: it has no row for "zh", and its row for "sr"
    // gives the Cyrillic page.
    if (language == "zh")
        return territory == "TW" || territory == "HK" || territory == "MO" ? 950 : 936;
    // Serbian in the Latin script is written in the Central European page.
    if (language == "sr" && (modifier == "latin" || territory == "Latn")) return 1250;
    for (const LanguagePage &p : kPages)
        if (p.language == language) return p.codePage;
    return std::nullopt;
}

std::optional<int> AnsiCodePageFromLocaleEnvironment() {
    // The first variable that is set and not empty decides, even when its locale is unknown:
    // LC_ALL=C with LANG=ja_JP.UTF-8 gives nothing, not 932.
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char *v = std::getenv(name); v && *v) return AnsiCodePageForLocale(v);
    return std::nullopt;
}

} // namespace qm::client
