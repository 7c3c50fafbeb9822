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
    bool lone = false;
    if (!crlfOnly_) {
        ByteLineCursor cursor(lines_);
        ByteLineCursor::Line line;
        while (cursor.Next(line)) {
        }
        lone = !cursor.EndedCrLfOnly();
    }
    out += '"';
    if (!lone) {
        AppendJsonDecoded(out, lines_, codePage_); // CR LF decodes as itself
    } else {
        ByteLineCursor cursor(lines_);
        ByteLineCursor::Line line;
        bool first = true;
        while (cursor.Next(line)) {
            if (!first) out += "\\r\\n";
            first = false;
            AppendJsonDecoded(out, lines_.substr(line.begin, line.end - line.begin), codePage_);
        }
        // A text that ends with an end mark has an empty last line.
        const char last = lines_.back();
        if (last == '\r' || last == '\n') out += "\\r\\n";
    }
    out += "\\r\\n\"";
}

} // namespace qm::sys
