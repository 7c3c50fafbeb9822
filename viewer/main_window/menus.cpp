// The menu bar and the three pop-up menus built from the command table, the enabling of
// items each time a menu opens, and running a command.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <optional>

#include "viewer/main_window/frm_view_function.h"
#include "viewer/main_window/window_guards.h"
#include "viewer/main_window/window_look.h"
#include "viewer/qt_text.h"

namespace qm::viewer {
namespace {

QString Latin1(std::string_view s) {
    // The length is passed because a string_view need not end in a null character.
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

    // All menus are made before any command, since the second loop looks each one up by its id.
    for (const MenuRow &m : MenuTable()) {
        QMenu *menu = NewMenu(this, m.name, m.caption);
        menus_[static_cast<size_t>(m.id)] = menu;
        if (m.place == MenuRow::Place::Bar) bar->addMenu(menu);
        // The id is captured by value because the row reference ends with the loop pass.
        connect(menu, &QMenu::aboutToShow, this, [this, id = m.id] { MenuOpening(id); });
    }

    QMenu *view = Menu(MenuId::View);
    for (const CommandRow &row : CommandTable()) {
        QMenu *menu = Menu(row.menu);
        // The file-name submenu sits in View where its first item comes.
        if (row.menu == MenuId::ViewFileName && !view->actions().contains(menu->menuAction()))
            view->addMenu(menu);
        // The separator goes in before the item it precedes, so the order of the command table is
        // the order seen in the menu.
        if (!row.separatorBefore.empty()) NewSeparator(menu, row.separatorBefore);
        QAction *a = menu->addAction(ToQString(row.caption));
        a->setObjectName(Latin1(row.name));
        if (!row.shortcut.empty()) a->setShortcut(QKeySequence(Latin1(row.shortcut)));
        a->setCheckable(row.checkable);
        actions_[static_cast<size_t>(row.id)] = a;
        connect(a, &QAction::triggered, this, [this, id = row.id] { RunCommand(id); });
    }
}

// Enabling is worked out only as a menu opens, and only for its own rows; items marked Always are
// left untouched.
void FrmViewFunction::MenuOpening(MenuId menu) {
    for (const CommandRow &row : CommandTable())
        if (row.menu == menu && row.enabledWhen != EnabledWhen::Always)
            CommandAction(row.id)->setEnabled(Enabled(row.enabledWhen));
}

void FrmViewFunction::RunCommand(Cmd id) {
    // The table is indexed by the command's number, so its rows must stay in the order of Cmd.
    const CommandRow &row = CommandTable()[static_cast<size_t>(id)];
    // This flag is declared before the guard that refers to it, so it outlives it. A guarded
    // command uses its own lasting flag instead, and a second start during its run ends at the
    // test below.
    bool unguarded = false;
    BusyGuard busy(row.guarded ? running_[static_cast<size_t>(id)] : unguarded);
    if (!busy) return;
    std::optional<WaitPointer> wait;
    if (row.hourglass) wait.emplace();
    // A probe that returns false stops the command before its feature runs, yet after the guard
    // and wait pointer are in place.
    if (commandProbe_ && !commandProbe_(id)) return;
    FeatureOf(row.feature).Run(row);
}

} // namespace qm::viewer
