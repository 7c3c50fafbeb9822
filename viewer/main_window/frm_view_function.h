#pragma once
// frmViewFunction: the viewer's main window. Three panes in picFrame (file list,
// procedure list, procedure text), two splitters and the menus built from the
// command table. What the window does is in its features (browsing, fonts and
// toolbar, output, the desktop, module export, code browsing, the program's own
// commands), each over the narrow WindowHost the window offers them.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "platform/com/error.h"
#include "viewer/main_window/list_box.h"
#include "viewer/main_window/qt_list_box.h"
#include "viewer/main_window/window_host.h"
#include "viewer/main_window/window_look.h"

class QAbstractScrollArea;
class QAction;
class QComboBox;
class QMenu;
class QPlainTextEdit;
class QRubberBand;
class QToolBar;

namespace qm::viewer {

class CodeBrowse;
class CompareView;
class DesktopCommands;
class FontsToolbar;
class ProjectBrowse;
class StatusLine;
class XrefCommands;

// Everything the window keeps about one pane, reached through its Pane.
struct PaneRecord {
    Pane pane = Pane::None;
    QAbstractScrollArea *widget = nullptr; // lstFileList, lstFunctionList, txtFunction
    CListBox *helper = nullptr;            // the list helper; none for the text pane
    MenuId popup{};                        // its pop-up menu
    TwipRect placed;                       // where it was put last, in twips
};

class FrmViewFunction : public QMainWindow, private WindowHost {
    Q_OBJECT
public:
    // `app` is the start-up's state, read when a project is opened; the
    // window's own message boxes and its projects' go to `messages`.
    FrmViewFunction(const AppState &app, com::MessageService &messages, QWidget *parent = nullptr);
    ~FrmViewFunction() override;

    // Toolbar, font boxes, saved position, list helpers. The window stays hidden.
    void Load();

    // Opens `fileName` (made a full path here). Errors pass out to the caller (com::Error).
    void AutoFile(com::TextView fileName);
    // At a start that names no file: the project of the last session, where the session
    // memory is on, with its module and procedure.
    void ReopenLastProject();

    // An error that reached a command without a handler of its own.
    void ShowError(const com::Error &e);

    // Seams for tests: the common dialogs and what "end the program" does.
    void SetDialogs(WindowDialogs dialogs) { dialogs_ = std::move(dialogs); }
    void SetEndProgram(std::function<void()> end) { endProgram_ = std::move(end); }

    // Controls, by their design names.
    QmListBox *lstFileList() const { return lstFileList_; }
    QmListBox *lstFunctionList() const { return lstFunctionList_; }
    QPlainTextEdit *txtFunction() const;
    QWidget *picFrame() const { return picFrame_; }
    QWidget *picSplit1() const { return picSplit1_; }
    QWidget *picSplit2() const { return picSplit2_; }
    QMenu *Menu(MenuId id) const override { return menus_[static_cast<size_t>(id)]; }

    // The features.
    ProjectBrowse &browse() const { return *browse_; }
    FontsToolbar &fonts() const { return *fonts_; }
    DesktopCommands &desktop() const { return *desktop_; }
    StatusLine &status() const { return *status_; }
    // Find, find in project, go to procedure, the list filter and the code view toggles.
    CodeBrowse *codeBrowse() const { return codeBrowse_.get(); }
    // Go to definition, find usages, the call hierarchy, the unused list, the figures, the graph.
    XrefCommands *xrefCommands() const { return xref_.get(); }

    // The commands: the table every menu, pop-up and the toolbar are built from, the
    // item of a command, and running one as its item's click does (its guard, its
    // hourglass, its feature's Run), also when the item is disabled.
    static std::span<const CommandRow> CommandTable();
    static std::span<const MenuRow> MenuTable();
    QAction *CommandAction(Cmd id) const override { return actions_[static_cast<size_t>(id)]; }
    void RunCommand(Cmd id) override;
    // Seam for tests: called inside a command's guard and hourglass, before its
    // feature runs it; answering false leaves the command out.
    void SetCommandProbe(std::function<bool(Cmd)> probe) { commandProbe_ = std::move(probe); }

    // What the window holds, read-only: for the tests and the features.
    WindowState State() const override;
    QWidget *PaneWidget(Pane pane) const override;
    Pane PaneOf(const QObject *widget) const;
    const PaneRecord *Record(Pane pane) const; // nullptr for Pane::None

