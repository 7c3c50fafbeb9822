#pragma once
// Program-wide values the start-up sets once.

#include <cstdint>

#include "platform/com/text.h"

namespace qm::viewer {

// What the start-up decides from the command line, handed to the main window (which
// gives it to every project it opens) instead of being read from a global.
struct AppState {
    // 0 normally, 1 with the switch "/debugmode:" (selects the detailed reversal error).
    int32_t runMode = 0;
};

// The program's help file: program folder + "/Quillmap.hlp".
inline com::Text strHelpFile;

} // namespace qm::viewer
