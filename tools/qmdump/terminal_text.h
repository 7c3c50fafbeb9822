#pragma once
// Names and messages as qmdump's text form prints them on a terminal.

#include <string>
#include <string_view>

#include "platform/com/text.h"

namespace qm::qmdump {

// The text in UTF-8 with every control character (U+0000-U+001F, U+007F and
// U+0080-U+009F) written as "\xHH" and every bidirectional control as "\uXXXX"
// (U+202E as "\u202E"): a name read from a file can then neither send escape
// sequences to the terminal, nor break into lines that read as lines of the
// listing, nor show itself reordered as another name. Everything qmdump writes
// for people goes through it.
std::string TerminalText(com::TextView text);
// The same added to `out`: a listing's names go straight into its buffer.
void AppendTerminalText(std::string &out, com::TextView text);

// UTF-8 text of many lines (a diff) the same way, its line ends and tabs kept.
void AppendTerminalLines(std::string &out, std::string_view utf8);

// A message made for a dialog, on one line: its paragraphs (parted by an empty
// line) stand apart by a blank; anything else as TerminalText writes it.
std::string TerminalMessage(com::TextView text);

} // namespace qm::qmdump
