#pragma once
// frmViewFunction: the viewer's main window. Three panes in picFrame (file list,
// procedure list, procedure text), two splitters, the menus, the toolbar with
// its font tools, and the output commands. The project is held as a generic
// object and reached by member name only.

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <map>
#include <memory>

#include "client/code_records.h"
#include "platform/com/error.h"
#include "platform/com/message.h"
#include "platform/com/object.h"
#include "viewer/app_state.h"
#include "viewer/main_window/commands.h"
#include "viewer/main_window/font_tools.h"
#include "viewer/main_window/layout.h"
#include "viewer/main_window/list_box.h"
#include "viewer/main_window/output_text.h"
#include "viewer/main_window/qt_list_box.h"
#include "viewer/main_window/window_dialogs.h"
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
class FrmViewFunction;

// Everything the window keeps about one pane, reached through its Pane.
struct PaneRecord {
    Pane pane = Pane::None;
    QAbstractScrollArea *widget = nullptr; // lstFileList, lstFunctionList, txtFunction
    CListBox *helper = nullptr;            // the list helper; none for the text pane
    MenuId popup{};                        // its pop-up menu
    bool (FrmViewFunction::*hasContent)() const = nullptr;
    TwipRect placed; // where it was put last, in twips
};

// A read-only view of the window's state; it lives as long as the window.
struct WindowState {
    const com::Ref<com::Object> &project; // none before a project is opened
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
    const std::vector<com::Text> &recentFiles; // newest first
};

class FrmViewFunction : public QMainWindow {
    Q_OBJECT
public:
    // Initialize. `app` is the start-up's state, read when a project is opened; the
    // window's own message boxes and its projects' go to `messages`.
    FrmViewFunction(const AppState &app, com::MessageService &messages, QWidget *parent = nullptr);
    ~FrmViewFunction() override;

    // Toolbar, font boxes, saved position, list helpers. The window stays hidden.
    void Load();

    // The window's public methods. Errors pass out to the caller (com::Error).
    void AutoFile(com::TextView fileName);
    void RefreshFunctionContents();
    void SetFont(QWidget *ctrl);
    void RefreshFileList();
    void RefreshProcList();

    // An error that reached a command without a handler of its own.
    void ShowError(const com::Error &e);

    // Seams for tests: the common dialogs and what "end the program" does.
    void SetDialogs(WindowDialogs dialogs) { dialogs_ = std::move(dialogs); }
    void SetEndProgram(std::function<void()> end) { endProgram_ = std::move(end); }

    // Controls, by their design names.
    QmListBox *lstFileList() const { return lstFileList_; }
    QmListBox *lstFunctionList() const { return lstFunctionList_; }
    QPlainTextEdit *txtFunction() const { return txtFunction_; }
    // Find, find in project, go to procedure, the list filter and the code view toggles.
    CodeBrowse *codeBrowse() const { return codeBrowse_; }
    QWidget *picFrame() const { return picFrame_; }
    QWidget *picSplit1() const { return picSplit1_; }
    QWidget *picSplit2() const { return picSplit2_; }
    QToolBar *tbrFile() const { return tbrFile_; }
    QComboBox *cboFontName() const { return cboFontName_; }
    QComboBox *cboFontSize() const { return cboFontSize_; }
    QAction *ToolButton(std::u16string_view key) const;
    QMenu *Menu(MenuId id) const { return menus_[static_cast<size_t>(id)]; }

    // The commands: the table every menu, pop-up and the toolbar are built from, the
    // item of a command, and running one as its item's click does (its guard, its
    // hourglass, its handler), also when the item is disabled.
    static std::span<const CommandRow> CommandTable();
    static std::span<const MenuRow> MenuTable();
    QAction *CommandAction(Cmd id) const { return actions_[static_cast<size_t>(id)]; }
    void RunCommand(Cmd id);
    // Seam for tests: called inside a command's guard and hourglass, before its
    // handler; answering false leaves the handler out.
    void SetCommandProbe(std::function<bool(Cmd)> probe) { commandProbe_ = std::move(probe); }

    // What the window holds, read-only: for the tests and the code-browse tools.
    WindowState State() const;
    QWidget *PaneWidget(Pane pane) const;
    Pane PaneOf(const QObject *widget) const;
    const PaneRecord *Record(Pane pane) const; // nullptr for Pane::None

    // Event handlers reachable from tests without a real mouse.
    void DragDrop(QWidget *target, QWidget *source, double xTwips, double yTwips);
    void KeyDown(int keyCode, int shift);
    void PaneGotFocus(Pane pane);
    void picSplit1_Click();
    void picSplit2_Click();
    void picFrame_Click();
    void tbrFile_ButtonClick(std::u16string_view key);
    void ArrangeSplit1();
    void ArrangeSplit2();
    PaneLayout CurrentLayout() const;
    void PlaceInTwips(QWidget *w, const TwipRect &r) const;
    void Place(Pane pane, const TwipRect &r); // and remembers where

    void cboFontName_Click();
    void cboFontSize_Click();
    void lstFileList_Click();
    void lstFunctionList_Click();

    // The desktop's ways in: a dropped or given file, the recent projects, the code page.
    void OpenFileFromDesktop(const com::Text &path);
    void OpenRecentFile(int index); // 0-based, newest first
    void ChooseCodePage(int codePage);
    QMenu *mnuCodePage() const { return mnuCodePage_; }

protected:
    void closeEvent(QCloseEvent *event) override; // Unload
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Set-up, in the order the window is built.
    void CreateMenus();
    void CreateDesktopMenus();
    void ShowRecentFiles();
    void ShowTitle(const com::Text &projectPath); // the caption, " - " and the file's name
    void NoteOpenedProject(const com::Text &fullPath);
    void CreatePanes();
    void CreateToolbar();
    void CreateCodeBrowse();
    void FillFontBoxes();
    void PrepareListHelpers();
    void KeepOnScreen();

