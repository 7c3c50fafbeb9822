#include "viewer/main_window/program_commands.h"

#include <QAction>
#include <QMainWindow>

#include "client/project.h"
#include "viewer/qt_text.h"
#include "viewer/services/help_window.h"
#include "viewer/services/icon_tray.h"
#include "viewer/services/session_store.h"
#include "viewer/services/topmost.h"
#include "viewer/services/version_box.h"

namespace qm::viewer {

ProgramCommands::ProgramCommands(WindowHost &host) : host_(host) {
    host_.CommandAction(Cmd::SessionMemory)->setChecked(LoadSessionMemory());
}

void ProgramCommands::Run(const CommandRow &row) {
    QMainWindow *window = &host_.Owner();
    switch (row.id) {
    case Cmd::ExitSystem:
        window->close();
        return;
    case Cmd::TopMost:
        // The check mark has already moved with the click: it says the new state.
        if (host_.CommandAction(Cmd::TopMost)->isChecked())
            SetTopMost(window);
        else
            ResetTopMost(window);
        return;
    case Cmd::TaskBarIcon:
        FrmIconTray::Instance(window)->PutAway();
        return;
    case Cmd::HelpContents:
        ShowHelpContext(window, AppHelpFile(host_.App().helpFile), 1);
        return;
    case Cmd::FindTopic:
        ShowHelpFinder(window, AppHelpFile(host_.App().helpFile));
        return;
    case Cmd::SessionMemory:
        // The check mark has already moved with the click: it says the new state.
        SaveSessionMemory(host_.CommandAction(Cmd::SessionMemory)->isChecked());
        return;
    case Cmd::Version: {
        // The box names the kind of file that is open.
        const client::CProject *project = host_.State().opened;
        FrmVersion::ShowModal(window,
                              project ? ToQString(client::OpenedKindTitle(*project)) : QString());
        return;
    }
    default:
        return;
    }
}

} // namespace qm::viewer
