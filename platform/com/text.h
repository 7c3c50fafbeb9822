#pragma once
// Text is UTF-16 throughout the engines, as VB strings were.

#include <string>
#include <string_view>

#include "platform/com/fold.h" // the case rules go with the text

// Classes whose type information must be one across component boundaries.
#define QM_COM_API __attribute__((visibility("default")))

namespace qm::com {

using Text = std::u16string;
using TextView = std::u16string_view;

Text FromUtf8(std::string_view utf8);
std::string ToUtf8(TextView text);
// The length of ToUtf8(text), without making it.
size_t Utf8Length(TextView text) noexcept;

// `pattern` with %1...%9 replaced by args[0...] in order; a % before anything else, or
// before a number with no argument, stays.
Text FillPattern(TextView pattern, const TextView *args, size_t count);

} // namespace qm::com
