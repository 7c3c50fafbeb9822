#pragma once
// The interface's texts in its language, without Qt. The texts stay Japanese in the code;
// a text with changing parts is one whole sentence with %1, %2... in it, put into the
// language first and filled in after, so that its translation is one row of the table
// like any other line. The host installs the table's lookup; without one, Japanese.

#include <functional>
#include <initializer_list>
#include <optional>

#include "platform/com/error.h"
#include "platform/com/fault.h"
#include "platform/com/text.h"

namespace qm::client {

// The table's translation of one Japanese line, or nothing where it has no row.
using TextLookup = std::function<std::optional<com::Text>(com::TextView)>;

// Installed once at start, before the first text is made, by the English interface; none
// gives Japanese, faults included.
void SetTextLookup(TextLookup lookup);

// `japanese` in the interface's language (itself where the table has no row).
com::Text Tr(com::TextView japanese);

// `pattern` with %1...%9 replaced by `args` in order; a % before anything else stays.
com::Text Format(com::TextView pattern, std::initializer_list<com::TextView> args);

// Tr(pattern) filled in.
com::Text TrFormat(com::TextView pattern, std::initializer_list<com::TextView> args);

// One line as it is shown: its row's translation, else the line.
com::Text TranslateShownLine(com::TextView line);

// Each line of `text` so (split at LF; blanks and a CR at a line's end are kept).
com::Text TranslateShownLines(com::TextView text);

// A fault in the interface's language, from the one table of fault texts: English where a
// table is installed, else Japanese. A description given whole inside it is translated
// line by line.
com::Text ShownFault(const com::Fault &fault);

// An error's description as the user reads it: its fault in the interface's language,
// else the description as the engine gave it, each line translated where it has a row
// (the engines' own fixed sentences do).
com::Text ShownDescription(const com::Error &e);

} // namespace qm::client
