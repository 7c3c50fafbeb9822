#include "engine_excel/excel_project.h"

#include <cstdio>
#include <functional>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "engine_common/path_helpers.h"
#include "engine_common/project_lists.h"
#include "platform/com/class_ids.h"
#include "platform/com/client.h"
#include "platform/com/error.h"
#include "platform/com/file_members.h"
#include "platform/com/message.h"
#include "platform/com/registry.h"
#include "platform/system/codepage.h"
#include "platform/system/file_write.h"
#include "platform/system/folders.h"
#include "platform/system/held_bytes.h"
#include "platform/system/native_path.h"

namespace qm::excel {

using com::Args;
using com::CallKind;
using com::Ref;
using com::Variant;

namespace {

Text Source(std::string_view routine) {
    return engine::ErrorSource(kProjectTag, routine);
}

// Visible is False for a hidden sheet and 2 for a very hidden one.
bool IsHidden(const Variant &visible) {
    if (visible.is(com::VarKind::Boolean)) return !visible.boolean();
    // As a number only 0 and 2 count as hidden, so the -1 of a visible sheet gives false.
    const double v = visible.ToDouble();
    return v == 0 || v == 2;
}

// VBComponent.Type 2 class, 3 form, 100 document; what else a future Excel adds is code too.
engine::Component ComponentOfType(int32_t type) {
    // Standard components do not get here, because ExportComponents hands them to ExportSheet
    // first.
    switch (type) {
    case 3:
        return engine::Component::Form;
    case 100:
        return engine::Component::Document;
    default:
        return engine::Component::Class;
    }
}

// An Excel too old to know the member has a project wherever it has modules.
bool HasVBProjectOf(const Ref<com::Object> &book) {
    try {
        return com::Get(book, "HasVBProject").ToBool();
    } catch (const com::Error &e) {
        // Only a missing member counts as an answer; any other error goes on to the caller of
        // Analyze.
        if (e.number() != com::err::kNoSuchMember) throw;
        return true;
    }
}

// The facts the engine passes on, each: its member here, the object that answers it (the
// workbook or its VBA project) and the member there.
struct FactSource {
    std::string_view member;
    bool ofProject;
    const char *from;
};
constexpr FactSource kFacts[] = {
    {"Container", false, "Container"},
    {"Host", false, "Host"},
    {"XlmMacroSheets", false, "XlmMacroSheets"},
    {"ProjectName", true, "Name"},
    {"ProjectCodePage", true, "CodePage"},
    {"ProjectLocked", true, "Protection"},
    {"ProjectHasPassword", true, "HasPassword"},
    {"References", true, "ReferenceNames"},
    {"Warnings", true, "Warnings"},
};

// A member an Excel does not know gives Empty.
Variant GetOrEmpty(const Ref<com::Object> &object, const char *member) {
    try {
        return com::Get(object, member);
    } catch (const com::Error &e) {
        if (e.number() != com::err::kNoSuchMember) throw;
        return {};
    }
}

} // namespace

const Variant &CExcelProject::Fact(std::string_view member) const {
    static const Variant kEmpty;
    for (const auto &[name, value] : facts_)
        if (name == member) return value;
    return kEmpty;
}

Text EngineFolder() {
    // A static object of this library, so its address lies in the library and not in the program
    // that loaded it.
    static const int anchor = 0;
    static const Text folder = sys::ModuleFolder(&anchor); // the library file does not move
    return folder;
}

Text WorkFolder() {
    return sys::WorkFolderFor(EngineFolder());
}

// Each line starts with an apostrophe, so an analyzer that reads the notice as module code finds
// only comments.
Text NoticeText() {
    Text t;
    t += u"'\r\n";
    t += u"' このブックは保護されています。また、このモジュールシートは非表示です。\r\n";
    t += u"' " + Text(kAppTitle) +
         u"は、保護されたブック内の非表示モジュールシートを参照できません。\r\n";
    t += u"'\r\n";
    return t;
}

// Registers an analyzer under a new file name without asking Excel for anything; the sheet's text
// is not exported here.
void CExcelProject::AddModule(TextView moduleName) {
    AddModuleFor(moduleName, NewExportFile(moduleName));
}

// Has to run before AddModuleFor, which hands runFolder_ to the analyzer. The first call creates
// the folder and later calls share it.
Text CExcelProject::NewExportFile(TextView moduleName) {
    if (!runFolder_) runFolder_ = sys::RunFolder::Create(WorkFolder(), Source("ExportModules"));
    return runFolder_->UniqueFile(sys::SafeFileStem(moduleName), u".txt");
}

Ref<CExcelModule> CExcelProject::AddModuleFor(TextView moduleName, const Text &exportFile) {
    return engine::AddToLists(modules_, codes_, [&](CExcelModule &m) {
        m.SetName(Text(moduleName));
        m.SetFileName(exportFile);
        m.KeepFolder(runFolder_);
        m.UseStore(store_);
    });
}

void CExcelProject::Analyze() {
    RequireFile();
    if (analysed_) return;
    ExportModules();
    analysed_ = true;
}

void CExcelProject::Inspect() {
    RequireFile();
    Ref<com::Object> app =
        com::CreateObject(com::clsid::kExcelProgId, sys::NativePath(EngineFolder()));
    Args inspect;
    inspect.Add("FileName", Variant(FileName()));
    Variant kind;
    try {
        kind = com::Call(com::Get(app, "Workbooks").ToObject(), "Inspect", std::move(inspect));
    } catch (const com::Error &e) {
        if (e.number() != com::err::kNoSuchMember) throw;
    }
    facts_.clear();
    if (kind.is(com::VarKind::Object)) {
        const Ref<com::Object> facts = kind.ToObject();
        for (const char *member : {"Container", "Host", "XlmMacroSheets"})
            facts_.emplace_back(member, GetOrEmpty(facts, member));
        const Variant has = GetOrEmpty(facts, "HasVBProject");
        if (!has.is(com::VarKind::Empty)) hasVbProject_ = has.ToBool();
    }
    com::Call(app, "Quit");
}

void CExcelProject::ExportModules() {
    // On an error the application is released without Quit, as the error leaves it.
    Ref<com::Object> app =
        com::CreateObject(com::clsid::kExcelProgId, sys::NativePath(EngineFolder()));
    {
        Args open;
        open.Add("FileName", Variant(FileName()));
        com::Call(com::Get(app, "Workbooks").ToObject(), "Open", std::move(open));
    }
    const Ref<com::Object> book = com::Get(app, "ActiveWorkbook").ToObject();
    handsOverText_.reset();
    hasVbProject_ = HasVBProjectOf(book);
    facts_.clear();
    Ref<com::Object> project;
    if (hasVbProject_) {
        const Variant p = GetOrEmpty(book, "VBProject");
        if (p.is(com::VarKind::Object)) project = p.ToObject();
    }
    for (const FactSource &f : kFacts) {
        if (f.ofProject && !project) continue;
        facts_.emplace_back(f.member, GetOrEmpty(f.ofProject ? project : book, f.from));
    }
    if (allComponents_) {
        ExportComponents(book);
    } else {
        for (const Variant &item : com::Enumerate(com::Get(book, "Modules").ToObject()))
            ExportSheet(book, item.ToObject());
    }
    com::Call(app, "Quit");
}

std::shared_ptr<const std::string> SheetText::AskFor(const Ref<com::Object> &sheet) {
    const Variant answer = com::Get(sheet, "TextBytes");
    return answer.is(com::VarKind::Object) ? sys::HeldBytes::Of(answer.object()) : nullptr;
}

std::shared_ptr<const std::string> SheetText::Bytes() {
    if (ready_) return std::exchange(ready_, nullptr);
    return AskFor(sheet_);
}

namespace {

// The sheet's code written to `path` by Excel, as plain text.
void SaveAsText(const Ref<com::Object> &sheet, const Text &path) {
    Args save;
    save.Add("FileName", Variant(path));
    save.Add("fileformat", Variant(com::kXlText));
    com::Call(sheet, "SaveAs", std::move(save));
}

} // namespace

void SheetText::MakeFile(const Text &path) {
    SaveAsText(sheet_, path);
}

void MadeText::MakeFile(const Text &path) {
    sys::WriteWorkFileBytes(path, *bytes_, errorSource_);
}

// Makes one module's analyzer from what `make` gives; a failure is that module's
// error, and the others go on.
Ref<CExcelModule> CExcelProject::ExportOne(const Text &name, const Export &make) {
    const Text path = NewExportFile(name);
    std::unique_ptr<engine::ModuleTextSource> text;
    std::optional<com::Error> fault;
    try {
        text = make(path);
    } catch (const com::Error &e) {
        fault = e;
    } catch (const std::bad_alloc &) {
        fault = com::StdError(com::err::kOutOfMemory, Source("ExportModules"));
    }
    if (fault) std::remove(sys::NativePath(path).c_str()); // what a failed save left
    const Ref<CExcelModule> added = AddModuleFor(name, path);
    if (fault)
        added->SetFault(std::move(*fault));
    else if (text)
        added->UseTextSource(std::move(text));
    return added;
}

std::unique_ptr<engine::ModuleTextSource> CExcelProject::HandedOver(const Ref<com::Object> &sheet) {
    if (handsOverText_ == false) return nullptr;
    // The others' texts are asked for when each is cut, on the reader's threads.
    if (handsOverText_ == true) return std::make_unique<SheetText>(sheet, nullptr);
    std::shared_ptr<const std::string> ready;
    try {
        ready = SheetText::AskFor(sheet);
    } catch (const com::Error &e) {
        if (e.number() != com::err::kNoSuchMember) throw;
        handsOverText_ = false;
        return nullptr;
    }
    handsOverText_ = true;
    return std::make_unique<SheetText>(sheet, std::move(ready));
}

// A sheet's text stays in memory where Excel hands it over; its file is made when a
// reader needs it. Any other Excel saves it now.
void CExcelProject::ExportSheet(const Ref<com::Object> &book, const Ref<com::Object> &sheet) {
    const bool hidden = IsHidden(com::Get(sheet, "Visible"));
    const bool locked = hidden && (com::Get(book, "ProtectStructure").ToBool() ||
                                   com::Get(book, "ProtectWindows").ToBool());
    ExportOne(com::Get(sheet, "Name").ToText(),
              [&](const Text &path) -> std::unique_ptr<engine::ModuleTextSource> {
                  if (locked)
                      return std::make_unique<MadeText>(
                          std::make_shared<const std::string>(sys::EncodeAnsi(NoticeText())),
                          Source("ExportModules"));
                  if (std::unique_ptr<engine::ModuleTextSource> text = HandedOver(sheet))
                      return text;
                  SaveAsText(sheet, path);
                  return nullptr;
              });
}

namespace {

// The module sheets of a workbook, each taken once by the standard component it
// belongs to. Excel lists both in the project's order, so the next sheet is the
// one; a name is looked up only where the orders part, and then among the sheets
// not taken yet and by its exact spelling: modules named alike but for case (Mod,
// MOD, mod) each keep their own sheet, where Modules("MOD") gives the first.
class SheetsInOrder {
public:
    explicit SheetsInOrder(const Ref<com::Object> &book) {
        for (const Variant &item : com::Enumerate(com::Get(book, "Modules").ToObject())) {
            Ref<com::Object> sheet = item.ToObject();
            names_.push_back(com::Get(sheet, "Name").ToText());
            sheets_.push_back(std::move(sheet));
        }
        taken_.assign(sheets_.size(), false);
    }

