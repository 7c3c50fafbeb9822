/*
 * Turns procedure kinds, titles and errors into the short texts shown beside or about a list line,
 * keeping no state between calls. Procedure marks follow the kind's flags and word, while the
 * notes are formatted through the translation calls. Both notes about a failed read end in the
 * same second line, built by one helper.
 */
#include "viewer/main_window/list_marks.h"

#include <string>

#include "client/file_helpers.h"
#include "client/ui_text.h"

namespace qm::viewer {
namespace {

// In the order of com::ProcWord.
constexpr std::u16string_view kShortWords[] = {u"Sub", u"Fn", u"Get", u"Let", u"Set"};

} // namespace

std::u16string_view ShortWord(com::ProcKind kind) {
    // The general kind is answered before the cast, so it never indexes the table; a new word
    // needs its entry at the matching position.
    return kind.IsGeneral() ? std::u16string_view() : kShortWords[static_cast<int>(kind.word())];
}

com::Text ProcKindText(com::ProcKind kind) {
    if (kind.IsGeneral()) return {};
    com::Text t;
    if (kind.IsPrivate()) t += u"Private ";
    if (kind.IsStatic()) t += u"Static ";
    return t + com::Text(kind.Keyword());
}

com::Text GroupLine(com::TextView projectTitle, com::TextView codeLine) {
    com::Text line = u"[" + com::Text(projectTitle) + u"]";
    // Without a code line the result is just "[App.vbp]", with no trailing space.
    if (!codeLine.empty()) line += u" " + com::Text(codeLine);
    return line;
}

com::Text MissingFileNote(com::TextView fileName) {
    return client::TrFormat(u"ファイルがありません: %1", {fileName});
}

namespace {
com::Text ErrorPart(const com::Error &error, com::TextView fileName) {
    return client::TrFormat(u"(エラー %1) %2", {com::FromUtf8(std::to_string(error.number())),
                                                client::ReadErrorText(error, fileName)});
}
} // namespace

com::Text UnreadProjectNote(com::TextView fileName, const com::Error &error) {
    return client::TrFormat(u"プロジェクトを読めませんでした: %1", {fileName}) + u"\n" +
           ErrorPart(error, fileName);
}

com::Text UnreadModuleNote(const com::Error &error, com::TextView fileName) {
    return client::Tr(u"モジュールを読めませんでした。") + u"\n" + ErrorPart(error, fileName);
}

} // namespace qm::viewer
