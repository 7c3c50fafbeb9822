#include "platform/system/encoded_lines.h"

#include "platform/system/byte_lines.h"
#include "platform/system/codepage_json.h"

namespace qm::sys {

EncodedLines::~EncodedLines() = default;

bool EncodedLines::DoInvoke(std::string_view, com::CallKind, com::Args &, com::Variant &) {
    return false;
}

// The line ends as DecodeLines writes them: CR LF inside and after the last line,
// a lone CR or LF as CR LF.
void EncodedLines::AppendJson(std::string &out) const {
    out += '"';
    ForEachCrLfPiece(
        lines_, !crlfOnly_ && CountLoneLineEnds(lines_) != 0,
        [&](std::string_view piece) { AppendJsonDecoded(out, piece, codePage_); },
        [&] { out += "\\r\\n"; });
    out += "\\r\\n\"";
}

void EncodedLines::AppendJson(std::string &out, const std::function<void()> &spill) const {
    constexpr size_t kStep = size_t{1} << 20;
    out += '"';
    auto piece = [&](std::string_view p) {
        // A long piece in steps, each ending after a blank or a control byte: no
        // code page's character goes on past one of those.
        while (p.size() > kStep) {
            size_t k = kStep;
            while (k < p.size() && static_cast<unsigned char>(p[k - 1]) > 0x20)
                ++k;
            AppendJsonDecoded(out, p.substr(0, k), codePage_);
            spill();
            p.remove_prefix(k);
        }
        AppendJsonDecoded(out, p, codePage_);
    };
    ForEachCrLfPiece(lines_, !crlfOnly_ && CountLoneLineEnds(lines_) != 0, piece, [&] {
        out += "\\r\\n";
        spill();
    });
    out += "\\r\\n\"";
}

} // namespace qm::sys
