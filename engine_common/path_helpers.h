#pragma once
// Helpers the analyzers and the project readers of both engines share.

#include <cstdint>

#include "platform/com/text.h"

namespace qm::engine {

using com::Text;
using com::TextView;

// Error numbers of the engines (the user-error base plus 513 and 514).
inline constexpr int32_t kErrNoFile = static_cast<int32_t>(0x80040201u);
inline constexpr int32_t kErrEmptyReverse = static_cast<int32_t>(0x80040202u);
inline constexpr TextView kEmptyReverseText = u"逆転させたい文字列が指定されていません。";
// A module file that is not text (the standard "invalid file format" number).
inline constexpr int32_t kErrBinaryFile = 321;
inline constexpr TextView kBinaryFileText =
    u"バイナリ形式のファイルです。テキスト形式で保存されたコードだけを読めます。";

// The path separator where the Windows design has "\".
inline constexpr char16_t kPathSeparator = u'/';

// strRevString: `s` reversed, last character first. Empty text raises
// kErrEmptyReverse with the source `tag` + "!strRevString".
Text strRevString(TextView s, TextView tag);

// lngGetPathAndTitle: splits at the last "/" (else the last ":"); answers 0,
// 1 (no separator: the title is the whole name, the path empty) or -1 (empty
// name, nothing written). The title is written before the path, so a failing
// reversal of the path leaves the title written.
int32_t lngGetPathAndTitle(TextView fileName, Text &path, Text &title, TextView tag);

// bolFileExists / bolFolderExists: never raise.
bool bolFileExists(TextView path);
bool bolFolderExists(TextView path);

// Trims blanks (U+0020 only) at both ends, as VB's Trim.
TextView TrimBlanks(TextView s) noexcept;

// Source of an error: tag + "!" + routine ("CVBMdl!Analyze").
Text ErrorSource(TextView tag, std::string_view routine);

} // namespace qm::engine
