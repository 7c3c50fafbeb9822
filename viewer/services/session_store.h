#pragma once
// What the window remembers of the last session (表示 > 前回の状態を復元, on by
// default), in the per-user store beside the window position: the project and its
// chosen module and procedure, the panes' fonts, the splitters, the export folder
// and encoding, and the project search's options. A missing, unreadable or junk
// value reads as not remembered, so the window starts as it always did.

#include <array>
#include <cstdint>
#include <optional>

#include "platform/com/text.h"

namespace qm::viewer {

struct PaneFontMemo {
    com::Text family;
    float size = 0; // points; 0: none remembered
    bool bold = false, italic = false, underline = false, strikeout = false;
};

struct SearchMemo {
    bool regex = false, matchCase = false, wholeWord = false;
    int scope = 0; // 0 code and comments, 1 code, 2 comments
};

struct Session {
    com::Text project;                                // full path; empty: none
    int32_t code = 0;                                 // the chosen code's position, 0 none
    int32_t procedure = 0;                            // the chosen record's index, 0 none
    std::array<std::optional<PaneFontMemo>, 3> fonts; // in the order of kPanes
    std::optional<int16_t> split1, split2;            // percent
    com::Text exportFolder;
    int exportFilter = -1; // the export dialog's filter (its encoding), -1 none
    std::optional<SearchMemo> search;
};

// Whether the window remembers sessions (the 表示 item); on unless turned off.
bool LoadSessionMemory();
bool SaveSessionMemory(bool on);

Session LoadSession();
// False when the store cannot be written.
bool SaveSession(const Session &s);

} // namespace qm::viewer
