#pragma once
// The main window's commands, one row each. The menu bar, the pop-up menus, the toolbar
// and the tests all read this table: a new command is one row in command_table.cpp and
// a case in the Run of the feature the row names.

#include <cstdint>
#include <span>
#include <string_view>

#include "viewer/main_window/layout.h"

namespace qm::viewer {

enum class Cmd : uint8_t {
    FileOpen,
    OpenFolder,
    Export,
    ExportAllModules,
    CompareWith,
    CloseComparison,
    Print,
    PrintPreview,
    ExitSystem,
    CopyToClipboard,
    CopySelection,
    FindInText,
    FindNext,
    FindPrevious,
    FindInProject,
    GotoProcedure,
    FilterProcedures,
    NextChange,
    PreviousChange,
    GotoDefinition,
    NavigateBack,
    NavigateForward,
    FindUsages,
    CallHierarchy,
    TopMost,
    TaskBarIcon,
    NameOnly,
    FullPath,
    AllComponents,
    StatusBar,
    SessionMemory,
    Font,
    LineNumbers,
    Colouring,
    Monospace,
    KindMarks,
    MetricsColumns,
    SideBySide,
    WholeModule,
    GroupTree,
    UnusedProcedures,
    MetricsReport,
    CallGraph,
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

// The part of the window a command belongs to; its Run gets the row.
enum class Feature : uint8_t {
    Browse,       // the project and its three panes' contents
    Output,       // export, print and copy of what a pane shows
    ModuleExport, // every module into a folder
    Fonts,        // the font dialog (the toolbar's boxes and buttons are its own)
    CodeBrowse,   // find, go to, the list filter, the code view toggles
    Compare,      // the open project beside a second file
    Program,      // help, version, always on top, the tray, the end
    Status,       // the status bar
    Xref,         // who calls what: definitions, usages, calls, unused, figures, the graph
};
inline constexpr size_t kFeatureCount = static_cast<size_t>(Feature::Xref) + 1;

// When a command's item is enabled, asked each time its menu opens.
enum class EnabledWhen : uint8_t {
    Always,    // never changed
    FileLines, // the file list has lines
    ProcLines, // the procedure list has lines
    Text,      // the text pane shows a text
};

struct CommandRow {
    Cmd id;
    std::string_view name; // the item's object name, as the design named it
    std::u16string_view caption;
    MenuId menu;
    Feature feature;
    std::string_view shortcut = "";        // as QKeySequence reads it; empty for none
    std::string_view separatorBefore = ""; // object name of a separator put before it, if any
    Pane pane = Pane::None;                // the pane it acts on; None: the current one or none
    bool hourglass = false;                // the hourglass while it runs
    bool guarded = true;                   // a second start while it runs returns at once
    bool checkable = false;
    EnabledWhen enabledWhen = EnabledWhen::Always;
};

} // namespace qm::viewer
