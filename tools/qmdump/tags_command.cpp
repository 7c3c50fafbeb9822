#include "tools/qmdump/tags_command.h"

#include <cstdio>
#include <new>
#include <optional>
#include <set>
#include <utility>

#include "platform/system/codepage.h"
#include "platform/system/encoded_lines.h"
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

// A record as its tag needs it: its head line alone, only that line decoded where
// the record hands out its file's bytes, and the line that of the head.
TagProcedure TagOf(const client::ProcRecord &r) {
    int32_t index = 0;
    com::Text head;
    const com::Ref<com::Object> bytes = r.TextBytes();
    if (const sys::EncodedLines *lines = client::ProcRecord::AsLines(bytes))
        head = HeadLineOfLines(lines->Bytes(), lines->CodePage(), index);
    else
        head = com::Text(HeadLine(r.Text(), index));
    return {r.name, r.kind, std::move(head), r.line + index};
}

// Records handed on from the engine's cut are made tags a batch at a time.
constexpr size_t kTagBatch = 4096;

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

// One code's procedures for the tags file. The module is named by its sheet in
// a workbook and by its file's title without the ending in a VB project; its
// file relative to the tags file's folder, or its export's when it was exported.
// A module named again under the same name has the same tags: nothing, then.
// The records are streamed from the engine's cut where it offers that, so that
// neither holds them (a module past the bound the engine holds is tagged too);
// only a module whose tags point into its export is held until it is placed.
void ReadTags(const client::CodeWalk &walk, int32_t position, const TagsRequest &request,
              std::set<std::pair<std::string, com::Text>> &tagged, TagsFile &file,
              std::vector<LeftOutTag> &leftOut, Output &out) {
    TagModule m;
    com::Text which = CodeLabel(position);
    const client::ExportedModule *exported = nullptr;
    if (request.exported)
        for (const client::ExportedModule &e : *request.exported)
            if (e.position == position && !e.error) exported = &e;
    try {
        const client::CodeInfo code = walk.Code(position);
        if (walk.Type() == com::ProjectType::Workbook) {
            m.module = code.name;
        } else {
            m.module = sys::TitleWithoutEnding(code.fileTitle);
        }
        which = walk.ListName(code);
        m.file = RelativeName(code.fileName, request.folder);
        if (!tagged.emplace(m.file, m.module).second) return;
        const size_t lines = file.Count(), left = leftOut.size();
        const std::optional<client::CodeRecords> streamed =
            walk.Stream(position, [&](const client::ProcRecord &r) {
                m.procedures.push_back(TagOf(r));
                if (!exported && m.procedures.size() >= kTagBatch) {
                    file.Add(m, &leftOut);
                    m.procedures.clear();
                }
            });
        if (streamed) {
            // A module whose cut fails has no tags, as for a reader of the held records.
            if (streamed->error) {
                m.procedures.clear();
                file.DropFrom(lines);
                leftOut.erase(leftOut.begin() + static_cast<std::ptrdiff_t>(left), leftOut.end());
                throw *streamed->error;
            }
        } else {
            client::CodeRecords read = walk.Records(position, client::RecordParts::All);
            for (const client::ProcRecord &r : read.procedures)
                m.procedures.push_back(TagOf(r));
            if (read.error) throw *read.error;
        }
    } catch (const com::Error &e) {
        out.Error(which, ErrorLine(e));
    } catch (const std::bad_alloc &) {
        m.procedures.clear();
        out.Error(which, ErrorLine(OutOfMemory()));
    }
    walk.Release(position);
    if (exported) PointAtExport(m, exported->path, request.folder, request.ansi);
    file.Add(m, &leftOut);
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
    TagsFile tags;
    std::vector<LeftOutTag> leftOut;
    const int32_t count = opened.walk.CodesCount();
    std::set<std::pair<std::string, com::Text>> tagged;
    for (int32_t i = 1; i <= count; ++i)
        ReadTags(opened.walk, i, request, tagged, tags, leftOut, out);
    // A name an editor cannot look up is said, not dropped in silence.
    for (const LeftOutTag &t : leftOut)
        out.Error(com::FromUtf8(t.file),
                  "the procedure at line " + std::to_string(t.line) + " has no name: no tag");
    if (!request.file.empty())
        return WriteTagsFile(tags.Take(), opened, request, out) ? kExitOk : kExitProjectError;
    tags.Write([&out](std::string_view piece) { out.Put(piece); });
    return kExitOk;
}

} // namespace qm::qmdump
