/*
 * Each raise function here composes its whole message first and hands it to RaiseExcel, which
 * passes it to com::Raise with one fixed number and source, so none of them returns to its caller.
 * Paths go through Quoted. The detail of a ReadError is UTF-8 without a closing full stop, so it
 * is converted and given one; the description of a com::Error is appended as it stands.
 */
#include "platform/excel/excel_errors.h"

#include "platform/com/class_ids.h"

#include <string>

namespace qm::xls {
namespace {

using com::Text;
using com::TextView;

Text Quoted(TextView path) {
    return u"'" + Text(path) + u"'";
}

[[noreturn]] void RaiseExcel(Text description) {
    com::Raise(kExcelErrorNumber, kExcelErrorSource, std::move(description));
}

} // namespace

void RaiseFileNotFound(TextView path) {
    RaiseExcel(
        Quoted(path) +
        u" が見つかりません。ファイル名およびファイルの保存場所が正しいかどうか確認してください。");
}

void RaiseCannotOpen(TextView path, const ReadError &reason) {
    RaiseExcel(Quoted(path) + u" を開けません。" + com::FromUtf8(reason.detail()) + u"。");
}

void RaiseCannotOpen(TextView path, const com::Error &reason) {
    RaiseExcel(Quoted(path) + u" を開けません。" + reason.description());
}

void RaiseCannotSave(TextView path, const com::Error &reason) {
    RaiseExcel(Quoted(path) + u" に保存できません。" + reason.description());
}

void RaiseCannotSave(TextView path, const ReadError &reason) {
    RaiseExcel(Quoted(path) + u" に保存できません。" + com::FromUtf8(reason.detail()) + u"。");
}

void RaiseCannotReadCode(std::string_view fault) {
    RaiseExcel(com::FromUtf8(std::string(fault)) + u"。");
}

void RaiseBadFileFormat(int32_t fileFormat) {
    RaiseExcel(u"モジュールシートはテキスト形式 (" + com::FromUtf8(std::to_string(com::kXlText)) +
               u") でしか保存できません (指定されたファイル形式: " +
               com::FromUtf8(std::to_string(fileFormat)) + u")。");
}

} // namespace qm::xls
