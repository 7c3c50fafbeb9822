#pragma once
// The code of a folder as an editor sees it: the projects its project files and
// groups name, each workbook's modules, and the module files no project names as
// one project of their own (an export folder works as it is). Each project has its
// cross-reference index; a module file two projects name is read by both. The
// documents an editor holds replace their files' text, one module at a time,
// without the project being read again. Nothing here writes a file.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "client/workspace/document_text.h"
#include "client/workspace/text_units.h"
#include "engine_common/xref/index.h"
#include "platform/com/error.h"
#include "platform/com/message.h"

namespace qm::client {

using FileId = uint32_t;

enum class ProjectKind : uint8_t { VbProject, Workbook, LooseFiles };

struct ModuleRef {
    uint32_t project = 0, module = 0;
    friend bool operator==(const ModuleRef &, const ModuleRef &) = default;
};

struct WorkspaceFile {
    // A module file: its path as the file system gives it (links resolved). A
    // workbook's module: the workbook's path, and the module's name.
    std::string path;
    com::Text module;
    bool inWorkbook = false;
    com::ComponentType type = com::ComponentType::Standard;
    bool open = false; // an editor holds its text
    int64_t version = 0;
    std::vector<ModuleRef> members;  // where the indexes read it; none once it is gone
    std::optional<com::Error> error; // why it could not be read

    bool ReadOnly() const { return inWorkbook; }
};

struct WorkspaceProject {
    ProjectKind kind = ProjectKind::VbProject;
    com::Text file; // the project, group member or workbook file; empty for loose files
    xref::Index index;
    std::vector<FileId> files; // the file of each module of the index
};

// What reading the folder met that is no module's own: a project that could not be
// opened, a folder that could not be listed.
struct WorkspaceProblem {
    std::string path;
    com::Error error;
};

// A change an editor made: its range in the text before it (columns in the editor's
// units), or the whole text.
struct TextChange {
    std::optional<TextRange> range;
    com::Text text;
};

enum class DiskChange : uint8_t { Created, Changed, Deleted };

struct WorkspaceLimits {
    size_t maxEntries = 200000; // folder entries looked at
    unsigned maxDepth = 24;
};

class Workspace {
public:
    explicit Workspace(com::MessageService &messages, WorkspaceLimits limits = {});
    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    // Everything anew from the folder (a native path); the documents an editor holds
    // keep their text.
    void Load(const std::string &root);
    const std::string &Root() const { return root_; }
    // Counts the readings of the folder: every file's id changes with one.
    uint64_t Generation() const { return generation_; }
    const std::vector<WorkspaceProblem> &Problems() const { return problems_; }

    uint32_t ProjectCount() const { return static_cast<uint32_t>(projects_.size()); }
    const WorkspaceProject &Project(uint32_t p) const { return projects_.at(p); }
    uint32_t FileCount() const { return static_cast<uint32_t>(files_.size()); }
    const WorkspaceFile &File(FileId f) const { return files_.at(f); }

    std::optional<FileId> FindFile(std::string_view nativePath) const;
    std::optional<FileId> FindWorkbookModule(std::string_view workbook, com::TextView module) const;
    // The lines the indexes read (the editor's, while it holds them); none once gone.
    std::span<const com::Text> Lines(FileId f) const;

    // An editor opens, changes and closes a document. A module file no project
    // names joins the loose files while it is open. Nothing for a file that is
    // no module (or a workbook's module, which stays as read).
    std::optional<FileId> OpenDocument(std::string_view nativePath, com::Text text,
                                       int64_t version);
    void ChangeDocument(FileId f, const std::vector<TextChange> &changes, int64_t version,
                        PositionEncoding encoding = PositionEncoding::Utf16);
    void CloseDocument(FileId f);
    // The text of an open document as the editor holds it.
    const DocumentText *Document(FileId f) const;

    // A file changed outside the editor. A project, group or workbook reads the
    // folder anew; a module file is read again (unless an editor holds it).
    void FileChangedOnDisk(std::string_view nativePath, DiskChange change);

    // Whether the file's ending makes it a module file the workspace reads.
    static bool IsModuleFileName(std::string_view nativePath);

private:
    struct Found;
    void Clear();
    void Walk(const std::string &folder, unsigned depth, Found &found);
    void AddProjects(const std::string &file, bool allComponents,
                     std::vector<std::string> *members);
    FileId FileFor(const std::string &canonical);
    uint32_t LooseProject();
    std::optional<FileId> AddLooseFile(const std::string &canonical,
                                       std::optional<std::vector<com::Text>> lines);
    void SetText(FileId f, std::vector<com::Text> lines);
    void RemoveFromIndexes(FileId f);

    com::MessageService &messages_;
    WorkspaceLimits limits_;
    std::string root_;
    std::vector<WorkspaceProject> projects_;
    std::vector<WorkspaceFile> files_;
    std::map<std::string, FileId, std::less<>> byPath_;
    std::map<FileId, DocumentText> documents_;
    std::vector<WorkspaceProblem> problems_;
    size_t entries_ = 0;
    uint64_t generation_ = 0;
    std::optional<uint32_t> loose_;
};

// A path as the workspace keys it: links and dot steps resolved as far as the path exists.
std::string CanonicalPath(std::string_view nativePath);

} // namespace qm::client
