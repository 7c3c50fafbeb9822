// The stand-in for Excel's automation server: the few members by which the
// Excel engine drives Excel, answered from the workbook file itself.

#include <algorithm>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "platform/com/class_ids.h"
#include "platform/com/dispatch.h"
#include "platform/com/error.h"
#include "platform/com/fault_variant.h"
#include "platform/com/fold.h"
#include "platform/com/server.h"
#include "platform/com/variant.h"
#include "platform/excel/excel_errors.h"
#include "platform/excel/module_text.h"
#include "platform/excel/office_file.h"
#include "platform/excel/workbook.h"
#include "platform/system/file_read.h"
#include "platform/system/file_write.h"
#include "platform/system/held_bytes.h"
#include "platform/system/native_path.h"

namespace qm::xls {
namespace {

using com::Args;
using com::CallKind;
using com::Member;
using com::Ref;
using com::Text;
using com::Variant;

// VBComponent.Type (vbext_ComponentType).
int32_t ComponentTypeOf(ComponentKind kind) {
    // The numbers go out to clients, so they must stay as they are even if ComponentKind is
    // reordered.
    switch (kind) {
    case ComponentKind::Standard:
        return 1;
    case ComponentKind::Class:
        return 2;
    case ComponentKind::Form:
        return 3;
    case ComponentKind::Document:
        return 100;
    }
    // Reached only for a value outside the listed kinds, which then counts as a standard module.
    return 1;
}

// CodeModule: the code as the editor shows it, by line.
class CodeModuleObject final : public com::Dispatchable<CodeModuleObject> {
public:
    // The lines are fixed here: CountOfLines and Lines both answer from this one list and never go
    // back to the module's source.
    explicit CodeModuleObject(std::vector<Text> lines) : lines_(std::move(lines)) {}

    static std::span<const Member<CodeModuleObject>> Members() {
        // Built at the first call and shared by all objects of the class, so the returned span
        // stays valid. The handlers capture nothing and get the object as their first parameter;
        // the other classes here do the same.
        static const Member<CodeModuleObject> table[] = {
            {"CountOfLines", CallKind::PropertyGet,
             [](CodeModuleObject &c, Args &) {
                 return Variant(static_cast<int32_t>(c.lines_.size()));
             }},
            {"Lines", CallKind::PropertyGet,
             [](CodeModuleObject &c, Args &a) {
                 return c.Lines(a.Need(0, "StartLine").ToLong(), a.Need(1, "Count").ToLong());
             }},
        };
        return table;
    }

private:
    // Lines StartLine.. (from 1), Count of them, joined by CR LF as the editor gives them.
    Variant Lines(int32_t start, int32_t count) const {
        // A start one past the last line is allowed and gives empty text: with three lines, 4
        // passes and 5 raises. Testing `start < 1` first keeps a zero or negative number from
        // reaching the conversion to size_t.
        if (start < 1 || count < 0 || static_cast<size_t>(start) - 1 > lines_.size())
            com::RaiseStd(com::err::kInvalidCall);
        Text text;
        const size_t first = static_cast<size_t>(start) - 1;
        const size_t end = std::min(lines_.size(), first + static_cast<size_t>(count));
        for (size_t i = first; i < end; ++i) {
            // The separator goes before every line but the first, so the text never ends with a CR
            // LF of its own.
            if (i > first) text += u"\r\n";
            text += lines_[i];
        }
        return Variant(std::move(text));
    }

    std::vector<Text> lines_;
};

// One component, seen either as a module sheet or as a VBComponent. A sheet whose code has a fault
// is still listed and still answers Name, Visible and Type; only the members that need the code
// look at the fault, and each answers it in its own way.
class ModuleObject final : public com::Dispatchable<ModuleObject> {
public:
    explicit ModuleObject(ModuleSheet sheet) : sheet_(std::move(sheet)) {}

