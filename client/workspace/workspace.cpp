/*
 * Reads a folder into projects with a symbol index each and keeps them in step with the editor and
 * the disk. Load walks the folder, opens groups, projects and workbooks, and puts the module files
 * that none of them names into one loose project. Files and projects point at each other: a member
 * {p, m} of file f means that entry m of project p's `files` is f, and each change must keep both
 * sides true. While a document is open its text takes precedence over the file on disk; closing it
 * brings the disk's text back.
 */
#include "client/workspace/workspace.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <set>

#include "client/cross_references.h"
#include "client/file_kinds.h"
#include "client/opened_file.h"
#include "engine_common/xref/tokens.h"
#include "platform/com/fold.h"
#include "platform/system/lines.h"
#include "platform/system/native_path.h"

namespace qm::client {
namespace fs = std::filesystem;

namespace {

constexpr char16_t kSource[] = u"Quillmap!Workspace";
// A module file past this is not read (as the engines refuse it).
constexpr size_t kMaxModuleBytes = size_t{128} << 20;

// The part after the last dot of the file name, in lower case: "src/Form1.FRM" gives "frm". A name
// such as ".bas", whose only dot comes first, has no ending, and dots in folder names do not
// count.
std::string Ending(std::string_view path) {
    const size_t slash = path.rfind('/');
    const std::string_view name = path.substr(slash == path.npos ? 0 : slash + 1);
    const size_t dot = name.rfind('.');
    if (dot == name.npos || dot == 0) return {};
    return com::LowerAscii(name.substr(dot + 1));
}

std::string_view NameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return path.substr(slash == path.npos ? 0 : slash + 1);
}

// Whatever is neither .bas nor .cls is taken as a form. For a file in a project, AddProjects
// replaces this with the type its index gives.
com::ComponentType ModuleTypeOf(std::string_view path) {
    const std::string e = Ending(path);
    if (e == "bas") return com::ComponentType::Standard;
    if (e == "cls") return com::ComponentType::Class;
    return com::ComponentType::Form;
}

// A file the engines would open as a project, group or workbook; nothing for any other.
com::ProjectType ProjectFileType(std::string_view path) {
    const std::string_view name = NameOf(path);
    // Names starting with "~$" are the small owner files Office keeps beside an open document, not
    // documents themselves.
    if (name.find('.') == name.npos || name.starts_with("~$")) return com::ProjectType::None;
    return ProjectTypeOf(sys::FromNativePath(name));
}

// A .cls is also a TeX class: one that begins as TeX's do is no module.
bool LooksLikeTeX(const std::vector<com::Text> &lines) {
    // The first line that is not blank decides; a file with blank lines only is not TeX.
    for (const com::Text &l : lines) {
        const size_t p = l.find_first_not_of(u" \t");
        if (p == com::Text::npos) continue;
        return l[p] == u'\\' || l[p] == u'%';
    }
    return false;
}

// Throws com::Error when the file cannot be read; the callers catch it and keep it with the file.
std::vector<com::Text> ReadModuleFile(const std::string &path) {
    std::vector<com::Text> lines =
        sys::ReadTextLines(sys::FromNativePath(path), kSource, kMaxModuleBytes);
    if (lines.size() == 1 && lines[0].empty()) lines.clear(); // an empty file has no line
    return lines;
}

} // namespace

// The key under which files are stored and looked up. Links are resolved as far as the path
// exists, so a deleted file still gets a usable key; if that fails, the path is only tidied as
// text.
std::string CanonicalPath(std::string_view nativePath) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(nativePath), ec);
    if (ec) p = fs::path(nativePath).lexically_normal();
    return p.string();
}

// What Walk collects, sorted by how Load must treat it, as paths not yet made canonical.
struct Workspace::Found {
    std::vector<std::string> groups, projects, workbooks, modules;
};

Workspace::Workspace(com::MessageService &messages, WorkspaceLimits limits)
    : messages_(messages), limits_(limits) {}

bool Workspace::IsModuleFileName(std::string_view nativePath) {
    static const std::set<std::string, std::less<>> kEndings{"bas", "cls", "frm",
                                                             "ctl", "pag", "dob"};
    return kEndings.count(Ending(nativePath)) > 0;
}

