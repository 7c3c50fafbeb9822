#pragma once
// The real main window behind the start-up's interface.

#include <memory>

#include "platform/com/message.h"
#include "viewer/app_state.h"
#include "viewer/main_window_iface.h"

namespace qm::viewer {

class FrmViewFunction;

// Called after the QApplication exists. The window keeps references to both.
std::unique_ptr<IMainWindow> CreateMainWindow(const AppState &app, com::MessageService &messages);

// The same, for tests that want to reach the window behind it.
std::unique_ptr<IMainWindow> CreateMainWindow(const AppState &app, com::MessageService &messages,
                                              FrmViewFunction **window);

} // namespace qm::viewer
