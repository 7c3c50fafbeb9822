#pragma once
// Helpers the analyzers and the project readers of both engines share.

#include <cstdint>
#include <string_view>

#include "platform/com/error.h"
#include "platform/com/text.h"
#include "platform/com/type_library.h"

namespace qm::engine {

using com::Text;
using com::TextView;

// Error numbers of the engines, by their shared names.
inline constexpr int32_t kErrNoFile = com::err::kNoFile;
inline constexpr int32_t kErrEmptyTitle = com::err::kEmptyTitle;
inline constexpr TextView kEmptyTitleText = u"逆転させたい文字列が指定されていません。";
inline constexpr int32_t kErrFileFormat = com::err::kFileFormat;
inline constexpr TextView kBinaryFileText =
    u"バイナリ形式のファイルです。テキスト形式で保存されたコードだけを読めます。";

// lngGetPathAndTitle of the platform with the engines' error for a name without a
// title: kErrEmptyTitle with the source `tag` + "!strRevString".
int32_t lngGetPathAndTitle(TextView fileName, Text &path, Text &title, TextView tag);

// Source of an error: tag + "!" + routine ("CVBMdl!Analyze"), kept for the
// life of the process.
const Text &ErrorSource(TextView tag, std::string_view routine);

} // namespace qm::engine
