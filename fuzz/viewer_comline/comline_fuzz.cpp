// The command-line parser on any text: it must end, take at most its hundred
// pieces, and every item must be a lower-case switch ending in its first ":".
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/com/error.h"
#include "platform/com/text.h"
#include "viewer/com_line.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

void CheckItems(const qm::viewer::CComLine &line) {
    for (int32_t i = 1; i <= line.Count(); ++i) {
        const qm::com::Text &symbol = line.Symbol(i);
        const qm::com::Text &param = line.Param(i);
        Check(symbol.size() >= 2 && symbol.front() == u'/' && symbol.back() == u':');
        Check(symbol.find(u':') == symbol.size() - 1);
        Check(symbol.find(u'/', 1) == qm::com::Text::npos);
        Check(param.find(u'/') == qm::com::Text::npos);
        for (char16_t c : symbol)
            Check(!(c >= u'A' && c <= u'Z'));
        for (char16_t c : param)
            Check(!(c >= u'A' && c <= u'Z'));
        Check(param.empty() || param.back() != u' ');
    }
    for (int32_t bad : {0, line.Count() + 1}) {
        try {
            (void)line.Symbol(bad);
            Check(false);
        } catch (const qm::com::Error &) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char *>(data), size);
    // The first half as one assignment, the rest as a second one appended to it.
    size_t half = size / 2;
    qm::viewer::CComLine line;
    line.CommandLine(qm::com::FromUtf8(bytes.substr(0, half)));
    const int32_t first = line.Count();
    Check(first >= 0 && first <= qm::viewer::CComLine::kMaxPieces);
    line.CommandLine(qm::com::FromUtf8(bytes.substr(half)));
    Check(line.Count() >= first && line.Count() - first <= qm::viewer::CComLine::kMaxPieces);
    CheckItems(line);

    // The whole input as UTF-16 units, unpaired surrogates and all.
    qm::com::Text units;
    for (size_t i = 0; i + 1 < size; i += 2)
        units += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    qm::viewer::CComLine wide;
    wide.CommandLine(units);
    Check(wide.Count() <= qm::viewer::CComLine::kMaxPieces);
    CheckItems(wide);
    return 0;
}
