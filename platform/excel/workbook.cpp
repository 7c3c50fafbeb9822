#include "platform/excel/workbook.h"

#include <algorithm>

#include "platform/com/fold.h"
#include "platform/excel/biff_globals.h"
#include "platform/excel/compound_file.h"
#include "platform/excel/ovba_decompress.h"
#include "platform/excel/package.h"
#include "platform/excel/package_library.h"
#include "platform/excel/read_error.h"
#include "platform/excel/vba_dir.h"
#include "platform/excel/xls_layout.h"
#include "platform/system/codepage.h"
#include "platform/system/lines.h"

namespace qm::xls {
namespace {

namespace L = layout;

void NeedKnownCodePage(int codePage) {
    if (!sys::CodePageKnown(codePage))
        Fail(ReadFault::UnsupportedFormat,
             {com::FaultKind::CodePageUnsupported, {com::Fault::Arg::Number(codePage)}});
}

SheetVisibility VisibilityOf(uint8_t hsState) {
    switch (hsState) {
    case 0:
        return SheetVisibility::Visible;
    case 1:
        return SheetVisibility::Hidden;
    // 2 is very hidden; 3 is undefined, and a sheet that cannot be shown is the safe reading.
    default:
        return SheetVisibility::VeryHidden;
    }
}

// Excel 5/95 module sheets are the BOUNDSHEETs of type 6, in sheet order.
std::vector<ModuleSheet> Excel5ModuleSheets(const BiffGlobals &g) {
    const int codePage = WindowsCodePageOf(g.codePage);
    NeedKnownCodePage(codePage);
    std::vector<ModuleSheet> modules;
    for (const BoundSheet &s : g.sheets) {
        if (s.sheetType != L::kSheetTypeModule) continue;
        ModuleSheet m;
        m.name = sys::Decode(s.ansiName, codePage);
        m.visibility = VisibilityOf(s.hsState);
        m.form = CodeForm::Excel5Tokenized;
        m.codePage = codePage;
        modules.push_back(std::move(m));
    }
    return modules;
}

// One module's source: the container at TextOffset in its stream.
std::string ModuleSource(const Storage &vba, const DirModule &d, int codePage,
                         const com::Text &name, size_t limit) {
    // The directory entry is found by the Unicode stream name: OLE names are UTF-16,
    // and a non-ASCII name in the code page's bytes would not be found.
    const std::u16string streamName =
        d.unicodeStreamName ? *d.unicodeStreamName : sys::Decode(d.streamName, codePage);
    std::optional<std::string> stream = vba.ReadStream(com::ToUtf8(streamName));
    if (!stream) Corrupt({com::FaultKind::ModuleNoStream, {name}});
    // The bytes before TextOffset are a compiled cache; the source follows them.
    if (d.textOffset > stream->size()) Corrupt({com::FaultKind::ModuleSourceOutside, {name}});
    return DecompressContainer(std::string_view(*stream).substr(d.textOffset), limit);
}

// The kinds the PROJECT stream gives its modules ("Class=Name", "BaseClass=Name"
// for a form, "Document=Name/&H..."), by name without regard to ASCII case.
// The dir stream only tells standard modules from the rest.
std::vector<std::pair<com::Text, ComponentKind>> ProjectKinds(const Storage &project,
                                                              int codePage) {
    std::vector<std::pair<com::Text, ComponentKind>> kinds;
    const std::optional<std::string> stream = project.ReadStream(L::kProjectStream);
    if (!stream) return kinds;
    for (std::string_view line : sys::SplitLines(*stream)) {
        if (line.starts_with('[')) break; // the host's sections follow the modules
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, eq);
        std::string_view value = line.substr(eq + 1);
        ComponentKind kind;
        if (key == "Class") {
            kind = ComponentKind::Class;
        } else if (key == "BaseClass") {
            kind = ComponentKind::Form;
        } else if (key == "Document") {
            kind = ComponentKind::Document;
            value = value.substr(0, value.find('/'));
        } else {
            continue;
        }
        kinds.emplace_back(sys::Decode(value, codePage), kind);
    }
    return kinds;
}

ComponentKind KindOf(const std::vector<std::pair<com::Text, ComponentKind>> &kinds,
                     const com::Text &name) {
    for (const auto &[n, kind] : kinds)
        if (com::EqualsNoCase(n, name)) return kind;
    return ComponentKind::Class; // not named there: code without a document or a designer
}

// Every component of the VBA storage under `project`, in the dir stream's order:
// the standard modules into book.modules, the others into book.otherComponents.
void ReadVbaProject(const Storage &project, Workbook &book) {
    std::optional<Storage> vba = project.ChildStorage(L::kVbaStorage);
    if (!vba) Corrupt(com::FaultKind::NoVbaStorage);
    std::optional<std::string> dirStream = vba->ReadStream(L::kDirStream);
    if (!dirStream) Corrupt(com::FaultKind::NoDirStream);

    // The whole dir stream is one compressed container; Excel 2000 and later also
    // write every name in UTF-16 (MODULENAMEUNICODE), Excel 97 only in the code page.
    std::string dirBytes = DecompressContainer(*dirStream);
    size_t budget = kMaxWorkbookSource - std::min(dirBytes.size(), kMaxWorkbookSource);
    const VbaDir dir = ParseVbaDir(dirBytes);
    dirBytes = std::string();
    const int codePage = dir.codePage;
    NeedKnownCodePage(codePage);
    const auto kinds = ProjectKinds(project, codePage);

    for (size_t i = 0; i < dir.modules.size(); ++i) {
        const DirModule &d = dir.modules[i];
        ModuleSheet m;
        m.name = d.unicodeName ? *d.unicodeName : sys::Decode(d.name, codePage);
        m.codePage = codePage;
        m.order = i;
        m.kind = d.procedural ? ComponentKind::Standard : KindOf(kinds, m.name);
        const size_t limit = std::min(kMaxModuleSource, budget);
        try {
            m.source = ModuleSource(*vba, d, codePage, m.name, limit);
        } catch (const ReadError &e) {
            // Past the workbook's bound nothing of it is read: several modules
            // pointing into one stream must not add up to gigabytes.
            if (e.fault() == ReadFault::TooLarge && limit < kMaxModuleSource)
                Fail(ReadFault::TooLarge,
                     {com::FaultKind::SourceTotalTooLarge,
                      {com::Fault::Arg::Number(static_cast<long long>(kMaxWorkbookSource >> 20))}});
            // Any other damage of the module's own stream is that module's fault alone.
            m.fault = com::Fault(com::FaultKind::ModuleUnreadable, {m.name, e.detail()});
        }
        budget -= m.source.size();
        (d.procedural ? book.modules : book.otherComponents).push_back(std::move(m));
    }
}

Workbook ReadPackage(std::string_view fileBytes) {
    Workbook book;
    book.package = true;
    const std::optional<std::string> part = ReadPackageVbaPart(fileBytes);
    if (!part) return book;
    // The part is a compound file of its own, with the VBA storage at its root.
    if (!part->starts_with(L::kCompoundFileSignature)) Corrupt(com::FaultKind::VbaPartNotCompound);
    std::optional<Storage> project;
    try {
        project.emplace(OpenCompoundFile(*part));
    } catch (const ReadError &e) {
        Fail(e.fault(), {com::FaultKind::InVbaPart, {e.detail()}});
    }
    book.hasVbaProject = true;
    ReadVbaProject(*project, book);
    return book;
}

} // namespace

