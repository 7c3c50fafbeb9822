#pragma once
// qmdump --textconv: a project's code as one text for git's diff of binary files.

#include "tools/qmdump/opened_project.h"
#include "tools/qmdump/output.h"

namespace qm::qmdump {

// Every module's code in the project's order, each after a line
// "' ==== Name (kind)", LF line ends, UTF-8: the same bytes from run to run and from
// machine to machine (no path, no date). A module that cannot be read is a line
// "' ==== error N (source)" in its place and a message on standard error.
int WriteTextconv(const OpenedProject &opened, Output &out);

} // namespace qm::qmdump
