/*
 * Cuts text into lines and rewrites lines into the form in which two of them are tested for
 * equality. SplitLines and ViewsOf make views only, so the text or lines given to them must stay
 * alive and unchanged while the views are used. ComparableLines makes copies, trims them first and
 * then folds letters outside the strings and comments that ColourLine marks. It gives one line out
 * for each line in, so an index means the same line before and after.
 */
#include "client/compare/compare_options.h"

#include "client/vb_colouring.h"
#include "platform/com/fold.h"

namespace qm::client::compare {
namespace {

using com::Text;
using com::TextView;

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

TextView TrimBlanks(TextView s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Folds the letters of the code to lower case, leaving strings and comments as they stand.
void FoldCode(Text &line, const LineColours &colours) {
    size_t at = 0;
    auto foldUpTo = [&](size_t end) {
        for (; at < end; ++at)
            line[at] = com::FoldAscii(line[at]);
    };
    for (const ColourSpan &span : colours.spans) {
        if (span.colour != CodeColour::String && span.colour != CodeColour::Comment) continue;
        // With a string at start 4 of length 3, characters 0 to 3 are folded here and `at` resumes
        // at 7.
        foldUpTo(span.start);
        at = span.start + span.length;
    }
    foldUpTo(line.size());
}

} // namespace

LineViews SplitLines(TextView text) {
    LineViews lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

LineViews ViewsOf(const std::vector<Text> &lines) {
    return LineViews(lines.begin(), lines.end());
}

std::vector<Text> ComparableLines(const LineViews &lines, const CompareOptions &options) {
    std::vector<Text> out;
    out.reserve(lines.size());
    LineColours colours;
    LineCarry carry = LineCarry::None;
    for (const TextView line : lines) {
        Text seen(options.ignoreSpace ? TrimBlanks(line) : line);
        if (options.ignoreCase) {
            // The trimmed copy is coloured, not `line`, so that the span positions fit the
            // characters FoldCode changes.
            ColourLine(seen, carry, colours);
            carry = colours.carry;
            FoldCode(seen, colours);
        }
        out.push_back(std::move(seen));
    }
    return out;
}

} // namespace qm::client::compare
