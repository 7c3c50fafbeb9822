#include "viewer/main_window/frm_view_function.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFont>
#include <QIcon>
#include <QMenu>
#include <QMoveEvent>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "client/program_texts.h"
#include "client/ui_text.h"
#include "platform/com/message.h"
#include "platform/system/native_path.h"
#include "viewer/code_view/code_view.h"
#include "viewer/main_window/code_browse.h"
#include "viewer/main_window/compare_view.h"
#include "viewer/main_window/desktop_commands.h"
#include "viewer/main_window/export_modules_command.h"
#include "viewer/main_window/fonts_toolbar.h"
#include "viewer/main_window/output_commands.h"
#include "viewer/main_window/program_commands.h"
#include "viewer/main_window/project_browse.h"
#include "viewer/main_window/project_facts_line.h"
#include "viewer/main_window/status_line.h"
#include "viewer/main_window/window_guards.h"
#include "viewer/main_window/window_look.h"
#include "viewer/main_window/xref_commands.h"
#include "viewer/services/win_pos.h"

namespace qm::viewer {
namespace {

constexpr char16_t kFormName[] = u"frmViewFunction";

// Design place and size in twips.
constexpr int kDesignLeft = 1416, kDesignTop = 1428, kDesignWidth = 9348, kDesignHeight = 6624;

// CWinPos reads and sets the window through this. Width and height are the
// window's own size without the window manager's frame: the frame is not known
// before the window is first shown, and counting it would grow the window by its
// frame at every start. The place is the frame's, as move() takes it.
class WindowPosForm : public IWinPosForm {
public:
    WindowPosForm(QWidget &w, QRect &normalPlace, double tppX, double tppY)
        : w_(w), normalPlace_(normalPlace), tppX_(tppX), tppY_(tppY) {}

    float Left() const override { return static_cast<float>(Normal().left() * tppX_); }
    float Top() const override { return static_cast<float>(Normal().top() * tppY_); }
    float Width() const override { return static_cast<float>(Normal().width() * tppX_); }
    float Height() const override { return static_cast<float>(Normal().height() * tppY_); }

    void SetLeft(float twips) override { Place(Px(twips, tppX_), w_.pos().y()); }
    void SetTop(float twips) override { Place(w_.pos().x(), Px(twips, tppY_)); }
    void SetWidth(float twips) override { Size(Px(twips, tppX_), w_.height()); }
    void SetHeight(float twips) override { Size(w_.width(), Px(twips, tppY_)); }

    int32_t WindowState() const override {
        if (w_.isMinimized()) return 1;
        if (w_.isMaximized()) return 2;
        return 0;
    }
    void SetWindowState(int32_t state) override {
        // The normal bounds are taken before the state changes: a window manager
        // answers the change later, and the bounds read next must be the normal ones.
        if (!remembered_) remembered_ = Normal();
        if (IsNormal(w_)) normalPlace_ = *remembered_;
        Qt::WindowStates s = w_.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
        if (state == 1) s |= Qt::WindowMinimized;
        if (state == 2) s |= Qt::WindowMaximized;
        w_.setWindowState(s);
    }

