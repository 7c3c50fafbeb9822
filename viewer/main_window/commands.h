#pragma once
// The main window's commands, one row each. The menu bar, the pop-up menus, the toolbar
// and the tests all read this table: a new command is one row in command_table.cpp and
// one handler in the window.

#include <cstdint>
#include <span>
#include <string_view>

#include "viewer/main_window/layout.h"

namespace qm::viewer {

class FrmViewFunction;
struct CommandRow;

enum class Cmd : uint8_t {
    FileOpen,
    Export,
    ExportAllModules,
    Print,
    ExitSystem,
    CopyToClipboard,
    FindInText,
    FindNext,
    FindPrevious,
    FindInProject,
    GotoProcedure,
    FilterProcedures,
    TopMost,
    TaskBarIcon,
    NameOnly,
    FullPath,
    AllComponents,
    Font,
    LineNumbers,
    Colouring,
    Monospace,
    KindMarks,
    HelpContents,
    FindTopic,
    Version,
    FileListClear,
    FileListToFile,
    FileListToClip,
    FileListFont,
    ProcListClear,
    ProcListToFile,
    ProcListToClip,
    ProcListFont,
    TextClear,
    TextToFile,
    TextToClip,
    TextFont,
};

// The menus the rows sit in: the bar's four, the File-name submenu of View, and the
// three pop-up menus of the panes (menus of their own that the bar never shows).
enum class MenuId : uint8_t {
    File,
    Edit,
    View,
    ViewFileName,
    Help,
    FilePopup,
    ProcPopup,
    TextPopup
};

struct MenuRow {
    MenuId id;
    std::string_view name; // object name, as the design named it
    std::u16string_view caption;
    enum class Place : uint8_t { Bar, InView, Popup } place;
};

using CommandHandler = void (FrmViewFunction::*)(const CommandRow &);
using EnabledRule = bool (FrmViewFunction::*)() const;

struct CommandRow {
    Cmd id;
    std::string_view name; // the item's object name, as the design named it
    std::u16string_view caption;
    std::string_view shortcut; // as QKeySequence reads it; empty for none
    MenuId menu;
    std::string_view separatorBefore; // object name of a separator put before it, if any
    Pane pane;                        // the pane it acts on; None: the current one or none
    bool hourglass;                   // the hourglass while it runs
    bool guarded;                     // a second start while it runs returns at once
    bool checkable;
    CommandHandler handler;
    EnabledRule enabledWhen; // asked each time its menu opens; nullptr: never changed
};

} // namespace qm::viewer
