#pragma once
// The line above the file list that names an Office file's VBA project: its name, code page,
// protection and references, and how many warnings of code that hides there are (each is in
// the line's and the file list's tooltip). Hidden for a VB project, a folder and a file
// without a project.

#include "viewer/main_window/window_host.h"

class QLabel;

namespace qm::viewer {

class ProjectFactsLine : public WindowFeature {
public:
    explicit ProjectFactsLine(WindowHost &host);

    void ProjectChanging() override;
    void ProjectOpened(const com::Text &fullPath) override;

    QLabel *Line() const { return line_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Hide();
    void Place();

    WindowHost &host_;
    QLabel *line_;
    QString whole_; // the line's words, elided to the list's width
};

} // namespace qm::viewer
