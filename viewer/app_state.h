#pragma once
// Program-wide values the start-up sets once.

#include <cstdint>

#include "platform/com/text.h"

namespace qm::viewer {

// 0 normally, 1 with the switch "/debugmode:" (selects the detailed reversal error).
inline int32_t lngRunMode = 0;

// The program's help file: program folder + "/Quillmap.hlp".
inline com::Text strHelpFile;

} // namespace qm::viewer