    // A group's members that could not be read.
    void AddUnreadProjects();

    // Menus opening: the items with an enabled-when rule are enabled afresh.
    void MenuOpening(MenuId menu);

    // Command handlers; each gets its row (the pane it acts on).
    void FileOpen(const CommandRow &);
    void ExportCurrent(const CommandRow &);
    void PrintCurrent(const CommandRow &);
    void ExitSystem(const CommandRow &);
    void CopyCurrent(const CommandRow &);
    void ToggleTopMost(const CommandRow &);
    void PutInTaskBar(const CommandRow &);
    void ShowNameOnly(const CommandRow &);
    void ShowFullPath(const CommandRow &);
    void ToggleAllComponents(const CommandRow &);
    void ToggleKindMarks(const CommandRow &);
    void ExportAllModules(const CommandRow &);
    void ChooseFont(const CommandRow &);
    void HelpContents(const CommandRow &);
    void FindTopic(const CommandRow &);
    void ShowVersion(const CommandRow &);
    void ClearFileList(const CommandRow &);
    void ClearProcList(const CommandRow &);
    void ClearText(const CommandRow &);
    void PaneToFile(const CommandRow &);
    void PaneToClipboard(const CommandRow &);
    // Find, find in project, go to procedure, the list filter and the code view toggles.
    void CodeBrowseCommand(const CommandRow &row);

    void OpenProjectFile();
    void Resize();
    void SetDisplayMode(int32_t mode);
    void ClearPanesAndSelections();
    void SetPaneText(const com::Text &text);

    // Splitter dragging with the mouse.
    bool SplitterMouse(QWidget *bar, QEvent *event);
    QWidget *PaneAtFramePoint(QPoint framePoint) const;
    void InstallKeyPreview();
    // Mouse presses on the panes: pop-up menus, and focus only after them.
    bool PaneMouse(QWidget *pane, QObject *watched, QEvent *event);

    // Output.
    struct PaneSnapshot;
    PaneSnapshot TakeSnapshot() const;
    void RunCurrentPaneCommand(OutputUse use);
    void SaveTextToFile(Pane pane, const com::Text &text);
    com::Text SuggestedExportName(Pane pane) const;
    void PrintText(const com::Text &text);
    void CopyToClipboard(const com::Text &text);

    // Fonts.
    void EnableFontTools(bool enabled);
    void ShowCurrentFont();
    void FontToolsForCurrentPane();
    void ClearFontBoxes();
    FontStyle PaneStyle(Pane pane) const;
    CListBox *HelperOf(Pane pane);
    void RefreshPane(Pane pane);
    void ApplyFontName(Pane pane, const com::Text &name);
    void ApplyFontSize(Pane pane, float size);
    void ApplyStyle(Pane pane, ToolCommand style, bool on);

    bool HasFileLines() const;
    bool HasProcLines() const;
    bool HasText() const;
    void RunGuarded(const std::function<void()> &command);

    // What the window was made with; first, as the list helpers take the service.
    const AppState &app_;
    com::MessageService &messages_;

    // Controls.
    QWidget *picFrame_ = nullptr;
    QmListBox *lstFileList_ = nullptr;
    QmListBox *lstFunctionList_ = nullptr;
    QPlainTextEdit *txtFunction_ = nullptr;
    CodeBrowse *codeBrowse_ = nullptr;
    QWidget *picSplit1_ = nullptr;
    QWidget *picSplit2_ = nullptr;
    QToolBar *tbrFile_ = nullptr;
    QComboBox *cboFontName_ = nullptr;
    QComboBox *cboFontSize_ = nullptr;
    std::map<std::u16string, QAction *, std::less<>> toolButtons_;
    QRubberBand *dragOutline_ = nullptr;
    QObject *keyPreview_ = nullptr;

    // Menus and the items of the commands, by their ids.
    static constexpr size_t kCommandCount = static_cast<size_t>(Cmd::TextFont) + 1;
    static constexpr size_t kMenuCount = static_cast<size_t>(MenuId::TextPopup) + 1;
    std::array<QMenu *, kMenuCount> menus_{};
    std::array<QAction *, kCommandCount> actions_{};
    std::array<bool, kCommandCount> running_{}; // the re-entry guards
    std::function<bool(Cmd)> commandProbe_;

    // The desktop's menus.
    QMenu *mnuCodePage_ = nullptr;
    QAction *recentSeparator_ = nullptr;
    std::vector<QAction *> recentActions_;
    std::vector<com::Text> recentFiles_;

    // Browsing state: the project, the walk over it, the records of the module shown.
    com::Ref<com::Object> project_;
    client::CodeWalk walk_;
    std::vector<client::ProcRecord> records_;
    int32_t recordsOf_ = 0;      // the code position they belong to
    bool allComponents_ = false; // workbooks list every VBA component
    bool kindMarks_ = true;      // procedure lines carry the mark of their kind
    int32_t fileIdx_ = -1;
    int32_t procIdx_ = -1;
    int32_t nameMode_ = 0;
    com::Text paneText_;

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
    PaneFontMemory fontMemory_;
    WindowDialogs dialogs_;
    std::function<void()> endProgram_;

    // Busy flags of the handlers that are not commands.
    struct Busy {
        bool load = false, resize = false;
        bool split1Click = false, split2Click = false, frameClick = false;
        bool fileListClick = false, procListClick = false;
        bool unload = false;
        bool nameBox = false, sizeBox = false;
    } busy_;
};

} // namespace qm::viewer
