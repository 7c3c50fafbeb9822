#include "tools/qmdump/opened_project.h"

#include <cstdio>
#include <filesystem>

#include "client/file_helpers.h"
#include "client/file_walk.h"
#include "client/ui_text.h"
#include "platform/com/message.h"
#include "platform/system/folders.h"
#include "platform/system/full_path.h"
#include "platform/system/native_path.h"
#include "tools/qmdump/json_text.h"
#include "tools/qmdump/output.h"
#include "tools/qmdump/terminal_text.h"

namespace qm::qmdump {
namespace {

// Messages of the project wrapper go to standard error.
class StderrMessages : public com::MessageService {
public:
    int Show(com::TextView text, com::TextView caption, int style) override {
        (void)style;
        std::string line = "qmdump: " + TerminalText(caption) + ": " +
                           TerminalMessage(client::TranslateShownLines(text)) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return com::msg::kOk;
    }
};

StderrMessages &Messages() {
    static StderrMessages messages;
    return messages;
}

// The Excel engine exports module sheets into the work folder, which the viewer's
// start makes. qmdump makes it too but never empties it: a running viewer may
// still read its exports there later.
void EnsureWorkFolder() {
    std::error_code ec;
    std::filesystem::create_directories(sys::NativePath(sys::WorkFolderFor(sys::ProgramFolder())),
                                        ec);
}

} // namespace

OpenResult OpenProject(const com::Text &argument, bool allComponents, bool json) {
    EnsureWorkFolder();
    const com::Text full = client::strGetFullPathName(argument);
    // Module entries are relative to the current folder, which the viewer's open
    // dialog leaves at the project's folder. The engine makes them full paths while
    // it reads the project file, so the folder is given back afterwards: a second
    // project named relative to where qmdump started opens as the first did.
    const com::Text before = sys::CurrentFolder();
    bool moved = false;
    if (sys::FileExists(full)) {
        com::Text folder = sys::FolderOf(full);
        if (!folder.empty()) moved = sys::SetCurrentFolder(folder);
    }
    struct Back {
        const com::Text &folder;
        bool moved;
        ~Back() {
            if (moved) sys::SetCurrentFolder(folder);
        }
    } back{before, moved};

    com::SetMessageService(&Messages());
    auto project = com::MakeRef<client::CProject>(0, Messages());
    try {
        project->SetFileName(full);
        project->SetAllComponents(allComponents);
        // A FIFO or a device would keep the engine waiting: it is refused here. A file
        // whose ending decides nothing is opened for what its first bytes show.
        if (const sys::PathKind kind = sys::KindOfPath(full); kind != sys::PathKind::None) {
            std::optional<com::Error> unreadable;
            const com::ProjectType type = client::ProjectTypeOfFile(full, &unreadable);
            if (kind == sys::PathKind::Other) throw *unreadable;
            project->SetTypeByContent(type);
        }
        project->Analyze();
        // The wrapper answers a missing file with its message and starts no engine.
        if (!project->IsInit()) return {std::nullopt, kExitNoFile};
        client::CodeWalk walk(project, project->Type());
        walk.CodesCount(); // an engine that cannot count its codes has not read the file
        return {OpenedProject{full, project, std::move(walk)}, kExitOk};
    } catch (const com::Error &e) {
        if (json) {
            const std::string s =
                "{\"file\": " + JsonString(full) + ", \"error\": " + ErrorJson(e) + "}\n";
            std::fwrite(s.data(), 1, s.size(), stdout);
        } else
            std::fprintf(stderr, "qmdump: %s: %s\n", TerminalText(full).c_str(),
                         ErrorLine(e).c_str());
        return {std::nullopt, kExitProjectError};
    }
}

void CloseMessages() {
    com::SetMessageService(nullptr);
}

} // namespace qm::qmdump
