#include "viewer/project.h"

#include <array>

#include "platform/com/class_ids.h"
#include "platform/com/client.h"
#include "platform/com/error.h"
#include "platform/com/message.h"
#include "platform/com/registry.h"
#include "viewer/app_state.h"
#include "viewer/file_helpers.h"

namespace qm::viewer {
namespace {

using com::Args;
using com::CallKind;
using com::Text;
using com::TextView;
using com::Variant;

constexpr char16_t kSeparator = u'/'; // "\" of the Windows design
constexpr TextView kNoProjectFile = u"プロジェクトファイルが指定されていません。";
constexpr TextView kCaption = u"Quill Map";

// The reversal error depends on the run mode: the plain message normally,
// the detailed one in debug mode.
[[noreturn]] void RaiseReversalError() {
    if (lngRunMode == 1)
        com::Raise(com::kUserErrorBase + 514, u"CPrj!strRevString",
                   u"逆転させたい文字列が指定されていません。");
    com::Raise(com::kUserErrorBase + 513, u"CPrj!strRevString",
               u"プライベート関数でエラーが発生しました。");
}

Text strRevString(TextView s) {
    if (s.empty()) RaiseReversalError();
    return Text(s.rbegin(), s.rend());
}

// Title after the last separator (else after the last ":"), path before it.
// Answers 0 on a split, 1 for a bare name, -1 for the empty text.
int32_t lngGetPathAndTitle(TextView strFName, Text &strFPath, Text &strFTitle) {
    if (strFName.empty()) return -1;
    Text r = strRevString(strFName);
    TextView rv = r;
    const size_t L = rv.size();
    if (size_t p = rv.find(kSeparator); p != TextView::npos) {
        ++p; // 1-based, as the split is defined
        strFTitle = strRevString(rv.substr(0, p - 1));
        strFPath = strRevString(rv.substr(p, L - p));
        return 0;
    }
    if (size_t c = rv.find(u':'); c != TextView::npos) {
        ++c;
        strFTitle = c == 1 ? Text() : strRevString(rv.substr(0, c - 1));
        strFPath = c == L ? Text() : strRevString(rv.substr(c, L - c));
        return 0;
    }
    strFTitle = Text(strFName);
    strFPath.clear();
    return 1;
}

Text LastThreeLower(TextView name) {
    Text tail(name.substr(name.size() > 3 ? name.size() - 3 : 0));
    for (char16_t &c : tail)
        c = com::FoldAscii(c);
    return tail;
}

} // namespace

std::span<const com::Member<CProject>> CProject::Members() {
    using M = com::Member<CProject>;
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
    if (lngGetPathAndTitle(value, path, title) != 0)
        com::RaiseStd(com::err::kInvalidProperty, u"CPrj");
    strFileTitle_ = std::move(title);
    strFilePath_ = std::move(path);
    strFileName_ = Text(value);
}

void CProject::Analyze() {
    if (!bolFileExists(strFileName_)) {
        com::ShowMessage(kNoProjectFile, kCaption, com::msg::kOkOnly);
        return;
    }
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
