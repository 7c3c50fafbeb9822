#pragma once
// JSON string literals from UTF-16 text.

#include <cstdint>
#include <string>

#include "platform/com/text.h"

namespace qm::qmdump {

// The text as a quoted JSON string in UTF-8. A lone surrogate (possible in
// VB text) is written as its \u escape rather than dropped.
std::string JsonString(com::TextView text);
// The same, appended to `out`.
void AppendJsonString(std::string &out, com::TextView text);
// A number's digits, appended to `out` (also for the text forms).
void AppendNumber(std::string &out, int64_t n);

} // namespace qm::qmdump
