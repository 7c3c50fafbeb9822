#pragma once
// The text of a document as an editor holds it: one UTF-16 string and where its
// lines start. A line ends at CR LF, a lone CR or a lone LF, as both the engines
// and the editors' protocol count them, so line numbers agree; a text that ends
// with a line end has one more, empty, line for the editor, none for the engines.

#include <cstdint>
#include <vector>

#include "platform/com/text.h"

namespace qm::client {

// 0-based line; column in UTF-16 units from the line's start.
struct TextPos {
    uint32_t line = 0, col = 0;
    friend auto operator<=>(const TextPos &, const TextPos &) = default;
};
struct TextRange {
    TextPos start, end;
    friend bool operator==(const TextRange &, const TextRange &) = default;
};

class DocumentText {
public:
    DocumentText() { Index(); }
    explicit DocumentText(com::Text text) : text_(std::move(text)) { Index(); }
    // The lines joined with CR LF, as the engines' files have them.
    static DocumentText FromLines(const std::vector<com::Text> &lines);

    const com::Text &Text() const { return text_; }
    uint32_t LineCount() const { return static_cast<uint32_t>(starts_.size()); }
    // Without its line end; empty past the last line.
    com::TextView Line(uint32_t line) const;
    // A position inside the text: a line past the end is the text's end, a column
    // past the line's end that end.
    TextPos Clamp(TextPos pos) const;

    // What `range` covers (clamped) becomes `text`.
    void Replace(TextRange range, com::TextView text);
    // The lines as the engines read them: no line after a last line end.
    std::vector<com::Text> ModuleLines() const;

private:
    size_t OffsetOf(TextPos pos) const;
    void Index();

    com::Text text_;
    std::vector<size_t> starts_;
};

} // namespace qm::client