    static std::span<const Member<ModuleObject>> Members() {
        static const Member<ModuleObject> table[] = {
            {"Name", CallKind::PropertyGet,
             [](ModuleObject &m, Args &) { return Variant(m.sheet_.name); }},
            {"Visible", CallKind::PropertyGet, [](ModuleObject &m, Args &) { return m.Visible(); }},
            {"SaveAs", CallKind::Method, [](ModuleObject &m, Args &a) { return m.SaveAs(a); }},
            // Our own: the bytes SaveAs writes in the text format, handed over in memory
            // (a sys::HeldBytes); Empty for a sheet that cannot be saved (SaveAs says why).
            {"TextBytes", CallKind::PropertyGet,
             [](ModuleObject &m, Args &) { return m.TextBytes(); }},
            // As a VBComponent.
            {"Type", CallKind::PropertyGet,
             [](ModuleObject &m, Args &) { return Variant(ComponentTypeOf(m.sheet_.kind)); }},
            {"CodeModule", CallKind::PropertyGet,
             [](ModuleObject &m, Args &) { return m.CodeModule(); }},
        };
        return table;
    }
    // The component's place in the project, by which WorkbookObject merges its two lists of
    // components.
    size_t order() const { return sheet_.order; }

    const Text &name() const { return sheet_.name; }

private:
    // As Excel's XlSheetVisibility: True (-1), False (0), or 2 for a very hidden sheet.
    Variant Visible() const {
        switch (sheet_.visibility) {
        case SheetVisibility::Visible:
            return Variant(true);
        case SheetVisibility::Hidden:
            return Variant(false);
        case SheetVisibility::VeryHidden:
            // A number, where the other two answers are Booleans: a client has to compare with 2
            // before it tests the value for truth, since 2 counts as true as well.
            return Variant(int32_t{2});
        }
        return Variant(true);
    }

    Variant CodeModule() const {
        // Checked before the lines are made, so that a component with a fault raises its reason
        // instead of showing text as if it were the code.
        if (sheet_.fault) RaiseCannotReadCode(*sheet_.fault);
        // The source is decoded and split again at each call, so a client that reads many lines
        // does better to keep the returned object than to ask for CodeModule each time.
        return Variant(com::MakeRef<CodeModuleObject>(CodeModuleLines(sheet_)));
    }

    Variant TextBytes() const {
        // Empty instead of an error lets a client try this first and call SaveAs only to have the
        // reason raised.
        if (sheet_.fault) return {};
        // The bytes are a string made for this call and owned by the returned object, so they
        // don't depend on how long this module object lives.
        return Variant(com::MakeRef<sys::HeldBytes>(
            std::make_shared<const std::string>(SaveAsTextBytes(sheet_))));
    }

    // The arguments are checked first, then the sheet's fault, and only then is anything written:
    // a refused call leaves the target path untouched.
    Variant SaveAs(Args &args) {
        const Text path = args.Need(0, "FileName").ToText();
        // A module sheet has one format, text; leaving it out means that one.
        if (Variant *format = args.Find(1, "FileFormat")) {
            const int32_t value = format->ToLong();
            if (value != com::kXlText) RaiseBadFileFormat(value);
        }
        // Wrapping the stored fault in a ReadError picks the overload that puts the reason after
        // the path as a sentence, the same form a failed open has.
        if (sheet_.fault) RaiseCannotSave(path, ReadError(ReadFault::Corrupt, *sheet_.fault));
        // Made outside the try, so that only a failure of the write itself is reported by the
        // handler below.
        const std::string bytes = SaveAsTextBytes(sheet_);
        try {
            // Into the engine's run folder: as Excel saves, not waited for on the disk.
            sys::WriteWorkFileBytes(path, bytes, kExcelErrorSource);
        } catch (const com::Error &e) {
            // Raised anew so that the client gets Excel's number and source and the path, with the
            // write's own error as the reason.
            RaiseCannotSave(path, e);
        }
        return {};
    }

    ModuleSheet sheet_;
};

// A fixed, ordered list of components. Each workbook has two: the module sheets behind Modules,
// and all components behind VBComponents. A position therefore belongs to one list and may mean
// another module in the other.
class ModulesObject final : public com::Dispatchable<ModulesObject> {
public:
    explicit ModulesObject(std::vector<Ref<ModuleObject>> items) : items_(std::move(items)) {}

