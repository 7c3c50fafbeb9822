#include "tools/qmdump/export_command.h"

#include "platform/system/native_path.h"
#include "tools/qmdump/terminal_text.h"

namespace qm::qmdump {

int ExportAll(const OpenedProject &opened, const std::filesystem::path &folder,
              const client::ExportOptions &options, Output &out,
              std::vector<client::ExportedModule> *written) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const com::Text dir = sys::FromNativePath(folder.string());
    if (!sys::FolderExists(dir)) {
        out.Error(dir, "cannot make the folder: " + ec.message());
        return kExitProjectError;
    }
    int status = kExitOk;
    const std::vector<client::ExportedModule> modules =
        client::ExportModules(opened.walk, dir, options);
    if (written) *written = modules;
    for (const client::ExportedModule &m : modules) {
        if (!m.error) {
            out.Put(TerminalText(m.path) + "\n");
            continue;
        }
        status = kExitProjectError;
        out.Error(m.path.empty() ? CodeLabel(m.position) : m.path, ErrorLine(*m.error));
    }
    return status;
}

} // namespace qm::qmdump
