#pragma once
// What the start-up needs from the main window. The real window lives in
// viewer/main_window/; tests use a stand-in.

#include <memory>

#include "platform/com/text.h"

namespace qm::viewer {

class IMainWindow {
public:
    virtual ~IMainWindow() = default;

    // Creates and loads the window (toolbar, fonts, saved position); it stays hidden.
    virtual void Load() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // Keeps the window hidden behind the task-bar icon (identifier 1). Where no
    // system tray exists the window shows itself instead of vanishing.
    virtual void PutInTray() = 0;
    // Opens `file` (made a full path here) as the open dialog would.
    virtual void AutoFile(const com::Text &file) = 0;
    // A start that names no file: the last session's project, where the window keeps one.
    virtual void ReopenLastProject() {}
};

} // namespace qm::viewer
