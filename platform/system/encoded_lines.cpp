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

} // namespace qm::sys