    static std::span<const Member<ModulesObject>> Members() {
        static const Member<ModulesObject> table[] = {
            {"_NewEnum", CallKind::PropertyGet,
             [](ModulesObject &m, Args &) { return m.NewEnum(); }},
            {"Count", CallKind::PropertyGet,
             [](ModulesObject &m, Args &) {
                 return Variant(static_cast<int32_t>(m.items_.size()));
             }},
            {"Item", CallKind::PropertyGet,
             [](ModulesObject &m, Args &a) { return m.Item(a.Need(0, "Index")); }},
        };
        return table;
    }

    // A position from 1, or a sheet name without regard to case, as Excel's collections take.
    Variant Item(const Variant &index) const {
        // The type of the index decides, not its content: the string "2" looks for a sheet named
        // 2, while the number 2 takes the second item. The first name that matches wins.
        if (index.is(com::VarKind::String)) {
            for (const auto &item : items_)
                if (SameName(item->name(), index.text())) return Variant(item);
            com::RaiseStd(com::err::kSubscript);
        }
        const int32_t position = index.ToLong();
        // With two items, 1 and 2 pass while 0 and 3 raise. The lower bound must be tested by
        // itself, since 0 would pass the size test and then index before the first item.
        if (position < 1 || static_cast<size_t>(position) > items_.size())
            com::RaiseStd(com::err::kSubscript);
        return Variant(items_[static_cast<size_t>(position) - 1]);
    }

private:
    static bool SameName(const Text &a, const Text &b) { return com::EqualsNoCase(a, b); }

    // An array of references in the list's order, made anew for each enumeration; its elements are
    // the same objects that Item returns.
    Variant NewEnum() const {
        Variant::Array all;
        for (const auto &item : items_)
            all.emplace_back(item);
        return Variant(std::move(all));
    }

    std::vector<Ref<ModuleObject>> items_;
};

// No texts give an array without elements, not Empty, so a client can loop over the result without
// a test.
Variant TextArray(const std::vector<Text> &texts) {
    Variant::Array out;
    for (const Text &t : texts)
        out.emplace_back(t);
    return Variant(std::move(out));
}

// VBProject: its VBComponents, every component in the project's order, and what the project
// says of itself. Warnings is our own: each a fault as a value (fault_variant.h).
class VBProjectObject final : public com::Dispatchable<VBProjectObject> {
public:
    VBProjectObject(Ref<ModulesObject> components, ProjectFacts facts,
                    std::vector<com::Fault> warnings)
        : components_(std::move(components)), facts_(std::move(facts)),
          warnings_(std::move(warnings)) {}

