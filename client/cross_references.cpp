#include "client/cross_references.h"

#include <new>

#include "engine_common/xref/tokens.h"
#include "platform/system/lines.h"

namespace qm::client {

std::vector<com::Text> ModuleLines(const CodeInfo &code) {
    std::vector<com::Text> lines = sys::ReadTextLines(code.fileName, u"Quillmap!CrossReferences");
    if (lines.size() == 1 && lines[0].empty()) lines.clear(); // an empty file has no line
    return lines;
}

ProjectIndex BuildIndex(const CodeWalk &walk, const com::Text &projectFile,
                        const std::function<bool()> &cancel) {
    ProjectIndex out{projectFile, xref::Index(xref::HostOf(walk.Type())), {}, {}, {}};
    std::vector<xref::ModuleSource> modules;
    const int32_t n = walk.CodesCount();
    for (int32_t i = 1; i <= n; ++i) {
        if (cancel && cancel()) break;
        try {
            const CodeInfo code = walk.Code(i);
            xref::ModuleSource m;
            m.lines = ModuleLines(code);
            // A workbook's module is named by its sheet; a VB module by its VB_Name.
            m.name = walk.Type() == com::ProjectType::Workbook
                         ? code.name
                         : xref::ModuleNameOf(m.lines, code.fileTitle);
            m.type = code.component.value_or(com::ComponentType::Standard);
            modules.push_back(std::move(m));
            out.codes.push_back(i);
            out.files.push_back(code.fileName);
        } catch (const com::Error &e) {
            out.errors.push_back(e);
        } catch (const std::bad_alloc &) {
            out.errors.push_back(
                com::StdError(com::err::kOutOfMemory, u"Quillmap!CrossReferences"));
        }
    }
    out.index.Build(std::move(modules));
    return out;
}

std::vector<ProjectIndex> BuildIndexes(const CodeWalk &walk, const com::Text &file,
                                       const std::function<bool()> &cancel) {
    std::vector<ProjectIndex> out;
    if (walk.Type() != com::ProjectType::VbGroup) {
        out.push_back(BuildIndex(walk, file, cancel));
        return out;
    }
    for (const CodeWalk::Member &m : walk.Members()) {
        if (m.error) continue;
        out.push_back(BuildIndex(m.Walk(), m.fileName, cancel));
    }
    return out;
}

} // namespace qm::client
