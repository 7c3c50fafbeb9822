// Quillmap: the viewer's entry. Everything but the widgets lives in RunStartup.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QTranslator>
#include <memory>
#include <vector>

#include "client/program_texts.h"
#include "platform/com/error.h"
#include "platform/com/message.h"
#include "platform/system/folders.h"
#include "platform/system/native_path.h"
#include "viewer/qm_application.h"
#include "viewer/qt_message_box.h"
#include "viewer/startup.h"
#include "viewer/startup_trace.h"
#include "viewer/ui_translation.h"

#include "viewer/main_window/main_window_factory.h"
#include "viewer/main_window/window_look.h"

namespace {

// The program's arguments; Qt's own options are already taken out.
std::vector<qm::com::Text> Arguments(int argc, char **argv) {
    std::vector<qm::com::Text> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(qm::sys::FromNativePath(argv[i]));
    return args;
}

} // namespace

int main(int argc, char **argv) {
    // The one message service: the window and the application are given it; the
    // process-wide slot is for the engines' own message.
    qm::viewer::QtMessageService messages;
    qm::viewer::QmApplication app(argc, argv, messages);
    qm::viewer::InstallStartupTrace(app);
    qm::com::SetMessageService(&messages);
    // QUILLMAP_PALETTE=dark: a dark palette on a desktop that gives none, to see the
    // window as users of dark themes do.
    if (qgetenv("QUILLMAP_PALETTE") == "dark") qm::viewer::UseDarkPalette(app);

    // The English interface where the desktop's locale asks for it; otherwise Qt's own
    // dialogs (open, save, font) speak Japanese like the rest of the program.
    const bool english = qm::viewer::InstallUiLanguage(
        app, QString::fromStdString(qm::sys::NativePath(qm::sys::ProgramFolder())));
    QTranslator qtText;
    if (!english &&
        qtText.load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                    QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtText);

    qm::viewer::AppState state;
    std::unique_ptr<qm::viewer::IMainWindow> window = qm::viewer::CreateMainWindow(state, messages);
    try {
        qm::viewer::RunStartup(*window, state, qm::viewer::CommandLineText(Arguments(argc, argv)),
                               qm::sys::ProgramFolder());
    } catch (const qm::com::Error &e) {
        // An error nobody caught ends the program with its message, as VB's runtime did.
        messages.Show(qm::client::RuntimeErrorText(e), qm::client::kProgramName,
                      qm::com::msg::kCritical);
        return 1;
    }
    int rc = app.exec();
    qm::com::SetMessageService(nullptr);
    return rc;
}
