#include "viewer/main_window/list_marks.h"

#include <string>

#include "client/ui_text.h"

namespace qm::viewer {
namespace {

struct KindWords {
    std::u16string_view keyword, shortWord;
};
constexpr KindWords kKinds[] = {
    {u"Sub", u"Sub"},          {u"Function", u"Fn"},      {u"Property Get", u"Get"},
    {u"Property Let", u"Let"}, {u"Property Set", u"Set"},
};

} // namespace

std::optional<ProcKind> ProcKindOf(int32_t procType) {
    if (procType < 1 || procType > 20) return std::nullopt;
    const int32_t k = (procType - 1) / 4, form = (procType - 1) % 4;
    // Within each kind: public, static, private, private static.
    return ProcKind{kKinds[k].keyword, kKinds[k].shortWord, form >= 2, form % 2 == 1};
}

com::Text ProcKindText(int32_t procType) {
    const std::optional<ProcKind> k = ProcKindOf(procType);
    if (!k) return {};
    com::Text t;
    if (k->isPrivate) t += u"Private ";
    if (k->isStatic) t += u"Static ";
    return t + com::Text(k->keyword);
}

com::Text GroupLine(com::TextView projectTitle, com::TextView codeLine) {
    com::Text line = u"[" + com::Text(projectTitle) + u"]";
    if (!codeLine.empty()) line += u" " + com::Text(codeLine);
    return line;
}

com::Text MissingFileNote(com::TextView fileName) {
    return client::TrFormat(u"ファイルがありません: %1", {fileName});
}

namespace {
com::Text ErrorPart(const com::Error &error) {
    return client::TrFormat(u"(エラー %1) %2", {com::FromUtf8(std::to_string(error.number())),
                                                client::TranslateShownLines(error.description())});
}
} // namespace

com::Text UnreadProjectNote(com::TextView fileName, const com::Error &error) {
    return client::TrFormat(u"プロジェクトを読めませんでした: %1", {fileName}) + u"\n" +
           ErrorPart(error);
}

com::Text UnreadModuleNote(const com::Error &error) {
    return client::Tr(u"モジュールを読めませんでした。") + u"\n" + ErrorPart(error);
}

} // namespace qm::viewer
