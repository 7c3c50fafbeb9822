#pragma once
// What a comparison of two versions leaves out, and how a line is seen under it.

#include <vector>

#include "platform/com/text.h"

namespace qm::client::compare {

struct CompareOptions {
    // Blanks at line ends and changes of indentation (leading blanks and tabs).
    bool ignoreSpace = false;
    // The letter case of identifiers and keywords, which the VBA editor changes by
    // itself all over a module when one declaration is re-cased. String literals
    // and comments keep their case: there it is data, and the editor leaves it.
    bool ignoreCase = false;
};

// Lines as views into a text that outlives them.
using LineViews = std::vector<com::TextView>;

// A procedure's text cut into lines at CR LF, CR or LF; a last line end makes no
// empty line.
LineViews SplitLines(com::TextView text);
// Views of lines held apart.
LineViews ViewsOf(const std::vector<com::Text> &lines);

// The lines as the options see them: two lines are the same under the options
// exactly when these are equal. A comment or a string continued with " _"
// carries on into the next line, so the lines are taken in order.
std::vector<com::Text> ComparableLines(const LineViews &lines, const CompareOptions &options);

} // namespace qm::client::compare
