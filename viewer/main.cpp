// Quillmap: the viewer's entry. Everything but the widgets lives in RunStartup.
#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <memory>
#include <vector>

#include "platform/com/error.h"
#include "platform/com/message.h"
#include "platform/system/files.h"
#include "platform/system/folders.h"
#include "viewer/qt_message_box.h"
#include "viewer/startup.h"

#if __has_include("viewer/main_window/main_window_factory.h")
#include "viewer/main_window/main_window_factory.h"
#define QM_HAVE_MAIN_WINDOW 1
#endif

namespace {

#ifndef QM_HAVE_MAIN_WINDOW
// Keeps the program usable while the main window is not built yet.
class PlainWindow : public qm::viewer::IMainWindow {
public:
    void Load() override {
        window_.setWindowTitle(QStringLiteral("Quill Map Ver 0.40"));
        window_.resize(624, 441);
    }
    void Show() override { window_.show(); }
    void Hide() override { window_.hide(); }
    void PutInTray() override { window_.show(); }
    void AutoFile(const qm::com::Text &) override {}

private:
    QMainWindow window_;
};
#endif

std::unique_ptr<qm::viewer::IMainWindow> MakeMainWindow() {
#ifdef QM_HAVE_MAIN_WINDOW
    return qm::viewer::CreateMainWindow();
#else
    return std::make_unique<PlainWindow>();
#endif
}

// The program's arguments; Qt's own options are already taken out.
std::vector<qm::com::Text> Arguments(int argc, char **argv) {
    std::vector<qm::com::Text> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(qm::sys::FromNativePath(argv[i]));
    return args;
}

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    qm::viewer::QtMessageService messages;
    qm::com::SetMessageService(&messages);

    std::unique_ptr<qm::viewer::IMainWindow> window = MakeMainWindow();
    try {
        qm::viewer::RunStartup(*window, qm::viewer::CommandLineText(Arguments(argc, argv)),
                               qm::sys::ProgramFolder());
    } catch (const qm::com::Error &e) {
        // An error nobody caught ends the program with its message, as VB's runtime did.
        qm::com::Text text = u"実行時エラー '" + qm::com::FromUtf8(std::to_string(e.number())) +
                             u"':\n\n" + e.description();
        qm::com::ShowMessage(text, u"Quill Map", qm::com::msg::kCritical);
        return 1;
    }
    int rc = app.exec();
    qm::com::SetMessageService(nullptr);
    return rc;
}
