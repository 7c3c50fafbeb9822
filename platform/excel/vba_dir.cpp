#include "platform/excel/vba_dir.h"

#include "platform/excel/byte_reader.h"
#include "platform/excel/read_error.h"
#include "platform/excel/xls_layout.h"

namespace qm::xls {
namespace {

namespace D = layout::dir;
// REFERENCECONTROL (0x002F) may hold a second REFERENCENAME, its "extended" name, right after its
// twiddled part: it names the same reference again.
constexpr uint16_t kReferenceControl = 0x002F;

struct ModuleBuilder {
    DirModule module;
    bool hasStreamName = false, hasOffset = false, hasType = false;
};

void Finish(ModuleBuilder &b, std::vector<DirModule> &out) {
    if (!b.hasType) Corrupt(com::FaultKind::DirNoModuleKind);
    if (b.module.procedural && (!b.hasStreamName || !b.hasOffset))
        Corrupt(com::FaultKind::DirNoStreamNameOrOffset);
    out.push_back(std::move(b.module));
}

} // namespace

VbaDir ParseVbaDir(std::string_view dir) {
    VbaDir result;
    ByteReader r(dir, com::FaultKind::DirStream);
    bool haveCodePage = false, inModules = false;
    uint32_t declaredModules = 0;
    std::optional<ModuleBuilder> open;

    // A generic walk (Id, Size, data) with only the PROJECTVERSION exception reaches
    // the terminator in every project Excel wrote that we have seen; the Unicode
    // halves of paired records are records of their own. Each record takes at
    // least its 6-byte header, so the walk ends with the data.
    uint16_t previous = 0;
    for (;;) {
        if (r.atEnd()) Corrupt(com::FaultKind::DirNoEnd);
        const uint16_t id = r.U16();
        const uint16_t before = previous;
        previous = id;
        uint32_t size = r.U32();
        // Real files (and the format) give PROJECTVERSION a size field of 4 with 6 bytes after it.
        if (id == D::kProjectVersion) size = layout::dir::kProjectVersionDataSize;
        const std::string_view data = r.Take(size);

        if (id == D::kTerminator) break;
        if (!inModules) {
            if (id == D::kProjectCodePage) {
                if (data.size() < 2) Corrupt(com::FaultKind::DirBadCodePage);
                result.codePage = LoadU16(reinterpret_cast<const unsigned char *>(data.data()));
                haveCodePage = true;
            } else if (id == D::kProjectName) {
                result.projectName = std::string(data);
            } else if (id == D::kReferenceName && before != kReferenceControl) {
                result.references.push_back({std::string(data), std::nullopt});
            } else if (id == D::kReferenceNameUnicode && before == D::kReferenceName &&
                       !result.references.empty() && !result.references.back().unicodeName) {
                result.references.back().unicodeName = Utf16Le(data);
            } else if (id == D::kProjectModules) {
                if (data.size() < 2) Corrupt(com::FaultKind::DirBadModuleCount);
                declaredModules = LoadU16(reinterpret_cast<const unsigned char *>(data.data()));
                inModules = true;
            }
            continue;
        }

        if (id == D::kModuleName) {
            if (open) Corrupt(com::FaultKind::DirModuleNoEnd);
            if (result.modules.size() >= declaredModules)
                Corrupt(com::FaultKind::DirTooManyModules);
            open.emplace();
            open->module.name = std::string(data);
            continue;
        }
        if (!open) continue; // PROJECTCOOKIE and anything else between modules
        switch (id) {
        case D::kModuleNameUnicode:
            open->module.unicodeName = Utf16Le(data);
            break;
        case D::kModuleStreamName:
            open->module.streamName = std::string(data);
            open->hasStreamName = true;
            break;
        case D::kModuleStreamNameUnicode:
            open->module.unicodeStreamName = Utf16Le(data);
            break;
        case D::kModuleOffset:
            if (data.size() < 4) Corrupt(com::FaultKind::DirBadModuleOffset);
            open->module.textOffset = LoadU32(reinterpret_cast<const unsigned char *>(data.data()));
            open->hasOffset = true;
            break;
        case D::kModuleTypeProcedural:
        case D::kModuleTypeOther:
            open->module.procedural = id == D::kModuleTypeProcedural;
            open->hasType = true;
            break;
        case D::kModuleTerminator:
            Finish(*open, result.modules);
            open.reset();
            break;
        default:
            break;
        }
    }
    if (open) Corrupt(com::FaultKind::DirModuleNoEnd);
    if (!haveCodePage) Corrupt(com::FaultKind::DirNoCodePage);
    if (!inModules || result.modules.size() != declaredModules)
        Corrupt(com::FaultKind::DirModuleCountMismatch);
    return result;
}

} // namespace qm::xls
