// The menu bar and the three pop-up menus built from the command table, the enabling of
// items each time a menu opens, running a command, and the small command handlers.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <optional>

#include "client/file_kinds.h"
#include "platform/com/client.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/main_window/window_guards.h"
#include "viewer/main_window/window_look.h"
#include "viewer/qt_text.h"
#include "viewer/services/component_setting.h"
#include "viewer/services/help_window.h"
#include "viewer/services/icon_tray.h"
#include "viewer/services/topmost.h"
#include "viewer/services/version_box.h"

namespace qm::viewer {
namespace {

QString Latin1(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QMenu *NewMenu(QWidget *owner, std::string_view name, std::u16string_view caption) {
    auto *m = new QMenu(ToQString(caption), owner);
    m->setObjectName(Latin1(name));
    m->setFont(DesignFont(9.0));
    return m;
}

void NewSeparator(QMenu *menu, std::string_view name) {
    QAction *a = menu->addSeparator();
    a->setObjectName(Latin1(name));
}

} // namespace

void FrmViewFunction::CreateMenus() {
    QMenuBar *bar = menuBar();
    bar->setFont(DesignFont(9.0));

    for (const MenuRow &m : MenuTable()) {
        QMenu *menu = NewMenu(this, m.name, m.caption);
        menus_[static_cast<size_t>(m.id)] = menu;
        if (m.place == MenuRow::Place::Bar) bar->addMenu(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, id = m.id] { MenuOpening(id); });
    }

    QMenu *view = Menu(MenuId::View);
    for (const CommandRow &row : CommandTable()) {
        QMenu *menu = Menu(row.menu);
        // The file-name submenu sits in View where its first item comes.
        if (row.menu == MenuId::ViewFileName && !view->actions().contains(menu->menuAction()))
            view->addMenu(menu);
        if (!row.separatorBefore.empty()) NewSeparator(menu, row.separatorBefore);
        QAction *a = menu->addAction(ToQString(row.caption));
        a->setObjectName(Latin1(row.name));
        if (!row.shortcut.empty()) a->setShortcut(QKeySequence(Latin1(row.shortcut)));
        a->setCheckable(row.checkable);
        actions_[static_cast<size_t>(row.id)] = a;
        connect(a, &QAction::triggered, this, [this, id = row.id] { RunCommand(id); });
    }
    CommandAction(Cmd::NameOnly)->setChecked(true); // checked in the design
    allComponents_ = LoadAllComponents();
    CommandAction(Cmd::AllComponents)->setChecked(allComponents_);
    CommandAction(Cmd::KindMarks)->setChecked(kindMarks_);
    CreateDesktopMenus();
}

void FrmViewFunction::MenuOpening(MenuId menu) {
    for (const CommandRow &row : CommandTable())
        if (row.menu == menu && row.enabledWhen)
            CommandAction(row.id)->setEnabled((this->*row.enabledWhen)());
}

void FrmViewFunction::RunCommand(Cmd id) {
    const CommandRow &row = CommandTable()[static_cast<size_t>(id)];
    bool unguarded = false;
    BusyGuard busy(row.guarded ? running_[static_cast<size_t>(id)] : unguarded);
    if (!busy) return;
    std::optional<WaitPointer> wait;
    if (row.hourglass) wait.emplace();
    if (commandProbe_ && !commandProbe_(id)) return;
    (this->*row.handler)(row);
}

void FrmViewFunction::FileOpen(const CommandRow &) {
    RunGuarded([this] { OpenProjectFile(); });
}

void FrmViewFunction::ExitSystem(const CommandRow &) {
    close();
}

void FrmViewFunction::ToggleTopMost(const CommandRow &) {
    // The check mark has already moved with the click: it says the new state.
    if (CommandAction(Cmd::TopMost)->isChecked())
        SetTopMost(this);
    else
        ResetTopMost(this);
}

void FrmViewFunction::PutInTaskBar(const CommandRow &) {
    FrmIconTray::Instance(this)->PutAway();
}

void FrmViewFunction::HelpContents(const CommandRow &) {
    ShowHelpContext(this, AppHelpFile(app_.helpFile), 1);
}

void FrmViewFunction::FindTopic(const CommandRow &) {
    ShowHelpFinder(this, AppHelpFile(app_.helpFile));
}

void FrmViewFunction::ShowVersion(const CommandRow &) {
    FrmVersion::ShowModal(this);
}

void FrmViewFunction::SetDisplayMode(int32_t mode) {
    nameMode_ = mode;
    CommandAction(Cmd::NameOnly)->setChecked(mode == 0);
    CommandAction(Cmd::FullPath)->setChecked(mode == 1);
    RunGuarded([this] { RefreshFileList(); });
}

void FrmViewFunction::ShowNameOnly(const CommandRow &) {
    SetDisplayMode(0);
}

void FrmViewFunction::ShowFullPath(const CommandRow &) {
    SetDisplayMode(1);
}

void FrmViewFunction::ToggleAllComponents(const CommandRow &) {
    // The check mark has already moved with the click: it says the new state.
    allComponents_ = CommandAction(Cmd::AllComponents)->isChecked();
    SaveAllComponents(allComponents_);
    // An open workbook is read again with the other list.
    if (project_ && walk_.Type() == com::ProjectType::Workbook) {
        const com::Text file = com::Get(project_, "FileName").ToText();
        RunGuarded([&] { AutoFile(file); });
    }
}

void FrmViewFunction::ToggleKindMarks(const CommandRow &) {
    // Without the marks the procedure list looks as it always did; it is filled again.
    kindMarks_ = CommandAction(Cmd::KindMarks)->isChecked();
    RefreshProcList();
}

void FrmViewFunction::ClearFileList(const CommandRow &) {
    fileList_.ClearListBox();
    procList_.ClearListBox();
    fileIdx_ = -1;
    procIdx_ = -1;
    SetPaneText({});
}

void FrmViewFunction::ClearProcList(const CommandRow &) {
    fileIdx_ = -1; // first, so that the list's own click on deselection loads nothing
    lstFileList_->SetListIndex(-1);
    procList_.ClearListBox();
    procIdx_ = -1;
    SetPaneText({});
}

void FrmViewFunction::ClearText(const CommandRow &) {
    procIdx_ = -1;
    lstFunctionList_->SetListIndex(-1);
    SetPaneText({});
}

} // namespace qm::viewer
