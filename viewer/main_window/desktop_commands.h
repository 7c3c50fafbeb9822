#pragma once
// The desktop's ways into the window: a file dropped on it, the list of recent
// projects in the File menu, the code page menu, and the title naming the project.

#include <QString>
#include <optional>
#include <vector>

#include "viewer/main_window/window_host.h"

class QDragEnterEvent;
class QDropEvent;
class QMenu;

namespace qm::viewer {

class DesktopCommands : public WindowFeature {
public:
    explicit DesktopCommands(WindowHost &host);

    void ProjectChanging() override;
    void ProjectOpened(const com::Text &fullPath) override;

    // The window's drag and drop events.
    void DragEnter(QDragEnterEvent *event);
    void Drop(QDropEvent *event);

    void OpenFileFromDesktop(const com::Text &path);
    void OpenRecentFile(int index); // 0-based, newest first
    void ChooseCodePage(int codePage);
    const std::vector<com::Text> &RecentFiles() const { return recentFiles_; }

private:
    void ShowRecentFiles();
    void ShowTitle(const com::Text &projectPath); // the caption, " - " and the file's name

    WindowHost &host_;
    QMenu *mnuCodePage_ = nullptr;
    QAction *recentSeparator_ = nullptr;
    std::vector<QAction *> recentActions_;
    std::vector<com::Text> recentFiles_;
};

} // namespace qm::viewer
