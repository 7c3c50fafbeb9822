#pragma once
// Comparing without regard to case, by one of two rules:
// - ASCII letters only (FoldAscii and everything below it): what VB compared so,
//   member names, keywords, switches, file endings, module names. Other letters,
//   full-width ones included, stay as they are.
// - ASCII and full-width Latin letters (FoldAsciiAndFullWidth): what a user types
//   to find code, where "ＳＵＢ" and "sub" are the same word.
// Each works on a byte (char) and on a UTF-16 unit (char16_t) alike.

#include <string>
#include <string_view>
#include <type_traits>

namespace qm::com {

template <class Ch>
concept FoldUnit = std::is_same_v<Ch, char> || std::is_same_v<Ch, char16_t>;

// A-Z made a-z; every other unit as it is.
template <FoldUnit Ch> constexpr Ch FoldAscii(Ch c) noexcept {
    return (c >= Ch('A') && c <= Ch('Z')) ? static_cast<Ch>(c + 32) : c;
}

// A-Z and Ａ-Ｚ (U+FF21-U+FF3A) made a-z and ａ-ｚ.
constexpr char16_t FoldAsciiAndFullWidth(char16_t c) noexcept {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c >= u'\uFF21' && c <= u'\uFF3A') return static_cast<char16_t>(c + 32);
    return c;
}

namespace fold_detail {

template <FoldUnit Ch>
constexpr bool EqualsNoCase(std::basic_string_view<Ch> a, std::basic_string_view<Ch> b) noexcept {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    return true;
}

template <FoldUnit Ch>
constexpr bool StartsWithLower(std::basic_string_view<Ch> s, std::string_view lower) noexcept {
    if (s.size() < lower.size()) return false;
    for (size_t i = 0; i < lower.size(); ++i)
        if (FoldAscii(s[i]) != static_cast<Ch>(static_cast<unsigned char>(lower[i]))) return false;
    return true;
}

template <FoldUnit Ch> std::basic_string<Ch> LowerAscii(std::basic_string_view<Ch> s) {
    std::basic_string<Ch> out(s);
    for (Ch &c : out)
        c = FoldAscii(c);
    return out;
}

} // namespace fold_detail

constexpr bool EqualsNoCase(std::string_view a, std::string_view b) noexcept {
    return fold_detail::EqualsNoCase(a, b);
}
constexpr bool EqualsNoCase(std::u16string_view a, std::u16string_view b) noexcept {
    return fold_detail::EqualsNoCase(a, b);
}

constexpr bool StartsWithNoCase(std::string_view s, std::string_view prefix) noexcept {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}
constexpr bool StartsWithNoCase(std::u16string_view s, std::u16string_view prefix) noexcept {
    return s.size() >= prefix.size() && EqualsNoCase(s.substr(0, prefix.size()), prefix);
}

// The same against a word written in lower-case ASCII, which is not folded again.
constexpr bool StartsWithLower(std::string_view s, std::string_view lower) noexcept {
    return fold_detail::StartsWithLower(s, lower);
}
constexpr bool StartsWithLower(std::u16string_view s, std::string_view lower) noexcept {
    return fold_detail::StartsWithLower(s, lower);
}
constexpr bool EqualsLower(std::string_view s, std::string_view lower) noexcept {
    return s.size() == lower.size() && StartsWithLower(s, lower);
}
constexpr bool EqualsLower(std::u16string_view s, std::string_view lower) noexcept {
    return s.size() == lower.size() && StartsWithLower(s, lower);
}

// A copy with A-Z made a-z.
inline std::string LowerAscii(std::string_view s) {
    return fold_detail::LowerAscii(s);
}
inline std::u16string LowerAscii(std::u16string_view s) {
    return fold_detail::LowerAscii(s);
}

} // namespace qm::com
