/*
 * Puts the Qt window behind the start-up's interface: the wrapper owns the window, and each
 * interface call goes straight on to it or to the tray. Opening a named file is the one call that
 * handles an error itself, by having the window show it.
 */
#include "viewer/main_window/main_window_factory.h"

#include "viewer/main_window/frm_view_function.h"
#include "viewer/services/icon_tray.h"

namespace qm::viewer {
namespace {

class MainWindow : public IMainWindow {
public:
    MainWindow(const AppState &app, com::MessageService &messages)
        : window_(std::make_unique<FrmViewFunction>(app, messages)) {}

    void Load() override { window_->Load(); }
    void Show() override { window_->show(); }
    void Hide() override { window_->hide(); }
    void PutInTray() override { FrmIconTray::Instance(window_.get())->PutAway(); }
    void AutoFile(const com::Text &file) override {
        // An error while the named file opens is shown; the window stays usable.
        try {
            window_->AutoFile(file);
        } catch (const com::Error &e) {
            // Only com::Error stops here; any other exception goes on to the caller.
            window_->ShowError(e);
        }
    }

    void ReopenLastProject() override { window_->ReopenLastProject(); }

    FrmViewFunction *Window() const { return window_.get(); }

private:
    std::unique_ptr<FrmViewFunction> window_;
};

} // namespace

std::unique_ptr<IMainWindow> CreateMainWindow(const AppState &app, com::MessageService &messages) {
    return CreateMainWindow(app, messages, nullptr);
}

std::unique_ptr<IMainWindow> CreateMainWindow(const AppState &app, com::MessageService &messages,
                                              FrmViewFunction **window) {
    auto w = std::make_unique<MainWindow>(app, messages);
    // The pointer handed out is borrowed: the returned object still owns the window and destroys
    // it.
    if (window) *window = w->Window();
    return w;
}

} // namespace qm::viewer