// Open documents, the root and the generation are left alone; Load deals with those itself.
void Workspace::Clear() {
    projects_.clear();
    files_.clear();
    byPath_.clear();
    problems_.clear();
    loose_.reset();
    entries_ = 0;
}

// Goes through one folder and then its subfolders, adding to `found`. A folder that cannot be
// opened is reported as a problem, and the rest of the walk goes on.
void Workspace::Walk(const std::string &folder, unsigned depth, Found &found) {
    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec) {
        problems_.push_back({folder, com::StdError(com::err::kPathNotFound, kSource)});
        return;
    }
    std::vector<std::string> folders;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        // Counts files and folders over the whole walk, not per folder. Once past the limit, every
        // folder still waiting stops at its first entry, and Load sees from the count that the
        // reading was partial.
        if (++entries_ > limits_.maxEntries) return;
        const fs::directory_entry &e = *it;
        const std::string path = e.path().string();
        const std::string_view name = NameOf(path);
        std::error_code sec;
        if (e.is_symlink(sec)) {
            // A linked folder is not entered (no loops); a linked file is read.
            if (!fs::is_regular_file(e.path(), sec)) continue;
        } else if (e.is_directory(sec)) {
            if (!name.starts_with(".") && name != "node_modules") folders.push_back(path);
            continue;
        }
        if (!e.is_regular_file(sec)) continue;
        switch (ProjectFileType(path)) {
        case com::ProjectType::VbGroup:
            found.groups.push_back(path);
            break;
        case com::ProjectType::VbProject:
            found.projects.push_back(path);
            break;
        case com::ProjectType::None:
            if (IsModuleFileName(path)) found.modules.push_back(path);
            break;
        default:
            found.workbooks.push_back(path);
            break;
        }
    }
    // A `maxDepth` of 0 reads the root folder alone.
    if (depth >= limits_.maxDepth) return;
    // Directory order is unspecified; sorting makes subfolders come in the same order each time.
    std::sort(folders.begin(), folders.end());
    for (const std::string &f : folders)
        Walk(f, depth + 1, found);
}

// Gives the file's existing id or makes a new one, so projects naming the same file share one
// entry. The path must already be canonical. The new id is the size before the append, that is,
// the entry's position.
FileId Workspace::FileFor(const std::string &canonical) {
    if (auto it = byPath_.find(canonical); it != byPath_.end()) return it->second;
    const FileId f = static_cast<FileId>(files_.size());
    WorkspaceFile &file = files_.emplace_back();
    file.path = canonical;
    file.type = ModuleTypeOf(canonical);
    byPath_.emplace(canonical, f);
    return f;
}

// Opens one group, project or workbook and appends a project for each index built from it.
// Failures end up in `problems_` and do not stop Load. When `members` is given, it receives the
// canonical paths of the files the opened one lists.
void Workspace::AddProjects(const std::string &file, bool allComponents,
                            std::vector<std::string> *members) {
    try {
        std::optional<OpenedFile> opened =
            OpenFile(sys::FromNativePath(file), allComponents, messages_);
        if (!opened) return;
        const com::ProjectType type = opened->walk.Type();
        for (const CodeWalk::Member &m : opened->walk.Members()) {
            if (members) members->push_back(CanonicalPath(sys::NativePath(m.fileName)));
            if (m.error) problems_.push_back({sys::NativePath(m.fileName), *m.error});
        }
        const bool workbook = type == com::ProjectType::Workbook;
        for (ProjectIndex &pi : BuildIndexes(opened->walk, opened->file)) {
            // The number the project will have once it is appended below; the files' members
            // already refer to it.
            const uint32_t p = static_cast<uint32_t>(projects_.size());
            WorkspaceProject wp{workbook ? ProjectKind::Workbook : ProjectKind::VbProject,
                                pi.file,
                                std::move(pi.index),
                                {}};
            for (const com::Error &e : pi.errors)
                problems_.push_back({sys::NativePath(pi.file), e});
            for (uint32_t m = 0; m < pi.files.size(); ++m) {
                FileId f;
                // The modules of a workbook have no file of their own. Each gets an entry carrying
                // the workbook's path and its module name, and none goes into `byPath_`, so
                // FindFile does not find them.
                if (workbook) {
                    f = static_cast<FileId>(files_.size());
                    WorkspaceFile &w = files_.emplace_back();
                    w.path = CanonicalPath(file);
                    w.module = com::Text(wp.index.ModuleName(m));
                    w.inWorkbook = true;
                } else {
                    f = FileFor(CanonicalPath(sys::NativePath(pi.files[m])));
                }
                files_[f].type = wp.index.ModuleType(m);
                files_[f].members.push_back({p, m});
                // Appended once per module in module order, which keeps `files` parallel to the
                // index.
                wp.files.push_back(f);
            }
            projects_.push_back(std::move(wp));
        }
    } catch (const com::Error &e) {
        problems_.push_back({file, e});
    } catch (const std::bad_alloc &) {
        problems_.push_back({file, com::StdError(com::err::kOutOfMemory, kSource)});
    }
}

