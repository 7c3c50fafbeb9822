/*
 * Checks how a locale name is turned into a Windows ANSI code page, first with names passed in
 * directly, then with the name picked from environment variables. Both tests walk a table of
 * cases, and an empty optional means that no page is chosen.
 */
#include "client/locale_code_page.h"

#include <gtest/gtest.h>

#include "tests/00_support/test_support.h"

namespace {

TEST(LocaleCodePage, EachLocaleTakesItsWindowsAnsiPage) {
    struct Case {
        const char *locale;
        std::optional<int> codePage;
    };
    // The encoding after the dot does not change the page: ja_JP.eucJP still gives 932. Territory
    // can (zh_CN 936, zh_TW 950), and so can a modifier (sr_RS 1251, sr_RS@latin 1250).
    const Case cases[] = {
        {"ja_JP.UTF-8", 932},
        {"ja_JP.eucJP", 932},
        {"ja", 932},
        {"en_US.UTF-8", 1252},
        {"en_GB", 1252},
        {"de_DE.UTF-8@euro", 1252},
        {"fr_CA.UTF-8", 1252},
        {"pt_BR", 1252},
        {"sv_SE.ISO-8859-1", 1252},
        {"ru_RU.UTF-8", 1251},
        {"uk_UA", 1251},
        {"bg_BG.CP1251", 1251},
        {"sr_RS", 1251},
        {"sr_RS@latin", 1250},
        {"pl_PL.UTF-8", 1250},
        {"cs_CZ", 1250},
        {"hu_HU", 1250},
        {"zh_CN.UTF-8", 936},
        {"zh_SG", 936},
        {"zh", 936},
        {"zh_TW.Big5", 950},
        {"zh_HK.UTF-8", 950},
        {"ko_KR.EUC-KR", 949},
        // Nothing chosen: the program's own default stays.
        {"C", std::nullopt},
        {"C.UTF-8", std::nullopt},
        {"POSIX", std::nullopt},
        {"", std::nullopt},
        {"el_GR.UTF-8", std::nullopt},
        {"xx_YY", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(qm::client::AnsiCodePageForLocale(c.locale), c.codePage) << c.locale;
}

TEST(LocaleCodePage, CharacterTypesLocaleComesFromLcAllThenLcCtypeThenLang) {
    struct Case {
        const char *lcAll, *lcCtype, *lang;
        std::optional<int> codePage;
    };
    // Each name in a row maps to a different page, so the result shows which variable was used. An
    // empty LC_ALL counts as unset: the second row gives 932 from LC_CTYPE.
    const Case cases[] = {
        {"ru_RU.UTF-8", "ja_JP.UTF-8", "de_DE", 1251},
        {"", "ja_JP.UTF-8", "de_DE", 932},
        {nullptr, nullptr, "pl_PL", 1250},
        {nullptr, nullptr, nullptr, std::nullopt},
    };
    // Building a std::string from a null pointer is undefined, so null becomes an empty optional.
    auto value = [](const char *v) { return v ? std::optional<std::string>(v) : std::nullopt; };
    for (const Case &c : cases) {
        qm::testing::EnvGuard all("LC_ALL", value(c.lcAll));
        qm::testing::EnvGuard ctype("LC_CTYPE", value(c.lcCtype));
        qm::testing::EnvGuard lang("LANG", value(c.lang));
        EXPECT_EQ(qm::client::AnsiCodePageFromLocaleEnvironment(), c.codePage);
    }
}

} // namespace
