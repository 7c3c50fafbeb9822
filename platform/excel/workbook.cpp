#include "platform/excel/workbook.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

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

// How many modules' sources are decompressed ahead at once, and how much of their
// streams is read for that.
std::atomic<size_t> g_modulesAhead{256};
constexpr size_t kAheadStreamBytes = size_t{32} << 20;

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

// One module's stream, whose container starts at TextOffset.
std::string ModuleStream(const Storage &vba, const DirModule &d, int codePage,
                         const com::Text &name) {
    // The directory entry is found by the Unicode stream name: OLE names are UTF-16,
    // and a non-ASCII name in the code page's bytes would not be found.
    const std::u16string streamName =
        d.unicodeStreamName ? *d.unicodeStreamName : sys::Decode(d.streamName, codePage);
    std::optional<std::string> stream = vba.ReadStream(com::ToUtf8(streamName));
    if (!stream) Corrupt({com::FaultKind::ModuleNoStream, {name}});
    // The bytes before TextOffset are a compiled cache; the source follows them.
    if (d.textOffset > stream->size()) Corrupt({com::FaultKind::ModuleSourceOutside, {name}});
    return std::move(*stream);
}

// One module's source: the container at TextOffset in its stream.
std::string ModuleSource(const Storage &vba, const DirModule &d, int codePage,
                         const com::Text &name, size_t limit) {
    const std::string stream = ModuleStream(vba, d, codePage, name);
    return DecompressContainer(std::string_view(stream).substr(d.textOffset), limit);
}

// The sources of a run of modules decompressed at once on a few threads, each with
// `limit`, or the error its read raised. A source read ahead is taken only where it
// is what the module's own read would give (see Take), so what a workbook gives never
// depends on the threads; and what a run holds stays within the budget it was given.
class SourcesAhead {
public:
    // Modules [first, first + count) of `dir`, each decompressed with at most `limit`.
    SourcesAhead(const Storage &vba, const VbaDir &dir, int codePage,
                 const std::vector<com::Text> &names, size_t first, size_t count, size_t limit)
        : first_(first), limit_(limit), read_(count) {
        // The streams are read here, one at a time: a compound file serves one thread. Past
        // a bound the rest are left to their own reads: modules of a crafted file may all
        // name one large stream.
        size_t held = 0;
        for (size_t k = 0; k < count && held <= kAheadStreamBytes; ++k) {
            read_[k].read = true;
            try {
                read_[k].stream =
                    ModuleStream(vba, dir.modules[first + k], codePage, names[first + k]);
                read_[k].offset = dir.modules[first + k].textOffset;
                held += read_[k].stream.size();
            } catch (const ReadError &e) {
                read_[k].error = e;
            }
        }
        std::atomic<size_t> next{0};
        auto work = [&] {
            for (size_t k; (k = next.fetch_add(1)) < read_.size();)
                Decompress(read_[k]);
        };
        const size_t threads =
            std::min<size_t>({count / kModulesEachThread, 8, std::thread::hardware_concurrency()});
        std::vector<std::thread> pool;
        try {
            for (size_t t = 1; t < threads; ++t)
                pool.emplace_back(work);
        } catch (const std::system_error &) {
            // No more threads to be had: those there are do the work.
        }
        work();
        for (std::thread &t : pool)
            t.join();
    }

    // Runs shorter than this are read module by module.
    static constexpr size_t kModulesEachThread = 4;

    // Module `i`'s source as its own read with `limit` gives it, or its error; nothing
    // where this run's read may differ from that one (then the module is read again).
    bool Take(size_t i, size_t limit, std::string &source) {
        Read &r = read_[i - first_];
        if (!r.read) return false;
        if (r.error) {
            if (!r.decompressing || r.limitUsed == limit) throw *r.error;
            return false;
        }
        if (!r.done || r.source.size() > limit) return false;
        source = std::move(r.source);
        return true;
    }

private:
    struct Read {
        std::string stream, source;
        size_t offset = 0, limitUsed = 0;
        std::optional<ReadError> error;
        bool read = false, decompressing = false, done = false;
    };

    void Decompress(Read &r) const {
        if (!r.read || r.error) return;
        r.decompressing = true;
        r.limitUsed = limit_;
        try {
            r.source = DecompressContainer(std::string_view(r.stream).substr(r.offset), limit_);
            r.done = true;
        } catch (const ReadError &e) {
            r.error = e;
        } catch (...) {
            // Out of memory here, say: the module's own read says what it says.
        }
        r.stream = std::string();
    }

    size_t first_, limit_;
    std::vector<Read> read_;
};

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

    std::vector<com::Text> names;
    names.reserve(dir.modules.size());
    for (const DirModule &d : dir.modules)
        names.push_back(d.unicodeName ? *d.unicodeName : sys::Decode(d.name, codePage));
    std::optional<SourcesAhead> ahead;
    size_t aheadEnd = 0;
    for (size_t i = 0; i < dir.modules.size(); ++i) {
        const DirModule &d = dir.modules[i];
        const size_t runLength = std::min(g_modulesAhead.load(), dir.modules.size() - i);
        if (i == aheadEnd && runLength >= 2 * SourcesAhead::kModulesEachThread) {
            // Runs of modules whose sources together stay within the budget left.
            const size_t count = runLength;
            ahead.emplace(*vba, dir, codePage, names, i, count,
                          std::min(kMaxModuleSource, budget / count));
            aheadEnd = i + count;
        }
        ModuleSheet m;
        m.name = names[i];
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
            if (!(i < aheadEnd && ahead->Take(i, limit, m.source)))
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

Workbook ReadExcelCompound(const Storage &root, const BiffGlobals *known) {
    const BiffGlobals globals = known ? *known : ReadWorkbookGlobals(root);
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

void SetModulesAhead(size_t count) noexcept {
    g_modulesAhead.store(count);
}

Workbook ReadWorkbook(std::string_view fileBytes, const BiffGlobals *globals) {
    const OfficeContainer container = ContainerOf(fileBytes);
    RefuseContainer(container);
    if (container == OfficeContainer::Package) return ReadPackage(fileBytes);
    const Storage root = OpenCompoundFile(fileBytes);
    Workbook book;
    book.host = ReadableHostOfCompoundFile(root);
    switch (book.host) {
    case com::OfficeHost::Excel:
        return ReadExcelCompound(root, globals);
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