// The project is made on first need, so a folder without loose files has none.
uint32_t Workspace::LooseProject() {
    if (!loose_) {
        loose_ = static_cast<uint32_t>(projects_.size());
        projects_.push_back(
            WorkspaceProject{ProjectKind::LooseFiles, {}, xref::Index(xref::Host::VbProject), {}});
    }
    return *loose_;
}

// Adds one file to the loose project, with the lines given or else those on disk. A file that
// already belongs to a project is returned unchanged. Nothing is returned for a TeX class.
std::optional<FileId> Workspace::AddLooseFile(const std::string &canonical,
                                              std::optional<std::vector<com::Text>> lines) {
    const FileId f = FileFor(canonical);
    WorkspaceFile &file = files_[f];
    if (!file.members.empty()) return f;
    if (!lines) {
        try {
            lines = ReadModuleFile(canonical);
            file.error.reset();
        } catch (const com::Error &e) {
            file.error = e;
            // An unreadable file still becomes a module, an empty one, with the error kept on the
            // file.
            lines.emplace();
        }
    }
    if (Ending(canonical) == "cls" && LooksLikeTeX(*lines)) return std::nullopt;
    const uint32_t p = LooseProject();
    // LooseProject may append to `projects_`, so the reference is taken only after it has
    // returned.
    WorkspaceProject &wp = projects_[p];
    xref::ModuleSource src;
    src.name = xref::ModuleNameOf(*lines, sys::FromNativePath(NameOf(canonical)));
    src.type = file.type;
    src.lines = std::move(*lines);
    // The index gives the module's number, and the file is appended to `files` in the same step to
    // match it.
    const uint32_t m = wp.index.AddModule(std::move(src));
    wp.files.push_back(f);
    file.members.push_back({p, m});
    return f;
}

// Reads everything anew. Since the files are numbered again, a FileId from before the call no
// longer holds afterwards.
void Workspace::Load(const std::string &root) {
    // The editor's documents outlive the reading.
    std::vector<std::tuple<std::string, DocumentText, int64_t>> held;
    // The path is what carries a document over to its new FileId, so it must be taken before Clear
    // empties `files_`.
    for (auto &[f, doc] : documents_)
        held.emplace_back(files_[f].path, std::move(doc), files_[f].version);
    documents_.clear();
    Clear();
    ++generation_;
    root_ = CanonicalPath(root);

    Found found;
    Walk(root_, 0, found);
    if (entries_ > limits_.maxEntries)
        problems_.push_back(
            {root_, com::Error(com::err::kOutOfMemory, kSource,
                               u"フォルダの項目が多すぎるため、一部だけを読みました。")});
    std::vector<std::string> members;
    for (const std::string &g : found.groups)
        AddProjects(g, false, &members);
    // Sorted for the binary search below. A project that a group has already opened must not be
    // opened a second time by itself.
    std::sort(members.begin(), members.end());
    for (const std::string &p : found.projects)
        if (!std::binary_search(members.begin(), members.end(), CanonicalPath(p)))
            AddProjects(p, false, nullptr);
    for (const std::string &w : found.workbooks)
        AddProjects(w, true, nullptr);

    // The module files no project names: one project, read at once.
    std::vector<xref::ModuleSource> loose;
    std::vector<FileId> looseFiles;
    for (const std::string &path : found.modules) {
        const std::string canonical = CanonicalPath(path);
        // Already known means that a project names it, or that a link to the same file came
        // earlier in the walk. This is why projects are added before loose files.
        if (auto it = byPath_.find(canonical); it != byPath_.end()) continue;
        std::vector<com::Text> lines;
        std::optional<com::Error> error;
        try {
            lines = ReadModuleFile(canonical);
        } catch (const com::Error &e) {
            error = e;
        }
        // Checked before FileFor, so a TeX class leaves no entry behind.
        if (Ending(canonical) == "cls" && LooksLikeTeX(lines)) continue;
        const FileId f = FileFor(canonical);
        files_[f].error = error;
        xref::ModuleSource src;
        src.name = xref::ModuleNameOf(lines, sys::FromNativePath(NameOf(canonical)));
        src.type = files_[f].type;
        src.lines = std::move(lines);
        loose.push_back(std::move(src));
        looseFiles.push_back(f);
    }
    if (!loose.empty()) {
        const uint32_t p = LooseProject();
        // All loose modules go in with one Build; AddModule is for files that turn up later.
        // Module m is the m-th source, so `looseFiles` in the same order gives both the members
        // and the project's file list.
        projects_[p].index.Build(std::move(loose));
        for (uint32_t m = 0; m < looseFiles.size(); ++m)
            files_[looseFiles[m]].members.push_back({p, m});
        projects_[p].files = std::move(looseFiles);
    }

    // Reopened last, over the text just read from disk. A document whose file is no longer found
    // becomes a loose file.
    for (auto &[path, doc, version] : held) {
        com::Text text = doc.Text();
        OpenDocument(path, std::move(text), version);
    }
}

