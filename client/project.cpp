/*
 * Takes one opened file from its name to a working engine and keeps what that engine says of the
 * file. SetFileName and the other settings come first, then Analyze, which looks for the file and
 * hands over to RunEngine to make the engine, have it read and, for an Office file, fill facts_.
 * From then on the code and project accessors ask engine_ anew on each call, while the title and
 * fact functions work from the stored type and facts. The member table offers the same object to
 * callers that reach it by name.
 */
#include "client/project.h"

#include <array>

#include "client/code_records.h"
#include "client/file_kinds.h"
#include "client/program_texts.h"
#include "client/project_set.h"
#include "client/ui_text.h"
#include "platform/com/class_ids.h"
#include "platform/com/client.h"
#include "platform/com/error.h"
#include "platform/com/fault_variant.h"
#include "platform/com/file_members.h"
#include "platform/com/message.h"
#include "platform/com/registry.h"
#include "platform/system/native_path.h"
#include "platform/system/path_title.h"

namespace qm::client {
namespace {

using com::Args;
using com::CallKind;
using com::Text;
using com::TextView;
using com::Variant;

constexpr TextView kNoProjectFile = u"プロジェクトファイルが指定されていません。";

// The error of a name without a title depends on the run mode: the plain message
// normally, the detailed one in debug mode.
sys::EmptyTitleError EmptyTitleErrorFor(int32_t runMode) {
    if (runMode == 1)
        return {com::err::kEmptyTitle, u"CPrj!strRevString",
                u"逆転させたい文字列が指定されていません。"};
    return {com::err::kNoFile, u"CPrj!strRevString", u"プライベート関数でエラーが発生しました。"};
}

} // namespace

std::span<const com::Member<CProject>> CProject::Members() {
    using M = com::Member<CProject>;
    // Static, so the returned span stays valid after the call. The size is written out and has to
    // follow the entries: a 21st without a larger number does not compile.
    static const std::array<M, 20> kMembers{{
        {"AllComponents", CallKind::PropertyGet,
         [](CProject &p, Args &) -> Variant { return Variant(p.AllComponents()); }},
        {"OpensFolder", CallKind::PropertyLet,
         [](CProject &p, Args &a) -> Variant {
             p.SetOpensFolder(a.Value().ToBool());
             return {};
         }},
        {"AllComponents", CallKind::PropertyLet,
         [](CProject &p, Args &a) -> Variant {
             p.SetAllComponents(a.Value().ToBool());
             return {};
         }},
        {"Analyze", CallKind::Method,
         [](CProject &p, Args &) -> Variant {
             p.Analyze();
             return {};
         }},
        {"Codes", CallKind::PropertyGet,
         [](CProject &p, Args &a) -> Variant { return Variant(p.Codes(a.Need(0, "varIdx"))); }},
        {"CodesCount", CallKind::PropertyGet,
         [](CProject &p, Args &) -> Variant { return Variant(p.CodesCount()); }},
        // The engine's, where it answers one (438 elsewhere).
        {"CodeTitles", CallKind::PropertyGet,
         [](CProject &p, Args &) -> Variant { return com::Get(p.engine_, "CodeTitles"); }},
        com::FileMembers<CProject>::kNameGet,
        com::FileMembers<CProject>::kNameLet,
        com::FileMembers<CProject>::kPath,
        com::FileMembers<CProject>::kTitle,
        {"IsInit", CallKind::PropertyGet,
         [](CProject &p, Args &) -> Variant { return Variant(p.IsInit()); }},
        {"PrjType", CallKind::PropertyGet,
         [](CProject &p, Args &) -> Variant { return Variant(p.PrjType()); }},
        {"ProjectsCount", CallKind::PropertyGet,
         [](CProject &p, Args &) -> Variant { return Variant(p.ProjectsCount()); }},
        {"Projects", CallKind::PropertyGet,
         [](CProject &p, Args &a) -> Variant {
             return Variant(p.Projects(a.Need(0, "varIdx").ToLong()));
         }},
        {"CodeProject", CallKind::PropertyGet,
         [](CProject &p, Args &a) -> Variant {
             return Variant(p.CodeProject(a.Need(0, "varIdx").ToLong()));
         }},
        // A group member's error, passed on from the engine whole, its fault with it.
        {"RaiseProjectError", CallKind::Method,
         [](CProject &p, Args &a) -> Variant {
             // A member that read well has no error, so the call then returns Empty and raises
             // nothing.
             if (const std::optional<com::Error> e = p.ProjectError(a.Need(0, "varIdx").ToLong()))
                 throw *e;
             return {};
         }},
        // The same in parts: 0 for a member that reads.
        {"ProjectErrorNumber", CallKind::PropertyGet,
         [](CProject &p, Args &a) -> Variant {
             const std::optional<com::Error> e = p.ProjectError(a.Need(0, "varIdx").ToLong());
             return Variant(e ? e->number() : 0);
         }},
        {"ProjectErrorSource", CallKind::PropertyGet,
         [](CProject &p, Args &a) -> Variant {
             const std::optional<com::Error> e = p.ProjectError(a.Need(0, "varIdx").ToLong());
             return Variant(e ? e->source() : Text());
         }},
        {"ProjectErrorDescription", CallKind::PropertyGet,
         [](CProject &p, Args &a) -> Variant {
             const std::optional<com::Error> e = p.ProjectError(a.Need(0, "varIdx").ToLong());
             return Variant(e ? e->description() : Text());
         }},
    }};
    return kMembers;
}

namespace {
// The original sentence, then what is wrong with which file.
Text NoProjectFileText(TextView fileName) {
    Text t = Tr(kNoProjectFile);
    // An empty name has nothing to fill '%1' with, so the sentence stands alone. A folder is told
    // apart below because Analyze also comes here for one when opensFolder_ is off.
    if (fileName.empty()) return t;
    return t + u"\n\n" +
           TrFormat(sys::FolderExists(fileName) ? u"'%1' はフォルダです。"
                                                : u"'%1' というファイルはありません。",
                    {fileName});
}
} // namespace

void CProject::SetFileName(TextView value) {
    // The parts go into locals first, so a refused name raises with the previous name, path and
    // title still in place.
    Text path, title;
    if (sys::lngGetPathAndTitle(value, path, title, EmptyTitleErrorFor(runMode_)) != 0)
        com::RaiseStd(com::err::kInvalidProperty, u"CPrj");
    fileTitle_ = std::move(title);
    filePath_ = std::move(path);
    fileName_ = Text(value);
}

// A missing file raises nothing: the message is shown and IsInit stays false, which is what a
// caller has to test afterwards.
void CProject::Analyze() {
    const bool folderSet = opensFolder_ && sys::FolderExists(fileName_);
    if (!folderSet && !sys::FileExists(fileName_)) {
        messages_.Show(NoProjectFileText(fileName_), kProgramName, com::msg::kOkOnly);
        return;
    }
    // This comes after the file check, so a second Analyze on a file deleted meanwhile shows the
    // message again, though the project stays open.
    if (initialized_) return;
    RunEngine();
}

// An error from the engine's own reading passes to the caller with initialized_ still false, so a
// later Analyze goes through these steps again.
void CProject::RunEngine() {
    using enum com::ProjectType;
    com::ProjectType byName = typeByContent_;
    // The ending is asked only when no content type was set. With typeByContent_ at Workbook the
    // Excel engine is made whatever the name ends in.
    if (byName == com::ProjectType::None) byName = ProjectTypeOf(fileName_);
    if (opensFolder_ && sys::FolderExists(fileName_)) {
        // Every project and workbook of the folder, offered as a group is.
        prjType_ = VbGroup;
        // prjType_ is VbGroup for a folder and for a real project group alike; this flag is what
        // lets OpenedKindTitle tell them apart.
        folderSet_ = true;
        engine_ = com::MakeRef<CProjectSet>(runMode_);
    } else {
        switch (const com::ProjectType type = byName) {
        case VbProject:
        case VbGroup:
        case Workbook:
            prjType_ = type;
            engine_ = com::CreateObject(type == VbProject ? com::clsid::kVBProject
                                        : type == VbGroup ? com::clsid::kVBGroup
                                                          : com::clsid::kExcelProject);
            break;
        case None:
            // Not a file of either engine: say so, rather than meet 91 on an engine never made.
            if (!engine_)
                com::Raise(com::err::kUnsupportedFile, u"CPrj!Analyze",
                           UnsupportedFileFault(fileName_));
        }
    }
    com::Let(engine_, "FileName", Variant(fileName_));
    // A folder set has the type VbGroup yet may hold workbooks, hence the test of opensFolder_.
    // False is not sent, which leaves the engine at its own default.
    if (allComponents_ && (prjType_ == Workbook || opensFolder_))
        com::Let(engine_, "AllComponents", Variant(true));
    // The type is tested first, so Inspect is asked of the Office engine alone.
    const bool withoutMacros = prjType_ == Workbook && InspectedWithoutMacros();
    // A file found to hold no VBA project skips Analyze but still counts as open, so that its kind
    // can be named.
    if (!withoutMacros) com::Call(engine_, "Analyze");
    // Open from here on, also while a message below waits and events are handled.
    initialized_ = true;
    // Having no modules is told, not refused: the project stays open with an empty list.
    if ((prjType_ == VbProject || prjType_ == VbGroup) && CodesCount() == 0)
        messages_.Show(TrFormat(u"'%1' には読めるモジュールが一つもありません。", {fileName_}),
                       kProgramName, com::msg::kOkOnly | com::msg::kInformation);
    if (prjType_ != Workbook) return;
    // After Analyze the facts are read afresh and replace those taken at Inspect. A file that
    // skipped Analyze keeps the ones InspectedWithoutMacros stored.
    if (!withoutMacros) ReadFacts();
    if (facts_.hasVbaProject) return;
    // With xlmMacroSheets at 2 the message is XlmMacrosOnly with the file name and 2; at 0 it is
    // NoMacrosIn with the file name and the kind of host.
    const com::Fault why =
        facts_.xlmMacroSheets > 0
            ? com::Fault(com::FaultKind::XlmMacrosOnly,
                         {fileName_, com::Fault::Arg::Number(facts_.xlmMacroSheets)})
            : com::Fault(com::FaultKind::NoMacrosIn, {fileName_, HostKindFault(facts_.host)});
    messages_.Show(ShownFault(why), kProgramName, com::msg::kOkOnly | com::msg::kInformation);
}

namespace {
// A member the engine does not know gives Empty.
Variant GetOrEmpty(const com::Ref<com::Object> &engine, const char *member) {
    // Every com::Error ends here, not just that of an unknown member, so callers cannot tell the
    // causes apart and each picks its own meaning for Empty.
    try {
        return com::Get(engine, member);
    } catch (const com::Error &) {
        return {};
    }
}
} // namespace

// The Office engine says what the file is before it reads a module: a file without macros is
// named by its kind at once and nothing more of it is read. An engine that cannot say, or a
// file it cannot open, is left to Analyze, which reports it as it always did.
bool CProject::InspectedWithoutMacros() {
    try {
        com::Call(engine_, "Inspect");
    } catch (const com::Error &) {
        return false;
    }
    // True needs both an Inspect that worked and a plain "no" to HasVBProject. An engine that
    // leaves the second unanswered gives false and goes on to Analyze.
    ReadFacts();
    return !facts_.hasVbaProject;
}

void CProject::ReadFacts() {
    // Starting from empty matters because this can run twice for one file and the lists are
    // appended to: 2 references read at Inspect and again after Analyze would otherwise become 4.
    facts_ = OfficeFacts();
    // An engine that does not say is taken at its codes.
    const Variant has = GetOrEmpty(engine_, "HasVBProject");
    // Empty counts as true, so silence never leads to the message about missing macros.
    facts_.hasVbaProject = has.is(com::VarKind::Empty) || has.ToBool();
    // An unanswered number becomes 0, which also makes locked false below.
    const auto number = [&](const char *member) {
        const Variant v = GetOrEmpty(engine_, member);
        return v.is(com::VarKind::Empty) ? int32_t{0} : v.ToLong();
    };
    facts_.container = com::FileContainerFromCode(number("Container"));
    facts_.host = com::OfficeHostFromCode(number("Host"));
    facts_.xlmMacroSheets = number("XlmMacroSheets");
    facts_.codePage = number("ProjectCodePage");
    facts_.locked = number("ProjectLocked") != 0;
    const Variant password = GetOrEmpty(engine_, "ProjectHasPassword");
    // Here silence means no, the opposite of HasVBProject above.
    facts_.hasPassword = !password.is(com::VarKind::Empty) && password.ToBool();
    const Variant name = GetOrEmpty(engine_, "ProjectName");
    if (name.is(com::VarKind::String)) facts_.projectName = name.ToText();
    const Variant references = GetOrEmpty(engine_, "References");
    if (references.is(com::VarKind::Array))
        for (const Variant &r : references.array())
            facts_.references.push_back(r.ToText());
    const Variant warnings = GetOrEmpty(engine_, "Warnings");
    if (warnings.is(com::VarKind::Array))
        for (const Variant &w : warnings.array())
            if (std::optional<com::Fault> f = com::FaultFromVariant(w))
                facts_.warnings.push_back(std::move(*f));
}

// Giving a fault instead of text leaves the wording to whoever shows the message it is put into.
com::Fault HostKindFault(com::OfficeHost host) {
    using H = com::OfficeHost;
    switch (host) {
    case H::Excel:
        return com::FaultKind::HostExcel;
    case H::Word:
        return com::FaultKind::HostWord;
    case H::PowerPoint:
        return com::FaultKind::HostPowerPoint;
    case H::Visio:
        return com::FaultKind::HostVisio;
    case H::Outlook:
        return com::FaultKind::HostOutlook;
    case H::Access:
        return com::FaultKind::HostAccess;
    case H::VbaProjectFile:
        return com::FaultKind::HostVbaProjectFile;
    case H::None:
        break;
    }
    // None, and any value without a case, gets the general Office kind, so a message always has
    // something to name.
    return com::FaultKind::HostOffice;
}

com::Ref<com::Object> CProject::Codes(const Variant &varIdx) {
    // An empty slot of the engine's list answers no object; the caller meets 91 when it uses it.
    return com::Get(engine_, "Codes", Args{varIdx}).object();
}

// Unlike ProjectsCount this does not look at the type first, so it needs the engine that Analyze
// makes.
int32_t CProject::CodesCount() {
    return com::Get(engine_, "CodesCount").ToLong();
}

int32_t CProject::ProjectsCount() {
    // Other kinds answer 0 without asking the engine, so a loop from 1 to the count does not run.
    // A folder set passes as a group.
    if (prjType_ != com::ProjectType::VbGroup) return 0;
    return com::Get(engine_, "ProjectsCount").ToLong();
}

// There is no test of the type here; callers keep the position within 1 to ProjectsCount.
com::Ref<com::Object> CProject::Projects(int32_t position) {
    return com::Get(engine_, "Projects", Args{Variant(position)}).object();
}

std::optional<com::Error> CProject::ProjectError(int32_t position) {
    return KeptProjectError(engine_, position);
}

int32_t CProject::CodeProject(int32_t codePosition) {
    // Positions start at 1, so 0 cannot be mistaken for a member.
    if (prjType_ != com::ProjectType::VbGroup) return 0;
    return com::Get(engine_, "CodeProject", Args{Variant(codePosition)}).ToLong();
}

com::Text HostTitle(com::OfficeHost host) {
    using H = com::OfficeHost;
    switch (host) {
    case H::Excel:
        return Tr(u"Excel ブック");
    case H::Word:
        return Tr(u"Word 文書");
    case H::PowerPoint:
        return Tr(u"PowerPoint プレゼンテーション");
    case H::Visio:
        return Tr(u"Visio 図面");
    case H::Outlook:
        return Tr(u"Outlook の VBA プロジェクト");
    case H::Access:
        return Tr(u"Access データベース");
    case H::VbaProjectFile:
        return Tr(u"VBA プロジェクト ファイル");
    case H::None:
        break;
    }
    // Unlike HostKindFault there is no general name to fall back on: an unknown host gives empty
    // text, which OpenedKindTitle passes on.
    return {};
}

com::Text OpenedKindTitle(const CProject &project) {
    // RunEngine sets prjType_ before the engine reads, so after a failed Analyze it may already
    // name a kind. Testing IsInit keeps the title empty then.
    if (!project.IsInit()) return {};
    switch (project.Type()) {
    case com::ProjectType::VbProject:
        return Tr(u"VB プロジェクト");
    case com::ProjectType::VbGroup:
        return Tr(project.IsFolderSet() ? u"フォルダー" : u"VB プロジェクト グループ");
    case com::ProjectType::Workbook:
        return HostTitle(project.Facts().host);
    case com::ProjectType::None:
        break;
    }
    return {};
}

namespace {
// The project's own facts, without the warnings.
std::vector<Text> ProjectOwnFacts(const CProject::OfficeFacts &f) {
    std::vector<Text> lines;
    // For a VB project facts_ is not filled, so hasVbaProject is still false and it ends here as
    // well.
    if (!f.hasVbaProject) return lines;
    Text references;
    for (const Text &r : f.references)
        references += (references.empty() ? u"" : u", ") + r;
    // This line is added whatever the name and code page are, so an empty result means exactly
    // that there is no VBA project. Both callers rely on that.
    lines.push_back(TrFormat(u"VBA プロジェクト %1 (コード ページ %2)",
                             {f.projectName, Text(com::FromUtf8(std::to_string(f.codePage)))}));
    if (f.locked) lines.push_back(Tr(u"表示用にロックされています"));
    if (!references.empty()) lines.push_back(TrFormat(u"参照設定: %1", {references}));
    return lines;
}
} // namespace

std::vector<Text> ProjectFactLines(const CProject::OfficeFacts &f) {
    std::vector<Text> lines = ProjectOwnFacts(f);
    // Without a VBA project the warnings are left out too.
    if (lines.empty()) return lines;
    for (const com::Fault &w : f.warnings)
        lines.push_back(TrFormat(u"警告: %1", {ShownFault(w)}));
    return lines;
}

Text ProjectFactsSummary(const CProject::OfficeFacts &f) {
    Text line;
    // The separator goes before each fact but the first. Two facts and 3 warnings give both facts
    // and then one count of 3, with two dots between them.
    for (const Text &fact : ProjectOwnFacts(f))
        line += (line.empty() ? u"" : u" \u00B7 ") + fact;
    // The test of the line keeps a count from standing alone where ProjectFactLines would show
    // nothing.
    if (!line.empty() && !f.warnings.empty())
        line += u" \u00B7 " +
                TrFormat(u"警告 %1 件", {com::FromUtf8(std::to_string(f.warnings.size()))});
    return line;
}

} // namespace qm::client
