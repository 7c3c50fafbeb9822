/*
 * Keeps a document's text beside a table of line starts and turns positions into offsets through
 * it. The table must match the text, so the constructors and Replace run Index over the whole
 * string. Clamp and ModuleLines subtract 1 from the line count, which relies on Index leaving at
 * least one entry even for an empty text.
 */
#include "client/workspace/document_text.h"

#include <algorithm>

namespace qm::client {

DocumentText DocumentText::FromLines(const std::vector<com::Text> &lines) {
    com::Text text;
    size_t size = 0;
    for (const com::Text &l : lines)
        size += l.size() + 2;
    text.reserve(size);
    for (const com::Text &l : lines) {
        text += l;
        text += u"\r\n";
    }
    return DocumentText(std::move(text));
}

void DocumentText::Index() {
    starts_.assign(1, 0);
    for (size_t i = 0; i < text_.size(); ++i) {
        const char16_t c = text_[i];
        // Steps onto the LF while c still holds the CR, so the pair gives one line start: a, CR,
        // LF, b has starts at 0 and 3.
        if (c == u'\r' && i + 1 < text_.size() && text_[i + 1] == u'\n') ++i;
        if (c == u'\r' || c == u'\n') starts_.push_back(i + 1);
    }
}

com::TextView DocumentText::Line(uint32_t line) const {
    if (line >= starts_.size()) return {};
    const size_t b = starts_[line];
    size_t e = line + 1 < starts_.size() ? starts_[line + 1] : text_.size();
    while (e > b && (text_[e - 1] == u'\n' || text_[e - 1] == u'\r'))
        --e;
    return com::TextView(text_).substr(b, e - b);
}

TextPos DocumentText::Clamp(TextPos pos) const {
    if (pos.line >= starts_.size()) {
        const uint32_t last = LineCount() - 1;
        return {last, static_cast<uint32_t>(Line(last).size())};
    }
    pos.col = std::min<uint32_t>(pos.col, static_cast<uint32_t>(Line(pos.line).size()));
    return pos;
}

size_t DocumentText::OffsetOf(TextPos pos) const {
    pos = Clamp(pos);
    return starts_[pos.line] + pos.col;
}

void DocumentText::Replace(TextRange range, com::TextView text) {
    // Both offsets are taken before the text changes, and a range given backwards is turned round.
    size_t b = OffsetOf(range.start), e = OffsetOf(range.end);
    if (e < b) std::swap(b, e);
    text_.replace(b, e - b, text);
    Index();
}

std::vector<com::Text> DocumentText::ModuleLines() const {
    std::vector<com::Text> lines;
    uint32_t count = LineCount();
    if (Line(count - 1).empty()) --count; // after a last line end, or an empty text
    lines.reserve(count);
    for (uint32_t l = 0; l < count; ++l)
        lines.emplace_back(Line(l));
    return lines;
}

} // namespace qm::client
