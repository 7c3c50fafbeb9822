#pragma once
// Program-wide values the start-up sets once.

#include <cstdint>

#include "platform/com/text.h"

namespace qm::viewer {

// What the start-up decides, handed to the main window (which gives the run mode to
// every project it opens) instead of being read from a global.
struct AppState {
    // 0 normally, 1 with the switch "/debugmode:" (selects the detailed empty-title error).
    int32_t runMode = 0;
    // The help file the Help menu opens: "Quillmap.hlp" found beside the program or in
    // the installed tree, "Quillmap.en.hlp" for the English interface where it exists.
    // Empty until the start-up has run.
    com::Text helpFile;
};

} // namespace qm::viewer