    static std::span<const Member<VBProjectObject>> Members() {
        static const Member<VBProjectObject> table[] = {
            {"VBComponents", CallKind::PropertyGet,
             [](VBProjectObject &p, Args &) { return Variant(p.components_); }},
            {"Name", CallKind::PropertyGet,
             [](VBProjectObject &p, Args &) { return Variant(p.facts_.name); }},
            // vbext_ProjectProtection: 1 locked for viewing, 0 not.
            {"Protection", CallKind::PropertyGet,
             [](VBProjectObject &p, Args &) {
                 return Variant(int32_t{p.facts_.lockedForViewing ? 1 : 0});
             }},
            {"HasPassword", CallKind::PropertyGet,
             [](VBProjectObject &p, Args &) { return Variant(p.facts_.hasPassword); }},
            {"CodePage", CallKind::PropertyGet,
             [](VBProjectObject &p, Args &) { return Variant(int32_t{p.facts_.codePage}); }},
            {"ReferenceNames", CallKind::PropertyGet,
             [](VBProjectObject &p, Args &) { return TextArray(p.facts_.references); }},
            {"Warnings", CallKind::PropertyGet,
             [](VBProjectObject &p, Args &) {
                 // The warnings are kept as faults and turned into values at each request, in the
                 // order the reader gave them.
                 Variant::Array out;
                 for (const com::Fault &w : p.warnings_)
                     out.push_back(com::FaultToVariant(w));
                 return Variant(std::move(out));
             }},
        };
        return table;
    }

private:
    Ref<ModulesObject> components_;
    ProjectFacts facts_;
    std::vector<com::Fault> warnings_;
};

// Everything a client can ask of an opened workbook, taken over from the Workbook when the object
// is made. The project object exists even when the file has no VBA project, so HasVBProject is
// what tells the two cases apart.
class WorkbookObject final : public com::Dispatchable<WorkbookObject> {
public:
    explicit WorkbookObject(Workbook book)
        : protectStructure_(book.protectStructure), protectWindows_(book.protectWindows),
          hasVbProject_(book.hasVbaProject), host_(book.host),
          container_(book.package ? com::FileContainer::Package : com::FileContainer::CompoundFile),
          xlmMacroSheets_(static_cast<int32_t>(book.xlmMacroSheets)) {
        // `standard` becomes Modules and `all` becomes VBComponents.
        std::vector<Ref<ModuleObject>> standard, all;
        for (ModuleSheet &sheet : book.modules)
            standard.push_back(com::MakeRef<ModuleObject>(std::move(sheet)));
        // Copies references, not modules, so a module reached through Modules and through
        // VBComponents is one object. This has to come before `standard` is moved away below.
        all = standard;
        for (ModuleSheet &sheet : book.otherComponents)
            all.push_back(com::MakeRef<ModuleObject>(std::move(sheet)));
        // Puts the two groups back into project order: modules of order 1 and 3 followed by others
        // of 0 and 2 become 0, 1, 2, 3. Being stable, the sort leaves components of equal order as
        // they were, module sheets first.
        std::stable_sort(all.begin(), all.end(),
                         [](const auto &a, const auto &b) { return a->order() < b->order(); });
        modules_ = com::MakeRef<ModulesObject>(std::move(standard));
        project_ = com::MakeRef<VBProjectObject>(com::MakeRef<ModulesObject>(std::move(all)),
                                                 std::move(book.project), std::move(book.warnings));
    }

    static std::span<const Member<WorkbookObject>> Members() {
        static const Member<WorkbookObject> table[] = {
            {"Modules", CallKind::PropertyGet,
             [](WorkbookObject &w, Args &a) { return w.Modules(a); }},
            {"ProtectStructure", CallKind::PropertyGet,
             [](WorkbookObject &w, Args &) { return Variant(w.protectStructure_); }},
            {"ProtectWindows", CallKind::PropertyGet,
             [](WorkbookObject &w, Args &) { return Variant(w.protectWindows_); }},
            {"HasVBProject", CallKind::PropertyGet,
             [](WorkbookObject &w, Args &) { return Variant(w.hasVbProject_); }},
            {"VBProject", CallKind::PropertyGet,
             [](WorkbookObject &w, Args &) { return Variant(w.project_); }},
            // Our own: which Office program the file is for (com::OfficeHost), its container
            // (com::FileContainer), and how many Excel 4.0 macro sheets it has.
            {"Host", CallKind::PropertyGet,
             [](WorkbookObject &w, Args &) { return Variant(static_cast<int32_t>(w.host_)); }},
            {"Container", CallKind::PropertyGet,
             [](WorkbookObject &w, Args &) { return Variant(static_cast<int32_t>(w.container_)); }},
            {"XlmMacroSheets", CallKind::PropertyGet,
             [](WorkbookObject &w, Args &) { return Variant(w.xlmMacroSheets_); }},
        };
        return table;
    }

private:
    // Modules(i) is Modules.Item(i), as VB's default member made it.
    Variant Modules(Args &args) {
        // An index goes straight to Item, with the same rules for names and positions and the same
        // error when nothing matches; without one the client gets the collection.
        if (Variant *index = args.Find(0, "Index")) return modules_->Item(*index);
        return Variant(modules_);
    }

    bool protectStructure_, protectWindows_, hasVbProject_;
    com::OfficeHost host_;
    com::FileContainer container_;
    int32_t xlmMacroSheets_;
    Ref<ModulesObject> modules_;
    Ref<VBProjectObject> project_;
};

// Our own: what a file shows of itself before its project is read (office_file.h).
class FileFactsObject final : public com::Dispatchable<FileFactsObject> {
public:
    explicit FileFactsObject(OfficeFileFacts facts) : facts_(facts) {}

