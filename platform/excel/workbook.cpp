#include "platform/excel/workbook.h"

#include <algorithm>

#include "platform/com/fold.h"
#include "platform/excel/biff_globals.h"
#include "platform/excel/compound_file.h"
#include "platform/excel/office_file.h"
#include "platform/excel/ovba_decompress.h"
#include "platform/excel/package.h"
#include "platform/excel/package_library.h"
#include "platform/excel/ppt_vba.h"
#include "platform/excel/project_stream.h"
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

// The kind the PROJECT stream gives a module ("Class=Name", "BaseClass=Name" for a form,
// "Document=Name/&H..."), by name without regard to ASCII case; the dir stream only tells
// standard modules from the rest. Nothing when the stream does not name it.
std::optional<ComponentKind> KindOf(const std::vector<std::pair<com::Text, ComponentKind>> &kinds,
                                    const com::Text &name) {
    for (const auto &[n, kind] : kinds)
        if (com::EqualsNoCase(n, name)) return kind;
    return std::nullopt;
}

// Whether a source holds nothing but Attribute lines and blank lines.
bool OnlyAttributes(std::string_view source) {
    for (std::string_view line : sys::SplitLines(source)) {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        if (!line.empty() && !com::StartsWithLower(line, "attribute ")) return false;
    }
    return true;
}

// What hides a module from the VBA editor, as the tools that look for hostile macros report it.
void WarnOfHiding(const DirModule &d, const ModuleSheet &m, int codePage, bool listed,
                  bool haveProjectStream, std::vector<com::Fault> &warnings) {
    if (haveProjectStream && !listed)
        warnings.push_back({com::FaultKind::WarnNotInProject, {m.name}});
    if (d.unicodeName) {
        const com::Text ansi = sys::Decode(d.name, codePage);
        if (ansi != *d.unicodeName)
            warnings.push_back({com::FaultKind::WarnNamesDisagree, {m.name, ansi, *d.unicodeName}});
    }
    if (!m.fault && d.textOffset >= kRemovedSourceCompiledBytes && OnlyAttributes(m.source))
        warnings.push_back(
            {com::FaultKind::WarnSourceRemoved,
             {m.name, com::Fault::Arg::Number(static_cast<long long>(d.textOffset))}});
}

// Every component of the VBA storage under `project`, in the dir stream's order:
// the standard modules into book.modules, the others into book.otherComponents.
void ReadVbaProject(const Storage &project, Workbook &book) {
    if (project.HasStream(L::kVbaStorage)) Corrupt({com::FaultKind::VbaIsStream, {"/"}});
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
    const std::optional<std::string> projectStream = project.ReadStream(L::kProjectStream);
    const ProjectStreamInfo info =
        projectStream ? ReadProjectStream(*projectStream, codePage) : ProjectStreamInfo{};
    book.project.name = sys::Decode(dir.projectName, codePage);
    book.project.codePage = codePage;
    book.project.lockedForViewing = info.lockedForViewing;
    book.project.hasPassword = info.hasPassword;
    for (const DirReference &r : dir.references)
        book.project.references.push_back(r.unicodeName ? *r.unicodeName
                                                        : sys::Decode(r.name, codePage));

    for (size_t i = 0; i < dir.modules.size(); ++i) {
        const DirModule &d = dir.modules[i];
        ModuleSheet m;
        m.name = d.unicodeName ? *d.unicodeName : sys::Decode(d.name, codePage);
        m.codePage = codePage;
        m.order = i;
        // The PROJECT stream names a module in the code page: where the two names disagree
        // (warned of below) either one is taken.
        std::optional<ComponentKind> listed = KindOf(info.modules, m.name);
        if (!listed) listed = KindOf(info.modules, sys::Decode(d.name, codePage));
        // Not named there: code without a document or a designer.
        m.kind = d.procedural ? ComponentKind::Standard : listed.value_or(ComponentKind::Class);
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
        WarnOfHiding(d, m, codePage, listed.has_value(), projectStream.has_value(), book.warnings);
        (d.procedural ? book.modules : book.otherComponents).push_back(std::move(m));
    }
}

// A VBA project kept as a compound file of its own (a package's part, PowerPoint's record), with
// the VBA storage at its root.
void ReadEmbeddedProject(const std::string &bytes, Workbook &book) {
    if (!std::string_view(bytes).starts_with(L::kCompoundFileSignature))
        Corrupt(com::FaultKind::VbaPartNotCompound);
    try {
        const Storage project = OpenCompoundFile(bytes);
        book.hasVbaProject = true;
        ReadVbaProject(project, book);
    } catch (const ReadError &e) {
        Fail(e.fault(), {com::FaultKind::InVbaPart, {e.detail()}});
    }
}

Workbook ReadPackage(std::string_view fileBytes) {
    Workbook book;
    book.package = true;
    PackageVba read = ReadPackageVbaPart(fileBytes);
    book.host = read.host;
    if (read.part) ReadEmbeddedProject(*read.part, book);
    return book;
}

Workbook ReadExcelCompound(const Storage &root) {
    // Excel 97 can also write a "Book" beside "Workbook" for Excel 5 readers; the
    // BIFF8 stream is the one that holds the workbook as Excel 97 sees it.
    std::optional<std::string> stream = root.ReadStream(L::kBiff8Stream);
    if (!stream) stream = root.ReadStream(L::kBiff5Stream);
    const BiffGlobals globals = ReadBiffGlobals(*stream);
    Workbook book;
    book.biff8 = globals.version == BiffVersion::Biff8;
    book.protectStructure = globals.protectStructure;
    book.protectWindows = globals.protectWindows;
    book.encrypted = globals.encrypted;
    for (const BoundSheet &s : globals.sheets)
        if (s.sheetType == L::kSheetTypeMacro) ++book.xlmMacroSheets;
    if (!book.biff8) {
        book.modules = Excel5ModuleSheets(globals);
        book.hasVbaProject = !book.modules.empty();
    } else if (std::optional<Storage> project = FindProjectStorage(root, {L::kVbaProjectStorage})) {
        book.hasVbaProject = true;
        ReadVbaProject(*project, book);
    }
    return book;
}

} // namespace

Workbook ReadWorkbook(std::string_view fileBytes) {
    const OfficeContainer container = ContainerOf(fileBytes);
    RefuseContainer(container);
    if (container == OfficeContainer::Package) return ReadPackage(fileBytes);
    const Storage root = OpenCompoundFile(fileBytes);
    Workbook book;
    book.host = ReadableHostOfCompoundFile(root);
    switch (book.host) {
    case com::OfficeHost::Excel:
        return ReadExcelCompound(root);
    case com::OfficeHost::PowerPoint:
        if (const std::optional<std::string> project = ReadPowerPointVbaProject(root))
            ReadEmbeddedProject(*project, book);
        return book;
    default:
        break;
    }
    if (std::optional<Storage> project = FindProjectStorage(root, {L::kWordMacrosStorage})) {
        book.hasVbaProject = true;
        ReadVbaProject(*project, book);
    }
    return book;
}

} // namespace qm::xls
