#pragma once
// What a feature of the main window (browsing, fonts and toolbar, output, the
// desktop, module export, code browsing, the program's own commands) reaches of
// the window: its panes, its command items, the state it shows, the message
// service and the dialogs. Features never see one another; what one does that
// others follow goes through the window's events (WindowFeature's hooks).

#include <QObject>
#include <functional>
#include <shared_mutex>
#include <vector>

#include "client/code_records.h"
#include "platform/com/message.h"
#include "platform/com/object.h"
#include "viewer/app_state.h"
#include "viewer/main_window/commands.h"
#include "viewer/main_window/font_tools.h"
#include "viewer/main_window/layout.h"
#include "viewer/main_window/window_dialogs.h"
#include "viewer/services/session_store.h"

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace qm::client {
class CProject;
}

namespace qm::viewer {

class CListBox;
class CodeView;
class QmListBox;

// A read-only view of the window's state; it lives as long as the window.
struct WindowState {
    const com::Ref<com::Object> &project; // none before a project is opened
    const client::CProject *opened;       // the same project by its type: its kind and facts
    const client::CodeWalk &walk;         // its codes, once it was read
    int32_t fileIdx;                      // the chosen file line's datum, -1 when none
    int32_t procIdx;                      // the chosen procedure line's datum, -1 when none
    int32_t nameMode;                     // 0 file titles, 1 full paths
    Pane activePane;                      // the pane the toolbar and commands act on
    int16_t split1Pos, split2Pos;         // the splitters, in percent
    double twipsPerPixelX, twipsPerPixelY;
    const PaneFontMemory &fontMemory;
    const CListBox &fileList;                  // the file list's helper
    const com::Text &paneText;                 // what the text pane shows, with its CR LF line ends
    int32_t shownCode;                         // the code the procedure list shows, 0 when none
    const client::ProcRecord *shownProcedure;  // the record the text pane shows, if any
    const std::vector<com::Text> &recentFiles; // newest first
};

// One part of the window. Its commands come to Run with their row; the hooks tell
// it what happened elsewhere in the window.
class WindowFeature : public QObject {
public:
    virtual void Run(const CommandRow &) {}
    // A project is about to be opened (or the window emptied): the old one goes.
    virtual void ProjectChanging() {}
    // A project was read; `fullPath` names it (empty when none could be read).
    virtual void ProjectOpened(const com::Text & /*fullPath*/) {}
    // The text pane got a new text whose first line is `firstLine` of its file.
    virtual void TextShown(int /*firstLine*/) {}
    // The current pane changed.
    virtual void PaneChanged() {}
    // The chosen module or procedure changed (or went).
    virtual void ChoiceChanged() {}
    // The session memory: what the feature keeps for the next start, and taking it back.
    virtual void Remember(Session &) const {}
    virtual void Recall(const Session &) {}
    // `pane` shows another face than before (not through the font tools).
    virtual void PaneFontChanged(Pane /*pane*/) {}
};

class WindowHost {
public:
    virtual ~WindowHost() = default;

    // The window itself: the parent of dialogs and of what a feature adds to it.
    virtual QMainWindow &Owner() = 0;
    virtual WindowState State() const = 0;
    virtual const AppState &App() const = 0;
    virtual com::MessageService &Messages() = 0;
    virtual const WindowDialogs &Dialogs() const = 0;
    // Runs `command`; an error that leaves it is shown.
    virtual void RunGuarded(const std::function<void()> &command) = 0;

    // The command items and menus, and running a command as its item's click does.
    virtual void RunCommand(Cmd id) = 0;
    virtual QAction *CommandAction(Cmd id) const = 0;
    virtual QMenu *Menu(MenuId id) const = 0;

    // The panes.
    virtual QmListBox &FileList() const = 0;
    virtual QmListBox &ProcedureList() const = 0;
    virtual CodeView &TextPane() const = 0;
    virtual QWidget *PaneWidget(Pane pane) const = 0;
    virtual CListBox *HelperOf(Pane pane) = 0; // nullptr for the text pane
    virtual bool HasContent(Pane pane) const = 0;

    // Opens a project as the open dialog does (errors pass out, com::Error).
    virtual void OpenProject(com::TextView fullPath) = 0;
    // Chooses a code in the file list and, where given, its procedure, as clicks would.
    virtual bool SelectCode(int32_t position, int32_t procIndex) = 0;
    // A module is analysed only under this, exclusively by the window, shared by searches.
    virtual std::shared_mutex &AnalysisLock() = 0;
    // The code view toggle that gives the text pane another face than its chosen one.
    virtual bool TextPaneMonospace() const = 0;
    virtual void LeaveMonospace() = 0;

    // Tells every feature (`event` calls one of its hooks).
    virtual void Broadcast(const std::function<void(WindowFeature &)> &event) = 0;
};

} // namespace qm::viewer