    static std::span<const Member<FileFactsObject>> Members() {
        static const Member<FileFactsObject> table[] = {
            {"Container", CallKind::PropertyGet,
             [](FileFactsObject &f, Args &) {
                 return Variant(static_cast<int32_t>(f.facts_.container));
             }},
            {"Host", CallKind::PropertyGet,
             [](FileFactsObject &f, Args &) {
                 return Variant(static_cast<int32_t>(f.facts_.host));
             }},
            {"HasVBProject", CallKind::PropertyGet,
             [](FileFactsObject &f, Args &) { return Variant(f.facts_.hasVbaProject); }},
            {"XlmMacroSheets", CallKind::PropertyGet,
             [](FileFactsObject &f, Args &) {
                 return Variant(static_cast<int32_t>(f.facts_.xlmMacroSheets));
             }},
        };
        return table;
    }

private:
    OfficeFileFacts facts_;
};

class ApplicationObject;

// A client inspects a file and then opens it, each through an application of its own:
// the bytes the inspection read serve the open that follows, while the file's stamp says
// it is the same file unchanged. One file at a time, and only one with a project to open.
class InspectedBytes {
public:
    // The bytes read, and the globals the inspection found in them.
    struct Read {
        // Shared, so that the bytes can be handed from the inspection to the open without a copy.
        std::shared_ptr<const sys::FileBytes> bytes;
        std::shared_ptr<const BiffGlobals> globals;
    };
    // Replaces whatever was kept before, so the bytes of at most one file are held here.
    void Keep(const Text &path, const sys::FileStamp &stamp, Read read) {
        std::lock_guard<std::mutex> hold(mutex_);
        path_ = path;
        stamp_ = stamp;
        read_ = std::move(read);
    }
    // Takes the lock through Keep; it must not be called with `mutex_` held, as std::mutex cannot
    // be locked twice by one thread.
    void Drop() { Keep({}, {}, {}); }
    // What was kept of `path`, given up: nothing when another file was inspected last
    // or this one changed since.
    Read Take(const Text &path) {
        // Whatever was kept is given up even when the path does not match, so the bytes serve one
        // open at most and a second open of the same file reads it again.
        std::lock_guard<std::mutex> hold(mutex_);
        Read read = std::move(read_);
        read_ = {};
        // The file's stamp is asked for only when there are bytes and the path is the same. Paths
        // are compared as spelled: another spelling of the same file is merely a miss, which costs
        // a new read.
        const bool same = read.bytes && path == path_ && sys::StampOf(path) == stamp_;
        path_.clear();
        // A miss gives back neither bytes nor globals, so globals from an old read can never be
        // paired with bytes read later.
        return same ? read : Read{};
    }

private:
    std::mutex mutex_;
    Text path_;
    sys::FileStamp stamp_;
    Read read_;
};

InspectedBytes &Inspected() {
    // One for the whole process, since the inspecting and the opening application are different
    // objects; hence the mutex inside.
    static InspectedBytes kept;
    return kept;
}

class WorkbooksObject final : public com::Dispatchable<WorkbooksObject> {
public:
    static std::span<const Member<WorkbooksObject>> Members() {
        static const Member<WorkbooksObject> table[] = {
            {"Open", CallKind::Method, [](WorkbooksObject &w, Args &a) { return w.Open(a); }},
            // Our own: the file's kind, without opening it as a workbook.
            {"Inspect", CallKind::Method, [](WorkbooksObject &w, Args &a) { return w.Inspect(a); }},
        };
        return table;
    }

    const Ref<WorkbookObject> &active() const { return active_; }
    // Lets go of this collection's own references only. The bytes kept by an inspection stay, so
    // the application that inspected may quit before another one opens the file.
    void CloseAll() {
        open_.clear();
        active_.reset();
    }

private:
    static std::shared_ptr<const sys::FileBytes> ReadBook(const Text &path,
                                                          sys::FileStamp *stamp = nullptr) {
        // Asked first so that a missing file gets its own error instead of the general one for a
        // file that cannot be opened.
        if (!sys::FileExists(path)) RaiseFileNotFound(path);
        try {
            return std::make_shared<const sys::FileBytes>(
                sys::ReadFileBuffer(path, kExcelErrorSource, kMaxWorkbookFileBytes, stamp));
        } catch (const com::Error &e) {
            // Does not return, so every path out of this function either gives bytes or raises.
            RaiseCannotOpen(path, e);
        }
    }

