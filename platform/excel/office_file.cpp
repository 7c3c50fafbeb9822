#include "platform/excel/office_file.h"

#include "platform/excel/package.h"
#include "platform/excel/package_library.h"
#include "platform/excel/read_error.h"
#include "platform/excel/xls_layout.h"

namespace qm::xls {
namespace {

namespace L = layout;

// Whether `storage` holds the VBA storage; `where` names it when its VBA is a stream.
bool HoldsProject(const Storage &storage, std::string_view where) {
    if (!storage.Has(L::kVbaStorage)) return false;
    if (storage.HasStream(L::kVbaStorage)) Corrupt({com::FaultKind::VbaIsStream, {where}});
    return true;
}

} // namespace

OfficeContainer ContainerOf(std::string_view head) {
    if (head.starts_with(L::kCompoundFileSignature)) return OfficeContainer::CompoundFile;
    if (IsZipPackage(head)) return OfficeContainer::Package;
    if (head.size() >= L::kJetSignatureAt + L::kJetSignature.size()) {
        const std::string_view name = head.substr(L::kJetSignatureAt, L::kJetSignature.size());
        if (name == L::kJetSignature || name == L::kAceSignature)
            return OfficeContainer::AccessDatabase;
    }
    return OfficeContainer::None;
}

com::OfficeHost HostOfCompoundFile(const Storage &root) {
    if (root.HasStream(L::kBiff8Stream) || root.HasStream(L::kBiff5Stream))
        return com::OfficeHost::Excel;
    if (root.HasStream(L::kWordDocumentStream)) return com::OfficeHost::Word;
    if (root.HasStream(L::kPowerPointDocumentStream)) return com::OfficeHost::PowerPoint;
    if (root.HasStream(L::kVisioDocumentStream)) return com::OfficeHost::Visio;
    if (root.Has(L::kVbaStorage)) return com::OfficeHost::VbaProjectFile;
    return com::OfficeHost::None;
}

std::optional<Storage> FindProjectStorage(const Storage &root,
                                          std::initializer_list<const char *> preferred) {
    for (const char *name : preferred)
        if (std::optional<Storage> s = root.ChildStorage(name); s && HoldsProject(*s, name))
            return s;
    if (HoldsProject(root, "/")) return root;
    for (const std::string &name : root.ChildStorageNames())
        if (std::optional<Storage> s = root.ChildStorage(name); s && HoldsProject(*s, name))
            return s;
    return std::nullopt;
}

OfficeKind DetectOfficeKind(std::string_view bytes) {
    OfficeKind kind{ContainerOf(bytes), com::OfficeHost::None};
    switch (kind.container) {
    case OfficeContainer::CompoundFile:
        kind.host = HostOfCompoundFile(OpenCompoundFile(bytes));
        break;
    case OfficeContainer::Package:
        kind.host = ReadPackageVbaPart(bytes, true).host;
        break;
    case OfficeContainer::AccessDatabase:
        kind.host = com::OfficeHost::Access;
        break;
    case OfficeContainer::None:
        break;
    }
    return kind;
}

} // namespace qm::xls
