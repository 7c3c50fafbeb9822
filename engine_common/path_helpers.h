#pragma once
// Helpers the analyzers and the project readers of both engines share.

#include <cstdint>
#include <string_view>

#include "platform/com/error.h"
#include "platform/com/text.h"

namespace qm::engine {

using com::Text;
using com::TextView;

// Error numbers of the engines.
inline constexpr int32_t kErrNoFile = com::kUserErrorBase + 513;
inline constexpr int32_t kErrEmptyReverse = com::kUserErrorBase + 514;
inline constexpr TextView kEmptyReverseText = u"逆転させたい文字列が指定されていません。";
// A file not in the form expected (the standard "invalid file format" number).
inline constexpr int32_t kErrFileFormat = 321;
inline constexpr TextView kBinaryFileText =
    u"バイナリ形式のファイルです。テキスト形式で保存されたコードだけを読めます。";

// lngGetPathAndTitle of the platform with the engines' reversal error: kErrEmptyReverse
// with the source `tag` + "!strRevString".
int32_t lngGetPathAndTitle(TextView fileName, Text &path, Text &title, TextView tag);

// Source of an error: tag + "!" + routine ("CVBMdl!Analyze"), kept for the
// life of the process.
const Text &ErrorSource(TextView tag, std::string_view routine);

} // namespace qm::engine
