/*
 * Stands between callers and the engine that reads a project file. The file name is split into
 * path and title, its ending picks the engine, and Codes and CodesCount are then passed straight
 * on to it. The order matters: SetFileName, then Analyze, then the codes, because the engine is
 * created only during the analysis. The member table offers the same methods to callers that go by
 * name.
 */
#include "viewer/project.h"

#include <array>

#include "platform/com/class_ids.h"
#include "platform/com/client.h"
#include "platform/com/error.h"
#include "platform/com/message.h"
#include "platform/com/registry.h"
#include "platform/system/files.h"
#include "platform/system/path_title.h"
#include "viewer/app_state.h"

namespace qm::viewer {
namespace {

using com::Args;
using com::CallKind;
using com::Text;
using com::TextView;
using com::Variant;

constexpr TextView kNoProjectFile = u"プロジェクトファイルが指定されていません。";
constexpr TextView kCaption = u"Quill Map";

// The reversal error depends on the run mode: the plain message normally,
// the detailed one in debug mode.
sys::ReversalError ReversalErrorFor(int32_t runMode) {
    if (runMode == 1)
        return {com::kUserErrorBase + 514, u"CPrj!strRevString",
                u"逆転させたい文字列が指定されていません。"};
    return {com::kUserErrorBase + 513, u"CPrj!strRevString",
            u"プライベート関数でエラーが発生しました。"};
}

// "Book1.XLS" gives "xls"; a name of three characters or fewer is taken whole.
Text LastThreeLower(TextView name) {
    Text tail(name.substr(name.size() > 3 ? name.size() - 3 : 0));
    for (char16_t &c : tail)
        c = com::FoldAscii(c);
    return tail;
}

} // namespace

std::span<const com::Member<CProject>> CProject::Members() {
    using M = com::Member<CProject>;
    // "FileName" stands here twice, once to read and once to set, told apart by the call kind. The
    // 9 must grow with the list: too many entries do not compile, too few leave blank ones at the
    // end.
    static const std::array<M, 9> kMembers{{
        {"Analyze", CallKind::Method,
         [](CProject &p, Args &) -> Variant {
             p.Analyze();
             return {};
         }},
        {"Codes", CallKind::PropertyGet,
         [](CProject &p, Args &a) -> Variant { return Variant(p.Codes(a.Need(0, "varIdx"))); }},
        {"CodesCount", CallKind::PropertyGet,
         [](CProject &p, Args &) -> Variant { return Variant(p.CodesCount()); }},
        {"FileName", CallKind::PropertyGet,
         [](CProject &p, Args &) -> Variant { return Variant(p.FileName()); }},
        {"FileName", CallKind::PropertyLet,
         [](CProject &p, Args &a) -> Variant {
             p.SetFileName(a.Value().ToText());
             return {};
         }},
        {"FilePath", CallKind::PropertyGet,
         [](CProject &p, Args &) -> Variant { return Variant(p.FilePath()); }},
        {"FileTitle", CallKind::PropertyGet,
         [](CProject &p, Args &) -> Variant { return Variant(p.FileTitle()); }},
        {"IsInit", CallKind::PropertyGet,
         [](CProject &p, Args &) -> Variant { return Variant(p.IsInit()); }},
        {"PrjType", CallKind::PropertyGet,
         [](CProject &p, Args &) -> Variant { return Variant(p.PrjType()); }},
    }};
    return kMembers;
}

void CProject::SetFileName(TextView value) {
    Text path, title;
    if (sys::lngGetPathAndTitle(value, path, title, ReversalErrorFor(lngRunMode)) != 0)
        com::RaiseStd(com::err::kInvalidProperty, u"CPrj");
    // The three fields change only after the split has worked, so a refused name leaves the old
    // ones together.
    strFileTitle_ = std::move(title);
    strFilePath_ = std::move(path);
    strFileName_ = Text(value);
}

void CProject::Analyze() {
    if (!sys::FileExists(strFileName_)) {
        com::ShowMessage(kNoProjectFile, kCaption, com::msg::kOkOnly);
        return;
    }
    // A project is analysed once; later calls return here and keep the engine and its codes.
    if (bolInit_) return;
    RunEngine();
    bolInit_ = true;
}

void CProject::RunEngine() {
    const Text ending = LastThreeLower(strFileName_);
    if (ending == u"mak" || ending == u"vbp") {
        lngPrjType_ = 1;
        objEngine_ = com::CreateObject(com::clsid::kVBProject);
    } else if (ending == u"xls") {
        lngPrjType_ = 2;
        objEngine_ = com::CreateObject(com::clsid::kExcelProject);
    }
    // Any other ending leaves the engine as it was; with none, the next call raises 91.
    com::Let(objEngine_, "FileName", Variant(strFileName_));
    // The flag below is set only when the engine comes back without an error, so a failed analysis
    // can be tried again.
    com::Call(objEngine_, "Analyze");
    bolInit_ = true;
}

com::Ref<com::Object> CProject::Codes(const Variant &varIdx) {
    // An empty slot of the engine's list answers no object; the caller meets 91 when it uses it.
    return com::Get(objEngine_, "Codes", Args{varIdx}).object();
}

int32_t CProject::CodesCount() {
    return com::Get(objEngine_, "CodesCount").ToLong();
}

} // namespace qm::viewer
