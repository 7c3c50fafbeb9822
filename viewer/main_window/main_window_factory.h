#pragma once
// The real main window behind the start-up's interface.

#include <memory>

#include "viewer/main_window_iface.h"

namespace qm::viewer {

class FrmViewFunction;

// Called after the QApplication exists.
std::unique_ptr<IMainWindow> CreateMainWindow();

// The same, for tests that want to reach the window behind it.
std::unique_ptr<IMainWindow> CreateMainWindow(FrmViewFunction **window);

} // namespace qm::viewer
