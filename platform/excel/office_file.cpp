#include "platform/excel/office_file.h"

#include "platform/com/fold.h"
#include "platform/excel/biff_globals.h"
#include "platform/excel/package.h"
#include "platform/excel/package_library.h"
#include "platform/excel/ppt_vba.h"
#include "platform/excel/read_error.h"
#include "platform/excel/xls_layout.h"
#include "platform/system/lines.h"

namespace qm::xls {
namespace {

namespace L = layout;

// How much of a workbook's stream is read first for its globals: those of real
// workbooks are a few kilobytes, where the stream holds every sheet's cells.
constexpr size_t kGlobalsHeadBytes = 64 * 1024;

// Whether `storage` holds the VBA storage; `where` names it when its VBA is a stream.
bool HoldsProject(const Storage &storage, std::string_view where) {
    if (!storage.Has(L::kVbaStorage)) return false;
    if (storage.HasStream(L::kVbaStorage)) Corrupt({com::FaultKind::VbaIsStream, {where}});
    return true;
}

// Whether the PROJECT stream at the root names Outlook's document module. The line is ASCII
// in every code page, and compared without regard to case as the editor writes it.
bool HasOutlookDocument(const Storage &root) {
    const std::optional<std::string> project = root.ReadStream(L::kProjectStream);
    if (!project) return false;
    for (std::string_view line : sys::SplitLines(*project))
        if (com::StartsWithLower(line, L::kOutlookDocumentLine)) return true;
    return false;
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

com::OfficeHost ReadableHostOfCompoundFile(const Storage &root) {
    com::OfficeHost host = HostOfCompoundFile(root);
    switch (host) {
    case com::OfficeHost::Visio:
        Fail(ReadFault::UnsupportedFormat, com::FaultKind::VisioNotSupported);
    case com::OfficeHost::None:
        // Office 2007 and later keep a package encrypted by password in a compound file.
        if (root.Has(L::kEncryptionInfoStream) && root.Has(L::kEncryptedPackageStream))
            FailNeedsPassword();
        // Another host's file that keeps its project in a storage of its own.
        if (!FindProjectStorage(root, {}))
            Fail(ReadFault::NoWorkbookStream, com::FaultKind::NoWorkbookStream);
        host = com::OfficeHost::VbaProjectFile;
        break;
    default:
        break;
    }
    if (host == com::OfficeHost::VbaProjectFile && HasOutlookDocument(root))
        host = com::OfficeHost::Outlook;
    return host;
}

com::OfficeHost HostNamedBy(com::OfficeHost host, std::string_view fileName) {
    if (host != com::OfficeHost::VbaProjectFile) return host;
    const std::string_view ending = L::kOutlookProjectEnding;
    if (fileName.size() > ending.size() &&
        com::EqualsNoCase(fileName.substr(fileName.size() - ending.size()), ending))
        return com::OfficeHost::Outlook;
    return host;
}

void RefuseContainer(OfficeContainer container) {
    switch (container) {
    case OfficeContainer::AccessDatabase:
        Fail(ReadFault::UnsupportedFormat, com::FaultKind::AccessNotSupported);
    case OfficeContainer::None:
        Fail(ReadFault::NotCompoundFile, com::FaultKind::NotOfficeFile);
    case OfficeContainer::CompoundFile:
    case OfficeContainer::Package:
        break;
    }
}

BiffGlobals ReadWorkbookGlobals(const Storage &root) {
    // Excel 97 can also write a "Book" beside "Workbook" for Excel 5 readers; the BIFF8
    // stream is the one that holds the workbook as Excel 97 sees it.
    const char *name = root.HasStream(L::kBiff8Stream) ? L::kBiff8Stream : L::kBiff5Stream;
    std::string scratch;
    const std::optional<std::string_view> head = root.StreamBytes(name, scratch, kGlobalsHeadBytes);
    if (!head) Fail(ReadFault::NoWorkbookStream, com::FaultKind::NoWorkbookStream);
    try {
        return ReadBiffGlobals(*head);
    } catch (const ReadError &) {
        // The globals go on past the head, or the head reads as damaged: the whole stream
        // says which, as a read of it always did.
        if (head->size() < kGlobalsHeadBytes) throw;
    }
    return ReadBiffGlobals(*root.StreamBytes(name, scratch));
}

OfficeFileFacts InspectOfficeFile(std::string_view bytes) {
    OfficeFileFacts facts;
    facts.container = ContainerOf(bytes);
    RefuseContainer(facts.container);
    if (facts.container == OfficeContainer::Package) {
        const PackageVba read = ReadPackageVbaPart(bytes, true);
        facts.host = read.host;
        facts.hasVbaProject = read.found;
        return facts;
    }
    const Storage root = OpenCompoundFile(bytes);
    facts.host = ReadableHostOfCompoundFile(root);
    switch (facts.host) {
    case com::OfficeHost::Excel: {
        facts.globals = std::make_shared<const BiffGlobals>(ReadWorkbookGlobals(root));
        const BiffGlobals &globals = *facts.globals;
        for (const BoundSheet &s : globals.sheets) {
            if (s.sheetType == L::kSheetTypeMacro) ++facts.xlmMacroSheets;
            // Excel 5.0/95 keeps its modules as sheets of their own.
            if (s.sheetType == L::kSheetTypeModule && globals.version != BiffVersion::Biff8)
                facts.hasVbaProject = true;
        }
        if (globals.version == BiffVersion::Biff8)
            facts.hasVbaProject = FindProjectStorage(root, {L::kVbaProjectStorage}).has_value();
        break;
    }
    case com::OfficeHost::PowerPoint:
        facts.hasVbaProject = ReadPowerPointVbaProject(root, true).has_value();
        break;
    default:
        facts.hasVbaProject = FindProjectStorage(root, {L::kWordMacrosStorage}).has_value();
        break;
    }
    return facts;
}

} // namespace qm::xls