Workbook ReadWorkbook(std::string_view fileBytes) {
    if (IsZipPackage(fileBytes)) return ReadPackage(fileBytes);
    if (!fileBytes.starts_with(L::kCompoundFileSignature))
        Fail(ReadFault::NotCompoundFile, com::FaultKind::NotWorkbookFile);
    const Storage root = OpenCompoundFile(fileBytes);
    // Excel 97 can also write a "Book" beside "Workbook" for Excel 5 readers; the
    // BIFF8 stream is the one that holds the workbook as Excel 97 sees it.
    std::optional<std::string> stream = root.ReadStream(L::kBiff8Stream);
    if (!stream) stream = root.ReadStream(L::kBiff5Stream);
    if (!stream) {
        // Office 2007 and later keep a package encrypted by password in a compound file.
        if (root.Has(L::kEncryptionInfoStream) && root.Has(L::kEncryptedPackageStream))
            FailNeedsPassword();
        Fail(ReadFault::NoWorkbookStream, com::FaultKind::NoWorkbookStream);
    }

    const BiffGlobals globals = ReadBiffGlobals(*stream);
    Workbook book;
    book.biff8 = globals.version == BiffVersion::Biff8;
    book.protectStructure = globals.protectStructure;
    book.protectWindows = globals.protectWindows;
    book.encrypted = globals.encrypted;
    if (!book.biff8) {
        book.modules = Excel5ModuleSheets(globals);
        book.hasVbaProject = !book.modules.empty();
    } else if (std::optional<Storage> project = root.ChildStorage(L::kVbaProjectStorage)) {
        book.hasVbaProject = true;
        ReadVbaProject(*project, book);
    }
    return book;
}

} // namespace qm::xls
