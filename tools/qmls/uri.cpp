/*
 * Builds URIs from native paths and module names and takes them apart again. The builders
 * percent-encode path and name through PercentEncode. The readers strip the scheme with
 * AfterScheme, cut the still encoded text at its separators and decode the parts last, so an
 * escaped slash or question mark stays part of a name. Input that doesn't fit gives an empty
 * optional, not an exception.
 */
#include "tools/qmls/uri.h"

#include "platform/com/fold.h"

namespace qm::qmls {
namespace {

// Plain ranges, so the locale has no say; bytes from 0x80 up fail and are escaped one by one.
bool IsUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// What follows "scheme:", letters of the scheme compared without case.
std::optional<std::string_view> AfterScheme(std::string_view uri, std::string_view scheme) {
    // The size is tested first, which keeps the index of the colon in range.
    if (uri.size() <= scheme.size() || uri[scheme.size()] != ':' ||
        !com::EqualsNoCase(uri.substr(0, scheme.size()), scheme))
        return std::nullopt;
    return uri.substr(scheme.size() + 1);
}

} // namespace

std::string PercentEncode(std::string_view bytes, bool keepSlash) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        // As a signed char, a byte such as 0xE3 could be negative and c >> 4 would index before
        // kHex; unsigned it gives "%E3".
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c) || (keepSlash && c == '/')) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::optional<std::string> PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // An escape cut off by the end of the text, such as "%4", leaves a digit at -1 and fails
        // the whole decoding.
        const int hi = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
        const int lo = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        // Skips the two digits; the loop itself steps over the percent sign.
        i += 2;
    }
    return out;
}

std::string FileUri(std::string_view nativePath) {
    return "file://" + PercentEncode(nativePath);
}

std::optional<std::string> PathOfFileUri(std::string_view uri) {
    std::optional<std::string_view> rest = AfterScheme(uri, "file");
    if (!rest || !rest->starts_with("//")) return std::nullopt;
    std::string_view r = rest->substr(2);
    const size_t slash = r.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view host = r.substr(0, slash);
    if (!host.empty() && !com::EqualsNoCase(host, std::string_view("localhost")))
        return std::nullopt;
    r = r.substr(slash);
    // Query and fragment go before decoding, so a "%3F" in a file name survives as a question
    // mark.
    if (const size_t q = r.find_first_of("?#"); q != std::string_view::npos) r = r.substr(0, q);
    std::optional<std::string> path = PercentDecode(r);
    // A path handed on as a C string would end at a zero byte and name another file.
    if (!path || path->find('\0') != std::string::npos) return std::nullopt;
    return path;
}

std::string WorkbookModuleUri(std::string_view workbook, std::string_view moduleUtf8,
                              std::string_view ending) {
    // An empty authority, as file URIs have: editors (Vim among them) take "scheme://"
    // for a URL and leave it as it is rather than as a relative file name.
    std::string out(kModuleScheme);
    out += "://";
    out += PercentEncode(workbook);
    out += '/';
    // Here a slash is escaped too, so the last slash of the URI is the one before the module's
    // name, as ParseModuleUri expects.
    out += PercentEncode(moduleUtf8, false);
    out += '.';
    out += ending;
    return out;
}

std::optional<ModuleUri> ParseModuleUri(std::string_view uri) {
    std::optional<std::string_view> rest = AfterScheme(uri, kModuleScheme);
    if (!rest) return std::nullopt;
    std::string_view r = *rest;
    // "qmls:///path", and "qmls:/path" as some clients write it back.
    if (r.starts_with("//")) r.remove_prefix(2);
    const size_t slash = r.rfind('/');
    // A slash at 0 would leave the workbook's path empty.
    if (slash == std::string_view::npos || slash == 0) return std::nullopt;
    std::string_view name = r.substr(slash + 1);
    // Only the last dot counts, and a name without an ending is taken whole.
    // "/home/u/Book.xlsm/Module1.bas" gives the workbook "/home/u/Book.xlsm" and the module
    // "Module1".
    if (const size_t dot = name.rfind('.'); dot != std::string_view::npos)
        name = name.substr(0, dot);
    std::optional<std::string> workbook = PercentDecode(r.substr(0, slash));
    std::optional<std::string> module = PercentDecode(name);
    if (!workbook || !module || module->empty() || workbook->find('\0') != std::string::npos)
        return std::nullopt;
    return ModuleUri{std::move(*workbook), std::move(*module)};
}

} // namespace qm::qmls
