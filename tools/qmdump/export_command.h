#pragma once
// qmdump --export: every module written into a folder as the VBA editor exports it.

#include <filesystem>
#include <vector>

#include "client/module_export.h"
#include "tools/qmdump/opened_project.h"
#include "tools/qmdump/output.h"

namespace qm::qmdump {

// Writes every module into the folder (made when missing), naming each file
// written on standard output and each one not written, with why, on standard
// error. `written`, when given, gets what became of every module.
int ExportAll(const OpenedProject &opened, const std::filesystem::path &folder,
              const client::ExportOptions &options, Output &out,
              std::vector<client::ExportedModule> *written = nullptr);

} // namespace qm::qmdump