    Variant Inspect(Args &args) {
        const Text path = args.Need(0, "FileName").ToText();
        // Done before the new read, so that the previous file's bytes aren't held beside the new
        // ones, and so that a failed inspection leaves nothing behind.
        Inspected().Drop();
        sys::FileStamp stamp;
        // The stamp comes from the same call that reads the bytes; Take later compares it with the
        // file's stamp at that time.
        const std::shared_ptr<const sys::FileBytes> bytes = ReadBook(path, &stamp);
        OfficeFileFacts facts;
        try {
            facts = InspectOfficeFile(bytes->view());
        } catch (const ReadError &e) {
            RaiseCannotOpen(path, e);
        }
        // Without a project no open is expected to follow, so the bytes go when this call ends.
        if (facts.hasVbaProject) Inspected().Keep(path, stamp, {bytes, facts.globals});
        // The path has a say in the host as well as the content. Open repeats this step for
        // itself, because only the bytes and globals are kept, not this result.
        facts.host = HostNamedBy(facts.host, com::ToUtf8(path));
        return Variant(com::MakeRef<FileFactsObject>(facts));
    }

    Variant Open(Args &args) {
        const Text path = args.Need(0, "FileName").ToText();
        // Bytes from an inspection are used if they still fit; otherwise the file is read here,
        // and `globals` stays null for ReadWorkbook.
        InspectedBytes::Read read = Inspected().Take(path);
        if (!read.bytes) read.bytes = ReadBook(path);
        Workbook book;
        try {
            book = ReadWorkbook(read.bytes->view(), read.globals.get());
        } catch (const ReadError &e) {
            RaiseCannotOpen(path, e);
        }
        book.host = HostNamedBy(book.host, com::ToUtf8(path));
        // Reached only after a successful read, so a failed open leaves the earlier active
        // workbook in place. Opening one file twice gives two separate workbooks.
        auto opened = com::MakeRef<WorkbookObject>(std::move(book));
        open_.push_back(opened);
        active_ = opened;
        return Variant(opened);
    }

    // Keeps each opened workbook referenced until Quit, even if the client has let go of it.
    std::vector<Ref<WorkbookObject>> open_;
    Ref<WorkbookObject> active_;
};

class ApplicationObject final : public com::Dispatchable<ApplicationObject> {
public:
    ApplicationObject() : workbooks_(com::MakeRef<WorkbooksObject>()) {}

    static std::span<const Member<ApplicationObject>> Members() {
        static const Member<ApplicationObject> table[] = {
            {"Workbooks", CallKind::PropertyGet,
             [](ApplicationObject &a, Args &) { return Variant(a.workbooks_); }},
            // Nothing until a workbook has been opened.
            {"ActiveWorkbook", CallKind::PropertyGet,
             [](ApplicationObject &a, Args &) {
                 // Converted to a plain object reference, which is null before the first open and
                 // again after Quit.
                 return Variant(Ref<com::Object>(a.workbooks_->active()));
             }},
            {"Quit", CallKind::Method,
             [](ApplicationObject &a, Args &) {
                 // Quit only empties the collection; the application object still works, and a
                 // later Open fills it again.
                 a.workbooks_->CloseAll();
                 return Variant();
             }},
        };
        return table;
    }

private:
    Ref<WorkbooksObject> workbooks_;
};

Ref<com::Object> CreateExcel(std::string_view clsid) {
    // An empty reference says that the class asked for is not this one. Each match makes a new
    // application with its own workbooks; only the inspected bytes are shared between them.
    if (!com::EqualsNoCase(clsid, com::clsid::kExcelApplication)) return {};
    return com::MakeRef<ApplicationObject>();
}

} // namespace
} // namespace qm::xls

// CreateExcel is in an unnamed namespace, so this line has to stay in the same source file to
// reach it.
QM_COM_SERVER(qm::xls::CreateExcel)