    // Event handlers reachable from tests without a real mouse.
    void DragDrop(QWidget *target, QWidget *source, double xTwips, double yTwips);
    void KeyDown(int keyCode, int shift);
    void PaneGotFocus(Pane pane);
    void picSplit1_Click();
    void picSplit2_Click();
    void picFrame_Click();
    void ArrangeSplit1();
    void ArrangeSplit2();
    PaneLayout CurrentLayout() const;
    void PlaceInTwips(QWidget *w, const TwipRect &r) const;
    void Place(Pane pane, const TwipRect &r); // and remembers where

protected:
    void closeEvent(QCloseEvent *event) override; // Unload
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // WindowHost, for the features.
    QMainWindow &Owner() override { return *this; }
    const AppState &App() const override { return app_; }
    com::MessageService &Messages() override { return messages_; }
    const WindowDialogs &Dialogs() const override { return dialogs_; }
    void RunGuarded(const std::function<void()> &command) override;
    QmListBox &FileList() const override { return *lstFileList_; }
    QmListBox &ProcedureList() const override { return *lstFunctionList_; }
    CodeView &TextPane() const override { return *txtFunction_; }
    CListBox *HelperOf(Pane pane) override;
    bool HasContent(Pane pane) const override;
    // A folder (a recent entry, a drop) opens as the set of its projects and workbooks.
    void OpenProject(com::TextView fullPath) override;
    bool SelectCode(int32_t position, int32_t procIndex) override;
    std::shared_mutex &AnalysisLock() override;
    bool TextPaneMonospace() const override;
    void LeaveMonospace() override;
    void Broadcast(const std::function<void(WindowFeature &)> &event) override;

    // Set-up, in the order the window is built.
    void CreateMenus();
    void CreatePanes();
    void CreateFeatures();
    void PrepareListHelpers();
    void KeepOnScreen();
    void RecallSession();
    void RememberSession();

    // Menus opening: the items with an enabled-when rule are enabled afresh.
    void MenuOpening(MenuId menu);
    bool Enabled(EnabledWhen rule) const;
    WindowFeature &FeatureOf(Feature feature) const;
    // Every feature (the desktop's too, which runs no command), none yet made as null.
    std::array<WindowFeature *, kFeatureCount + 2> Features() const; // with those of no command

    void Resize();

    // Splitter dragging with the mouse.
    bool SplitterMouse(QWidget *bar, QEvent *event);
    QWidget *PaneAtFramePoint(QPoint framePoint) const;
    void InstallKeyPreview();
    // Mouse presses on the panes: pop-up menus, and focus only after them.
    bool PaneMouse(QWidget *pane, QObject *watched, QEvent *event);

    // What the window was made with; first, as the list helpers take the service.
    const AppState &app_;
    com::MessageService &messages_;

    // Controls.
    QWidget *picFrame_ = nullptr;
    QmListBox *lstFileList_ = nullptr;
    QmListBox *lstFunctionList_ = nullptr;
    CodeView *txtFunction_ = nullptr;
    QWidget *picSplit1_ = nullptr;
    QWidget *picSplit2_ = nullptr;
    QRubberBand *dragOutline_ = nullptr;
    QObject *keyPreview_ = nullptr;

    // Menus and the items of the commands, by their ids.
    static constexpr size_t kCommandCount = static_cast<size_t>(Cmd::TextFont) + 1;
    static constexpr size_t kMenuCount = static_cast<size_t>(MenuId::TextPopup) + 1;
    std::array<QMenu *, kMenuCount> menus_{};
    std::array<QAction *, kCommandCount> actions_{};
    std::array<bool, kCommandCount> running_{}; // the re-entry guards
    std::function<bool(Cmd)> commandProbe_;

    // Layout state.
    int16_t split1Pos_ = kSplit1Start;
    int16_t split2Pos_ = kSplit2Start;
    Pane activePane_ = Pane::None;
    double tppX_ = ScreenTwipsPerPixel(true), tppY_ = ScreenTwipsPerPixel(false);
    // Frame place and size the window last had while neither maximised nor minimised.
    QRect normalPlace_;

    // Splitter drag in progress.
    QPointer<QWidget> dragBar_;
    QPoint dragStart_;
    QRect dragStartRect_;
    bool dragMoved_ = false;

    // List helpers and what they measure with.
    std::unique_ptr<WindowMeasure> measureFiles_;
    std::unique_ptr<WindowMeasure> measureProcs_;
    std::unique_ptr<QtListControl> fileListControl_;
    std::unique_ptr<QtListControl> procListControl_;
    CListBox fileList_{messages_, static_cast<float>(tppX_)};
    CListBox procList_{messages_, static_cast<float>(tppX_)};

    std::array<PaneRecord, std::size(kPanes)> panes_;
    PaneRecord *Record(Pane pane) { return pane == Pane::None ? nullptr : &panes_[PaneSlot(pane)]; }
    WindowDialogs dialogs_;
    std::function<void()> endProgram_;
    Session recalled_; // what Load took back of the last session

    // The features, in the order they are made; code browsing goes first at the end,
    // as its searches reach the project the browsing holds.
    std::unique_ptr<ProjectBrowse> browse_;
    std::unique_ptr<StatusLine> status_; // counts on the browsing's project: it ends first
    std::unique_ptr<DesktopCommands> desktop_;
    std::unique_ptr<FontsToolbar> fonts_;
    std::unique_ptr<WindowFeature> output_, moduleExport_, program_, projectFacts_;
    std::unique_ptr<CodeBrowse> codeBrowse_;
    std::unique_ptr<CompareView> compare_;
    std::unique_ptr<XrefCommands> xref_;

    // Busy flags of the handlers that are not commands.
    struct Busy {
        bool load = false, resize = false;
        bool split1Click = false, split2Click = false, frameClick = false;
        bool unload = false;
    } busy_;
};

} // namespace qm::viewer
