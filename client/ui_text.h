#pragma once
// The interface's texts in its language, without Qt. The texts stay Japanese in the code;
// a text with changing parts is one whole sentence with %1, %2... in it, put into the
// language first and filled in after, so that its translation is one row of the table
// like any other line. The host installs the table's lookup; without one, Japanese.

#include <functional>
#include <initializer_list>
#include <optional>

#include "platform/com/text.h"

namespace qm::client {

// The table's translation of one Japanese line, or nothing where it has no row.
using TextLookup = std::function<std::optional<com::Text>(com::TextView)>;

// Installed once at start, before the first text is made; empty gives Japanese.
void SetTextLookup(TextLookup lookup);

// `japanese` in the interface's language (itself where the table has no row).
com::Text Tr(com::TextView japanese);

// `pattern` with %1...%9 replaced by `args` in order; a % before anything else stays.
com::Text Format(com::TextView pattern, std::initializer_list<com::TextView> args);

// Tr(pattern) filled in.
com::Text TrFormat(com::TextView pattern, std::initializer_list<com::TextView> args);

// One line as it is shown: its row's translation; else, when it was made from one of the
// patterns that reach the user inside an error's description or a message made before
// it is shown (the run-time error line, an unsupported file), that pattern translated
// with the line's own parts in it; else the line.
com::Text TranslateShownLine(com::TextView line);

// Each line of `text` so (split at LF; blanks and a CR at a line's end are kept).
com::Text TranslateShownLines(com::TextView text);

} // namespace qm::client