std::optional<FileId> Workspace::FindFile(std::string_view nativePath) const {
    auto it = byPath_.find(CanonicalPath(nativePath));
    if (it == byPath_.end()) return std::nullopt;
    return it->second;
}

// Modules of one workbook share its path, so the files are searched in turn by path and module
// name. Case does not matter in the module name.
std::optional<FileId> Workspace::FindWorkbookModule(std::string_view workbook,
                                                    com::TextView module) const {
    const std::string path = CanonicalPath(workbook);
    for (FileId f = 0; f < files_.size(); ++f)
        if (files_[f].inWorkbook && files_[f].path == path &&
            com::EqualsNoCase(com::TextView(files_[f].module), module))
            return f;
    return std::nullopt;
}

std::span<const com::Text> Workspace::Lines(FileId f) const {
    const WorkspaceFile &file = files_.at(f);
    // A file removed from its project keeps its entry but has no members, hence no lines.
    if (file.members.empty()) return {};
    // Any member would do, since SetText gives all of them the same lines.
    const ModuleRef r = file.members.front();
    return projects_[r.project].index.Lines(r.module);
}

const DocumentText *Workspace::Document(FileId f) const {
    auto it = documents_.find(f);
    return it == documents_.end() ? nullptr : &it->second;
}

// Each project that reads the file has its own index, and all must get the new text. The last one
// takes the lines by move, the others by copy. A file without members is left as it is.
void Workspace::SetText(FileId f, std::vector<com::Text> lines) {
    const std::vector<ModuleRef> &members = files_[f].members;
    for (size_t k = 0; k < members.size(); ++k) {
        const ModuleRef r = members[k];
        projects_[r.project].index.UpdateModuleText(
            r.module, k + 1 < members.size() ? lines : std::move(lines));
    }
}

// Takes the file out of its projects but keeps its entry, so other FileIds stay valid and the path
// keeps its id if the file comes back.
void Workspace::RemoveFromIndexes(FileId f) {
    std::vector<ModuleRef> members = std::move(files_[f].members);
    files_[f].members.clear();
    for (const ModuleRef r : members) {
        WorkspaceProject &wp = projects_[r.project];
        wp.index.RemoveModule(r.module);
        // Later modules move down by one, and the references to them must follow. After removing
        // module 1 of 4, the files of modules 2 and 3 must say 1 and 2.
        wp.files.erase(wp.files.begin() + r.module);
        for (uint32_t m = r.module; m < wp.files.size(); ++m)
            for (ModuleRef &other : files_[wp.files[m]].members)
                if (other.project == r.project) other.module = m;
    }
}

