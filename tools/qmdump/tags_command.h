#pragma once
// qmdump --ctags: a tags file of every procedure, written to a file or to
// standard output.

#include <filesystem>
#include <vector>

#include "client/module_export.h"
#include "tools/qmdump/opened_project.h"
#include "tools/qmdump/output.h"

namespace qm::qmdump {

struct TagsRequest {
    std::filesystem::path file;   // where the tags go; empty for standard output
    std::filesystem::path folder; // what the tags' file names are relative to
    // Modules just exported: their tags point into those files instead.
    const std::vector<client::ExportedModule> *exported = nullptr;
    bool ansi = false; // the exports' encoding
    // The file is DIR/tags, which the user did not name: written as the export writes its
    // modules (never through a link; kept, error 58, unless `force`).
    bool besideExport = false;
    bool force = false;
};

int WriteTags(const OpenedProject &opened, const TagsRequest &request, Output &out);

} // namespace qm::qmdump
