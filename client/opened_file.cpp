#include "client/opened_file.h"

#include <filesystem>

#include "client/file_helpers.h"
#include "client/file_walk.h"
#include "platform/system/folders.h"
#include "platform/system/full_path.h"
#include "platform/system/native_path.h"

namespace qm::client {
namespace {

// The Excel engine exports module sheets into the work folder, which the viewer's
// start makes. It is made here too but never emptied: a running viewer may still
// read its exports there later.
void EnsureWorkFolder() {
    std::error_code ec;
    std::filesystem::create_directories(sys::NativePath(sys::WorkFolderFor(sys::ProgramFolder())),
                                        ec);
}

} // namespace

std::optional<OpenedFile> OpenFile(const com::Text &path, bool allComponents,
                                   com::MessageService &messages) {
    EnsureWorkFolder();
    const com::Text full = strGetFullPathName(path);
    // The engine makes module entries full paths while it reads the project file, so
    // the folder is given back afterwards: a second project named relative to where
    // the program started opens as the first did.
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

    auto project = com::MakeRef<CProject>(0, messages);
    project->SetFileName(full);
    project->SetAllComponents(allComponents);
    if (const sys::PathKind kind = sys::KindOfPath(full); kind != sys::PathKind::None) {
        std::optional<com::Error> unreadable;
        const com::ProjectType type = ProjectTypeOfFile(full, &unreadable);
        if (kind == sys::PathKind::Other) throw *unreadable;
        project->SetTypeByContent(type);
    }
    project->Analyze();
    // The wrapper answers a missing file with its message and starts no engine.
    if (!project->IsInit()) return std::nullopt;
    CodeWalk walk(project, project->Type());
    walk.CodesCount(); // an engine that cannot count its codes has not read the file
    return OpenedFile{full, project, std::move(walk)};
}

} // namespace qm::client