// Makes the editor's text the one that counts. A module file no project has yet becomes a loose
// file; any other path gives nothing.
std::optional<FileId> Workspace::OpenDocument(std::string_view nativePath, com::Text text,
                                              int64_t version) {
    const std::string canonical = CanonicalPath(nativePath);
    DocumentText doc(std::move(text));
    std::vector<com::Text> lines = doc.ModuleLines();
    std::optional<FileId> f = FindFile(canonical);
    // The entry may exist without members, after its file was deleted or was taken for TeX; such a
    // file is added again.
    if (!f || files_[*f].members.empty()) {
        if (!IsModuleFileName(canonical)) return std::nullopt;
        f = AddLooseFile(canonical, lines);
        if (!f) return std::nullopt;
    }
    WorkspaceFile &file = files_[*f];
    file.open = true;
    file.version = version;
    const std::span<const com::Text> now = Lines(*f);
    // Opening a file usually brings the text already indexed, and then the update is spared.
    if (!std::equal(now.begin(), now.end(), lines.begin(), lines.end()))
        SetText(*f, std::move(lines));
    documents_[*f] = std::move(doc);
    return f;
}

// Does nothing for a file that is not open.
void Workspace::ChangeDocument(FileId f, const std::vector<TextChange> &changes, int64_t version,
                               PositionEncoding encoding) {
    auto it = documents_.find(f);
    if (it == documents_.end()) return;
    DocumentText &doc = it->second;
    for (const TextChange &c : changes) {
        if (c.range) {
            // Each change's range is in the text the changes before it left.
            TextRange r = *c.range;
            // Columns arrive in the editor's units and Replace is given UTF-16 ones. In UTF-8,
            // column 3 after "a" and U+00E9 becomes offset 2.
            for (TextPos *p : {&r.start, &r.end})
                p->col = static_cast<uint32_t>(OffsetOf(doc.Line(p->line), p->col, encoding));
            doc.Replace(r, c.text);
        } else
            doc = DocumentText(c.text);
    }
    files_[f].version = version;
    // The index is brought up to date once, after the last change, not after each.
    SetText(f, doc.ModuleLines());
}

void Workspace::CloseDocument(FileId f) {
    if (documents_.erase(f) == 0) return;
    WorkspaceFile &file = files_[f];
    // Must come before the call below, which returns at once for a file still marked open.
    file.open = false;
    // What the editor did not save is gone: the file's own text holds again.
    FileChangedOnDisk(file.path, fs::exists(file.path) ? DiskChange::Changed : DiskChange::Deleted);
}

// Follows a change on disk. A changed project file can alter which modules belong where, so it
// leads to a full Load; a module file is handled alone.
void Workspace::FileChangedOnDisk(std::string_view nativePath, DiskChange change) {
    const std::string canonical = CanonicalPath(nativePath);
    const std::string_view rootView(root_);
    // The slash check keeps neighbours out: with the root "/a/b", the path "/a/bc/x.bas" begins
    // the same but lies outside. The root itself does not count as inside.
    const bool inside = canonical.size() > rootView.size() && canonical.starts_with(rootView) &&
                        canonical[rootView.size()] == '/';
    if (ProjectFileType(canonical) != com::ProjectType::None) {
        if (inside || FindFile(canonical)) Load(root_);
        return;
    }
    if (!IsModuleFileName(canonical)) return;
    std::optional<FileId> f = FindFile(canonical);
    if (f && files_[*f].open) return; // the editor's text holds
    if (change == DiskChange::Deleted) {
        if (!f) return;
        // A loose file goes; one a project names stays there without text, as a missing file.
        const bool loose =
            !files_[*f].members.empty() &&
            projects_[files_[*f].members.front().project].kind == ProjectKind::LooseFiles;
        if (loose) {
            RemoveFromIndexes(*f);
        } else {
            files_[*f].error = com::StdError(com::err::kFileNotFound, kSource);
            SetText(*f, {});
        }
        return;
    }
    // A file in no project is taken up only inside the root, where Load would have found it too.
    if (!f || files_[*f].members.empty()) {
        if (inside) AddLooseFile(canonical, std::nullopt);
        return;
    }
    std::vector<com::Text> lines;
    try {
        lines = ReadModuleFile(canonical);
        files_[*f].error.reset();
    } catch (const com::Error &e) {
        files_[*f].error = e;
    }
    // If reading failed, `lines` is empty, so the old text is dropped and the error kept.
    // Unchanged text causes no update.
    const std::span<const com::Text> now = Lines(*f);
    if (!std::equal(now.begin(), now.end(), lines.begin(), lines.end()))
        SetText(*f, std::move(lines));
}

} // namespace qm::client