    // Nothing when no sheet left has exactly that name.
    Ref<com::Object> Take(const Text &name) {
        std::optional<size_t> at;
        if (next_ < sheets_.size() && !taken_[next_] && names_[next_] == name) at = next_;
        for (size_t i = 0; !at && i < sheets_.size(); ++i)
            if (!taken_[i] && names_[i] == name) at = i;
        if (!at) return nullptr;
        taken_[*at] = true;
        next_ = *at + 1;
        return sheets_[*at];
    }

private:
    std::vector<Ref<com::Object>> sheets_;
    std::vector<Text> names_;
    std::vector<bool> taken_;
    size_t next_ = 0;
};

} // namespace

// Every VBA component in the project's order: the standard modules as module
// sheets, the others from their code modules, written as SaveAs writes text.
void CExcelProject::ExportComponents(const Ref<com::Object> &book) {
    const Ref<com::Object> components =
        com::Get(com::Get(book, "VBProject").ToObject(), "VBComponents").ToObject();
    SheetsInOrder sheets(book);
    for (const Variant &item : com::Enumerate(components)) {
        const Ref<com::Object> component = item.ToObject();
        const int32_t type = com::Get(component, "Type").ToLong();
        const Text name = com::Get(component, "Name").ToText();
        if (type == static_cast<int32_t>(engine::Component::Standard)) {
            Ref<com::Object> sheet = sheets.Take(name);
            // None left of that name: Excel's own lookup says why.
            if (!sheet) sheet = com::Get(book, "Modules", Args{Variant(name)}).ToObject();
            ExportSheet(book, sheet);
            continue;
        }
        const Ref<CExcelModule> added = ExportOne(name, [&](const Text &) {
            const Ref<com::Object> code = com::Get(component, "CodeModule").ToObject();
            const int32_t count = com::Get(code, "CountOfLines").ToLong();
            Text text;
            if (count > 0)
                text = com::Get(code, "Lines", Args{Variant(int32_t{1}), Variant(count)}).ToText() +
                       u"\r\n";
            return std::make_unique<MadeText>(
                std::make_shared<const std::string>(sys::EncodeAnsiOrMarkedUtf8(text)),
                Source("ExportModules"));
        });
        added->SetComponentType(ComponentOfType(type));
    }
}

Ref<CExcelModule> CExcelProject::Codes(const Variant &index) {
    return engine::LookupCode(codes_, index, Source("Codes"));
}

Ref<CExcelModule> CExcelProject::Modules(const Variant &index) {
    // An index of another kind is caught here because LookupKind would raise error 9 for it. Text
    // without a match still raises 380, and a position past ModulesCount raises 9.
    if (com::ClassifyIndex(index) != com::IndexKind::Invalid)
        return engine::LookupKind(modules_, index, Source("Modules"));
    // The one message this engine shows; the caller gets no object.
    com::ShowMessage(com::StdDescription(com::err::kSubscript), kAppTitle,
                     com::msg::kOkOnly | com::msg::kExclamation);
    return {};
}

std::span<const com::Member<CExcelProject>> CExcelProject::Members() {
    using M = com::Member<CExcelProject>;
    static const M kMembers[] = {
        {"AddModule", CallKind::Method,
         [](CExcelProject &self, Args &args) {
             self.AddModule(args.Need(0, "strMdlName").ToText());
             return Variant();
         }},
        {"Analyze", CallKind::Method,
         [](CExcelProject &self, Args &) {
             self.Analyze();
             return Variant();
         }},
        {"Codes", CallKind::PropertyGet,
         [](CExcelProject &self, Args &args) {
             return Variant(Ref<com::Object>(self.Codes(args.Need(0, "varCodeIdx"))));
         }},
        {"CodesCount", CallKind::PropertyGet,
         [](CExcelProject &self, Args &) { return Variant(self.CodesCount()); }},
        com::FileMembers<CExcelProject>::kNameGet,
        com::FileMembers<CExcelProject>::kNameLet,
        com::FileMembers<CExcelProject>::kPath,
        com::FileMembers<CExcelProject>::kTitle,
        {"Modules", CallKind::PropertyGet,
         [](CExcelProject &self, Args &args) {
             return Variant(Ref<com::Object>(self.Modules(args.Need(0, "varMdlIdx"))));
         }},
        {"ModulesCount", CallKind::PropertyGet,
         [](CExcelProject &self, Args &) { return Variant(self.ModulesCount()); }},
        {"HasVBProject", CallKind::PropertyGet,
         [](CExcelProject &self, Args &) { return Variant(self.HasVBProject()); }},
        {"AllComponents", CallKind::PropertyGet,
         [](CExcelProject &self, Args &) { return Variant(self.AllComponents()); }},
        {"Inspect", CallKind::Method,
         [](CExcelProject &self, Args &) {
             self.Inspect();
             return Variant();
         }},
        {"Container", CallKind::PropertyGet,
         [](CExcelProject &self, Args &) { return self.Fact("Container"); }},
        {"Host", CallKind::PropertyGet,
         [](CExcelProject &self, Args &) { return self.Fact("Host"); }},
        {"XlmMacroSheets", CallKind::PropertyGet,
         [](CExcelProject &self, Args &) { return self.Fact("XlmMacroSheets"); }},
        {"ProjectName", CallKind::PropertyGet,
         [](CExcelProject &self, Args &) { return self.Fact("ProjectName"); }},
        {"ProjectCodePage", CallKind::PropertyGet,
         [](CExcelProject &self, Args &) { return self.Fact("ProjectCodePage"); }},
        {"ProjectLocked", CallKind::PropertyGet,
         [](CExcelProject &self, Args &) { return self.Fact("ProjectLocked"); }},
        {"ProjectHasPassword", CallKind::PropertyGet,
         [](CExcelProject &self, Args &) { return self.Fact("ProjectHasPassword"); }},
        {"References", CallKind::PropertyGet,
         [](CExcelProject &self, Args &) { return self.Fact("References"); }},
        {"Warnings", CallKind::PropertyGet,
         [](CExcelProject &self, Args &) { return self.Fact("Warnings"); }},
        {"AllComponents", CallKind::PropertyLet,
         [](CExcelProject &self, Args &args) {
             self.SetAllComponents(args.Value().ToBool());
             return Variant();
         }},
    };
    return kMembers;
}

} // namespace qm::excel
