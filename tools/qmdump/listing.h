#pragma once
// qmdump's listing of an opened project: the text form (each code as the file
// list shows it, its procedures' names indented below) or one JSON object with
// every record's kind, place and text. A group lists each member project as
// qmdump lists that project alone.

#include "tools/qmdump/opened_project.h"
#include "tools/qmdump/output.h"

namespace qm::qmdump {

// Writes the listing; single codes that fail are reported and the listing goes on.
int WriteListing(const OpenedProject &opened, bool json, Output &out);

} // namespace qm::qmdump
