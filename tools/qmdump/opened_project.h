#pragma once
// Opening the file qmdump is given exactly as the viewer does: a full path, the
// project's folder as the current one while it is read (module entries are
// relative to it), a CProject and its Analyze.

#include <optional>

#include "client/code_records.h"
#include "client/project.h"
#include "platform/com/text.h"

namespace qm::qmdump {

struct OpenedProject {
    com::Text file; // its full path
    com::Ref<client::CProject> project;
    client::CodeWalk walk;
};

// The project, or the exit status when it could not be read: that error is
// written already (as JSON on standard output with `json`, else on standard
// error), and a missing file has had its message.
struct OpenResult {
    std::optional<OpenedProject> opened;
    int status = 0;
};
OpenResult OpenProject(const com::Text &argument, bool allComponents, bool json);

// Ends the run's use of the message service that OpenProject set.
void CloseMessages();

} // namespace qm::qmdump
