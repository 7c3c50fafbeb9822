#pragma once
// The notes the engines write into a module's text in place of code that cannot be
// shown: a module sheet of Excel 5.0/95, a hidden module sheet of a protected
// workbook. They are part of the module's text as the engine gives it (qmdump,
// the export and the JSON carry them as written); where the window shows them they
// read in the interface's language. The client translates the record rather than
// the engine writing in a language it is told: the engines stay free of the
// interface's language, and the texts every tool writes stay the same in all.

#include "platform/com/text.h"

namespace qm::client {

// `text` in the interface's language when it is one of those notes (each of its
// lines one of theirs); any other text, code above all, exactly as it is.
com::Text ShownModuleText(com::TextView text);

} // namespace qm::client
