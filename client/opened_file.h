#pragma once
// Opening a file exactly as the viewer does: a full path, the project's folder as
// the current one while it is read (module entries are relative to it) and the one
// it was before given back afterwards, a CProject and its Analyze. qmdump and the
// language server open their files through this.

#include <optional>

#include "client/code_records.h"
#include "client/project.h"
#include "platform/com/message.h"
#include "platform/com/text.h"

namespace qm::client {

struct OpenedFile {
    com::Text file; // its full path
    com::Ref<CProject> project;
    CodeWalk walk;
};

// The project read from `path`, or nothing when the wrapper found no such file (it
// has said so through `messages`). A FIFO or a device is refused rather than waited
// on; a file whose ending decides nothing is opened for what its first bytes show.
// Errors of the reading raise.
std::optional<OpenedFile> OpenFile(const com::Text &path, bool allComponents,
                                   com::MessageService &messages);

} // namespace qm::client