    static bool IsNormal(const QWidget &w) {
        return !(w.windowState() &
                 (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
    }

private:
    // Qt's normal geometry of a window that was shown maximised from the start
    // holds the place given to move(), not the client's place, so no frame offset
    // taken from it is right; the window keeps its own normal place instead.
    QRect Normal() const {
        if (remembered_) return *remembered_;
        if (IsNormal(w_) || !normalPlace_.isValid()) return QRect(w_.pos(), w_.size());
        return normalPlace_;
    }
    void Place(int x, int y) {
        w_.move(x, y);
        if (IsNormal(w_)) normalPlace_.moveTopLeft(w_.pos());
    }
    void Size(int width, int height) {
        w_.resize(width, height);
        if (IsNormal(w_)) normalPlace_ = QRect(w_.pos(), w_.size());
    }
    static int Px(float twips, double tpp) { return TwipsToPixels(TwipsFromSingle(twips), tpp); }

    QWidget &w_;
    QRect &normalPlace_;
    double tppX_, tppY_;
    std::optional<QRect> remembered_;
};

// The least whole number of pixels that is not below the 2000-twip minimum.
int MinimumPixels(double tpp) {
    return static_cast<int>(std::ceil(kMinWindowTwips / tpp - 1e-9));
}

} // namespace

FrmViewFunction::FrmViewFunction(const AppState &app, com::MessageService &messages,
                                 QWidget *parent)
    : QMainWindow(parent), app_(app), messages_(messages) {
    setObjectName(QStringLiteral("frmViewFunction"));
    setWindowTitle(ToQString(client::ProgramCaption()));
    dialogs_ = WindowDialogs::Standard();
    endProgram_ = [] { QCoreApplication::exit(0); };

    InstallDesignFontFallback();
    setFont(DesignFont(9.0));

    CreateMenus();
    CreatePanes();
    CreateFeatures();

    measureFiles_ = std::make_unique<WindowMeasure>(DesignFont(10.2), tppX_);
    measureProcs_ = std::make_unique<WindowMeasure>(DesignFont(10.2), tppX_);
    fileListControl_ = std::make_unique<QtListControl>(*lstFileList_, *measureFiles_);
    procListControl_ = std::make_unique<QtListControl>(*lstFunctionList_, *measureProcs_);

    move(TwipsToPixels(kDesignLeft, tppX_), TwipsToPixels(kDesignTop, tppY_));
    resize(TwipsToPixels(kDesignWidth, tppX_), TwipsToPixels(kDesignHeight, tppY_));
    setMinimumSize(MinimumPixels(tppX_), MinimumPixels(tppY_));

    // The window sees key presses before the focused pane (Alt+arrows move the splitters).
    InstallKeyPreview();
}

FrmViewFunction::~FrmViewFunction() {
    xref_.reset(); // its index is the open project's
    compare_.reset();
    codeBrowse_.reset(); // its searches end while the project is still held
    status_.reset();     // and so does its counting
    qApp->removeEventFilter(keyPreview_);
}

void FrmViewFunction::CreateFeatures() {
    WindowHost &host = *this;
    browse_ = std::make_unique<ProjectBrowse>(host);
    desktop_ = std::make_unique<DesktopCommands>(host);
    fonts_ = std::make_unique<FontsToolbar>(host, tppX_);
    output_ = std::make_unique<OutputCommands>(host);
    moduleExport_ = std::make_unique<ModuleExportCommand>(host);
    program_ = std::make_unique<ProgramCommands>(host);
    codeBrowse_ = std::make_unique<CodeBrowse>(host);
    status_ = std::make_unique<StatusLine>(host); // reads the state the others hold
    compare_ = std::make_unique<CompareView>(host);
    xref_ = std::make_unique<XrefCommands>(host);
    projectFacts_ = std::make_unique<ProjectFactsLine>(host);
}

WindowFeature &FrmViewFunction::FeatureOf(Feature feature) const {
    switch (feature) {
    case Feature::Browse:
        return *browse_;
    case Feature::Output:
        return *output_;
    case Feature::ModuleExport:
        return *moduleExport_;
    case Feature::Fonts:
        return *fonts_;
    case Feature::CodeBrowse:
        return *codeBrowse_;
    case Feature::Status:
        return *status_;
    case Feature::Compare:
        return *compare_;
    case Feature::Xref:
        return *xref_;
    case Feature::Program:
        break;
    }
    return *program_;
}

std::array<WindowFeature *, kFeatureCount + 2> FrmViewFunction::Features() const {
    return {browse_.get(),  status_.get(),       desktop_.get(),     fonts_.get(),
            output_.get(),  moduleExport_.get(), program_.get(),     codeBrowse_.get(),
            compare_.get(), xref_.get(),         projectFacts_.get()};
}

void FrmViewFunction::Broadcast(const std::function<void(WindowFeature &)> &event) {
    for (WindowFeature *f : Features())
        if (f) event(*f);
}

void FrmViewFunction::AutoFile(com::TextView fileName) {
    browse_->AutoFile(fileName);
}

void FrmViewFunction::OpenProject(com::TextView fullPath) {
    browse_->AutoFile(fullPath, sys::FolderExists(fullPath));
}

QPlainTextEdit *FrmViewFunction::txtFunction() const {
    return txtFunction_;
}

bool FrmViewFunction::SelectCode(int32_t position, int32_t procIndex) {
    return browse_->SelectCode(position, procIndex);
}

std::shared_mutex &FrmViewFunction::AnalysisLock() {
    return browse_->AnalysisLock();
}

bool FrmViewFunction::TextPaneMonospace() const {
    return codeBrowse_ && codeBrowse_->Toggles().monospace;
}

void FrmViewFunction::LeaveMonospace() {
    if (codeBrowse_) codeBrowse_->LeaveMonospace();
}

CListBox *FrmViewFunction::HelperOf(Pane pane) {
    PaneRecord *r = Record(pane);
    return r ? r->helper : nullptr;
}

void FrmViewFunction::Load() {
    BusyGuard busy(busy_.load);
    if (!busy) return;
    WaitPointer wait;

    // The three pop-up menus never were on the menu bar.

    // Splitters: 5 pixels, button face, their own pointers.
    picSplit1_->resize(5, picSplit1_->height());
    picSplit2_->resize(picSplit2_->width(), 5);
    for (QWidget *bar : {picSplit1_, picSplit2_}) {
        bar->setAutoFillBackground(true);
        bar->setBackgroundRole(QPalette::Button);
    }
    picSplit1_->setCursor(SplitterCursor(115, Qt::SplitHCursor));
    picSplit2_->setCursor(SplitterCursor(116, Qt::SplitVCursor));

    picFrame_->setUpdatesEnabled(false);
    ArrangeSplit1();
    ArrangeSplit2();
    picFrame_->setUpdatesEnabled(true);

    setWindowIcon(ProgramIcon());

    fonts_->Load();
    activePane_ = Pane::None;

    try {
        WindowPosForm form(*this, normalPlace_, tppX_, tppY_);
        CWinPos().RestoreForm(form, client::kProgramName, kFormName);
    } catch (const std::exception &) {
        // A store that cannot be read leaves the design place; nothing is reported.
    }
    KeepOnScreen();
    PrepareListHelpers();
    RecallSession();
}

void FrmViewFunction::RecallSession() {
    if (!CommandAction(Cmd::SessionMemory)->isChecked()) return;
    recalled_ = LoadSession();
    if (recalled_.split1) split1Pos_ = *recalled_.split1;
    if (recalled_.split2) split2Pos_ = *recalled_.split2;
    ArrangeSplit1();
    ArrangeSplit2();
    Broadcast([this](WindowFeature &f) { f.Recall(recalled_); });
}

void FrmViewFunction::ReopenLastProject() {
    if (CommandAction(Cmd::SessionMemory)->isChecked()) browse_->Reopen(recalled_);
}

void FrmViewFunction::RememberSession() {
    if (!CommandAction(Cmd::SessionMemory)->isChecked()) return;
    Session s;
    s.split1 = split1Pos_;
    s.split2 = split2Pos_;
    for (const WindowFeature *f : Features())
        if (f) f->Remember(s);
    SaveSession(s);
}

void FrmViewFunction::KeepOnScreen() {
    // A place saved on a screen that is gone (a second monitor, a larger desktop)
    // would open the window where nobody can reach it: back to the design place,
    // the saved size kept. A window still partly on a screen stays where it was.
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (screens.isEmpty()) return;
    // No larger than the whole desktop, as Windows holds a window to its largest
    // tracking size: a stored size may be any number, and a window of millions of
    // pixels asks gigabytes for its backing store.
    QRect desktop;
    for (const QScreen *screen : screens)
        desktop |= screen->geometry();
    if (width() > desktop.width() || height() > desktop.height())
        resize(std::min(width(), desktop.width()), std::min(height(), desktop.height()));
    const QRect placed(pos(), size());
    for (const QScreen *screen : screens) {
        const QRect seen = screen->availableGeometry().intersected(placed);
        if (seen.width() >= std::min(100, placed.width()) &&
            seen.height() >= std::min(50, placed.height()))
            return;
    }
    move(TwipsToPixels(kDesignLeft, tppX_), TwipsToPixels(kDesignTop, tppY_));
}

void FrmViewFunction::PrepareListHelpers() {
    for (auto [helper, control] : {std::pair{&fileList_, fileListControl_.get()},
                                   std::pair{&procList_, procListControl_.get()}}) {
        helper->SetScaleMode(scale::kTwip);
        helper->SetClient(control);
        helper->SetWidth(300);
        helper->SetHScroll(true);
    }
}

void FrmViewFunction::moveEvent(QMoveEvent *event) {
    QMainWindow::moveEvent(event);
    if (WindowPosForm::IsNormal(*this)) normalPlace_ = QRect(pos(), size());
}

void FrmViewFunction::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    if (WindowPosForm::IsNormal(*this)) normalPlace_ = QRect(pos(), size());
    Resize();
}

void FrmViewFunction::Resize() {
    if (isMinimized()) return;
    BusyGuard busy(busy_.resize);
    if (!busy) return;
    picFrame_->setUpdatesEnabled(false);
    const int w = PixelsToTwips(width(), tppX_), h = PixelsToTwips(height(), tppY_);
    if (ClampWindowTwips(w) != w || ClampWindowTwips(h) != h)
        resize(std::max(width(), MinimumPixels(tppX_)), std::max(height(), MinimumPixels(tppY_)));
    // The frame itself is placed under the toolbar by the main window's layout.
    ArrangeSplit1();
    ArrangeSplit2();
    picFrame_->setUpdatesEnabled(true);
}

void FrmViewFunction::closeEvent(QCloseEvent *event) {
    BusyGuard busy(busy_.unload);
    if (!busy) {
        event->ignore();
        return;
    }
    if (isVisible()) {
        const int answer = messages_.Show(u"終了します。よろしいですか?", client::kProgramName,
                                          com::msg::kYesNo | com::msg::kQuestion);
        if (answer != com::msg::kYes) {
            event->ignore();
            return;
        }
    }
    try {
        WindowPosForm form(*this, normalPlace_, tppX_, tppY_);
        CWinPos().SaveForm(form, client::kProgramName, kFormName);
        RememberSession();
    } catch (const std::exception &) {
        // Not saved; the program still ends as asked.
    }
    event->accept();
    if (endProgram_) endProgram_();
}

void FrmViewFunction::ShowError(const com::Error &e) {
    // A file no engine reads is the user's choice, not a fault: its plain sentence,
    // with the number and source only in the debug mode.
    if (e.number() == com::err::kUnsupportedFile && app_.runMode == 0) {
        messages_.Show(client::ShownDescription(e), client::kProgramName, com::msg::kExclamation);
        return;
    }
    com::Text text = client::RuntimeErrorText(e);
    if (!e.source().empty()) text += u"\n\n(" + e.source() + u")";
    messages_.Show(text, client::kProgramName, com::msg::kCritical);
}

void FrmViewFunction::RunGuarded(const std::function<void()> &command) {
    try {
        command();
    } catch (const com::Error &e) {
        ShowError(e);
    }
}

const PaneRecord *FrmViewFunction::Record(Pane pane) const {
    return pane == Pane::None ? nullptr : &panes_[PaneSlot(pane)];
}

WindowState FrmViewFunction::State() const {
    return {.project = browse_->Project(),
            .opened = browse_->Opened(),
            .walk = browse_->Walk(),
            .fileIdx = browse_->FileIdx(),
            .procIdx = browse_->ProcIdx(),
            .nameMode = browse_->NameMode(),
            .activePane = activePane_,
            .split1Pos = split1Pos_,
            .split2Pos = split2Pos_,
            .twipsPerPixelX = tppX_,
            .twipsPerPixelY = tppY_,
            .fontMemory = fonts_->FontMemory(),
            .fileList = fileList_,
            .paneText = browse_->PaneText(),
            .shownCode = browse_->ShownCode(),
            .shownProcedure = browse_->ShownProcedure(),
            .recentFiles = desktop_->RecentFiles()};
}

QWidget *FrmViewFunction::PaneWidget(Pane pane) const {
    const PaneRecord *r = Record(pane);
    return r ? r->widget : nullptr;
}

Pane FrmViewFunction::PaneOf(const QObject *widget) const {
    for (const PaneRecord &r : panes_)
        if (widget && widget == r.widget) return r.pane;
    return Pane::None;
}

bool FrmViewFunction::HasContent(Pane pane) const {
    switch (pane) {
    case Pane::FileList:
        return lstFileList_->count() > 0;
    case Pane::ProcList:
        return lstFunctionList_->count() > 0;
    case Pane::Text:
        return !browse_->PaneText().empty();
    case Pane::None:
        break;
    }
    return false;
}

bool FrmViewFunction::Enabled(EnabledWhen rule) const {
    switch (rule) {
    case EnabledWhen::FileLines:
        return HasContent(Pane::FileList);
    case EnabledWhen::ProcLines:
        return HasContent(Pane::ProcList);
    case EnabledWhen::Text:
        return HasContent(Pane::Text);
    case EnabledWhen::Always:
        break;
    }
    return true;
}

void FrmViewFunction::dragEnterEvent(QDragEnterEvent *event) {
    desktop_->DragEnter(event);
}

void FrmViewFunction::dropEvent(QDropEvent *event) {
    desktop_->Drop(event);
}

} // namespace qm::viewer
