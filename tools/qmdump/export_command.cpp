/*
 * Makes the export folder, has the modules written into it and reports on each one. A module that
 * fails sets the exit status but does not stop the report on the others.
 */
#include "tools/qmdump/export_command.h"

#include <cstdio>

#include "platform/system/codepage.h"
#include "platform/system/native_path.h"
#include "tools/qmdump/terminal_text.h"

namespace qm::qmdump {

int ExportAll(const OpenedProject &opened, const std::filesystem::path &folder,
              const client::ExportOptions &options, Output &out,
              std::vector<client::ExportedModule> *written) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const com::Text dir = sys::FromNativePath(folder.string());
    // The folder itself is the test, not what create_directories returns, which is false also for
    // a folder that was already there.
    if (!sys::FolderExists(dir)) {
        out.Error(dir, "cannot make the folder: " + ec.message());
        return kExitProjectError;
    }
    int status = kExitOk;
    const std::vector<client::ExportedModule> modules =
        client::ExportModules(opened.walk, dir, options);
    // Handed over before the report, failed modules included, so the caller must look at each
    // one's error.
    if (written) *written = modules;
    bool notEncodable = false;
    for (const client::ExportedModule &m : modules) {
        if (!m.error) {
            out.Put(TerminalText(m.path) + "\n");
            // Zero means nothing was lost. A lossy module still counts as written and leaves the
            // status alone.
            if (m.lossyLine != 0)
                out.Error(m.path, "written with \"?\" for what code page " +
                                      std::to_string(sys::AnsiCodePage()) + " lacks, from line " +
                                      std::to_string(m.lossyLine) + " on");
            continue;
        }
        status = kExitProjectError;
        // Gathered over the loop so that the advice below is printed once, however many modules
        // need it.
        notEncodable |= m.error->number() == com::err::kNotEncodable;
        out.Error(m.path.empty() ? CodeLabel(m.position) : m.path, ErrorLine(*m.error));
    }
    if (notEncodable)
        std::fprintf(stderr, "qmdump: export those modules in UTF-8 (without --encoding ansi), or "
                             "give --force to write \"?\" in place of what the code page lacks\n");
    return status;
}

} // namespace qm::qmdump
