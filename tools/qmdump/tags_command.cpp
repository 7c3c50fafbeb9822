#include "tools/qmdump/tags_command.h"

#include <cstdio>
#include <new>
#include <optional>
#include <set>
#include <utility>

#include "platform/system/codepage.h"
#include "platform/system/file_read.h"
#include "platform/system/file_write.h"
#include "platform/system/lines.h"
#include "platform/system/native_path.h"
#include "platform/system/path_title.h"
#include "tools/qmdump/ctags.h"
#include "tools/qmdump/terminal_text.h"

namespace qm::qmdump {
namespace {

std::string RelativeName(const com::Text &path, const std::filesystem::path &folder) {
    const std::filesystem::path file = sys::NativePath(path);
    const std::filesystem::path rel = file.lexically_relative(folder);
    return com::ToUtf8(sys::FromNativePath((rel.empty() ? file : rel).string()));
}

// One code's procedures for the tags file. The module is named by its sheet in
// a workbook and by its file's title without the ending in a VB project; its
// file relative to the tags file's folder.
// A module named again under the same name has the same tags: nothing, then.
// A procedure's text is kept as far as its head line, all a tag asks of it.
std::optional<TagModule> ReadTags(const client::CodeWalk &walk, int32_t position,
                                  const std::filesystem::path &tagsFolder,
                                  std::set<std::pair<std::string, com::Text>> &tagged,
                                  Output &out) {
    TagModule m;
    com::Text which = CodeLabel(position);
    try {
        const client::CodeInfo code = walk.Code(position);
        if (walk.Type() == com::ProjectType::Workbook) {
            m.module = code.name;
        } else {
            m.module = sys::TitleWithoutEnding(code.fileTitle);
        }
        which = walk.ListName(code);
        m.file = RelativeName(code.fileName, tagsFolder);
        if (!tagged.emplace(m.file, m.module).second) return std::nullopt;
        client::CodeRecords read = walk.Records(position, client::RecordParts::All);
        for (const client::ProcRecord &r : read.procedures) {
            com::Text text = r.Text();
            int32_t index = 0;
            const com::TextView head = HeadLine(text, index);
            if (!head.empty())
                text.resize(static_cast<size_t>(head.data() - text.data()) + head.size());
            m.procedures.push_back({r.name, r.kind, std::move(text), r.line});
        }
        if (read.error) throw *read.error;
    } catch (const com::Error &e) {
        out.Error(which, ErrorLine(e));
    } catch (const std::bad_alloc &) {
        m.procedures.clear();
        out.Error(which, ErrorLine(OutOfMemory()));
    }
    walk.Release(position);
    return m;
}

// The tags of a module point into its export instead, at the export's own lines.
void PointAtExport(TagModule &m, const com::Text &path, const std::filesystem::path &tagsFolder,
                   bool ansi) {
    m.file = RelativeName(path, tagsFolder);
    try {
        std::string bytes = sys::ReadFileBytes(path, u"qmdump");
        if (!ansi && bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
        std::vector<com::Text> lines;
        for (std::string_view l : sys::SplitLines(bytes))
            lines.push_back(ansi ? sys::DecodeAnsi(l) : com::FromUtf8(l));
        PlaceInCopy(m, lines);
    } catch (const com::Error &) {
        // Unreadable just after it was written: the lines stay the module's.
    }
}

// Never over a file the project was read from; DIR/tags also as the export
// writes its modules.
bool WriteTagsFile(const std::string &bytes, const OpenedProject &opened,
                   const TagsRequest &request, Output &out) {
    constexpr com::TextView kSource = u"qmdump";
    const com::Text path = sys::FromNativePath(request.file.string());
    try {
        const std::set<sys::FileIdentity> inputs = client::InputIdentities(opened.walk);
        if (request.besideExport) {
            sys::FolderWriter writer(sys::FromNativePath(request.file.parent_path().string()),
                                     kSource);
            writer.Protect(inputs);
            writer.Write(sys::FromNativePath(request.file.filename().string()), bytes,
                         request.force ? sys::FolderWriter::Existing::Replaced
                                       : sys::FolderWriter::Existing::Kept,
                         kSource);
            writer.Flush();
            return true;
        }
        if (const std::optional<sys::FileIdentity> id = sys::IdentityOf(path);
            id && inputs.contains(*id))
            com::Raise(com::err::kPathFileAccess, com::Text(kSource),
                       com::Fault(com::FaultKind::ReadByTheProject, {path}));
        sys::WriteFileBytes(path, bytes, kSource);
        return true;
    } catch (const com::Error &e) {
        out.Error(path, ErrorLine(e));
        return false;
    }
}

} // namespace

int WriteTags(const OpenedProject &opened, const TagsRequest &request, Output &out) {
    std::vector<TagModule> tags;
    const int32_t count = opened.walk.CodesCount();
    std::set<std::pair<std::string, com::Text>> tagged;
    for (int32_t i = 1; i <= count; ++i) {
        std::optional<TagModule> m = ReadTags(opened.walk, i, request.folder, tagged, out);
        if (!m) continue;
        tags.push_back(std::move(*m));
        if (request.exported)
            for (const client::ExportedModule &e : *request.exported)
                if (e.position == i && !e.error)
                    PointAtExport(tags.back(), e.path, request.folder, request.ansi);
    }
    std::vector<LeftOutTag> leftOut;
    const std::string file = CtagsFile(tags, &leftOut);
    // A name an editor cannot look up is said, not dropped in silence.
    for (const LeftOutTag &t : leftOut)
        out.Error(com::FromUtf8(t.module->file),
                  "the procedure at line " + std::to_string(t.line) + " has no name: no tag");
    if (!request.file.empty())
        return WriteTagsFile(file, opened, request, out) ? kExitOk : kExitProjectError;
    out.Put(file);
    return kExitOk;
}

} // namespace qm::qmdump
