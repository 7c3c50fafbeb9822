#pragma once
// What the main window's code browsing commands do: find in the text pane, find
// in the whole project, go to procedure, the procedure list's filter, and the
// code view toggles of the 表示 menu (their rows are in the command table).

#include <QFont>
#include <optional>
#include <vector>

#include "client/search/project_search.h"
#include "viewer/code_view/view_toggles.h"
#include "viewer/main_window/window_host.h"

class QDockWidget;

namespace qm::viewer {

class CodeView;
class FindBar;
class GotoBox;
class ListFilter;
class ProjectSearchWindow;

class CodeBrowse : public WindowFeature {
public:
    explicit CodeBrowse(WindowHost &host);
    ~CodeBrowse() override;

    void Run(const CommandRow &row) override;
    // A new project (or none): running searches stop, the go-to list is made anew.
    void ProjectChanging() override;
    void TextShown(int firstLine) override;
    void Remember(Session &s) const override;
    void Recall(const Session &s) override;
    void JumpTo(int position, int procIndex, int line, int column, int length);

    // Commands.
    void FindInText();
    void FindNext();
    void FindPrevious();
    void FindInProject();
    void GotoProcedure();
    void FilterProcedures();
    void SetToggles(const ViewToggles &t);
    const ViewToggles &Toggles() const { return toggles_; }
    // The user chose another face for the text pane: the monospace toggle goes off
    // (and is stored) without touching the pane's font, which the caller sets.
    void LeaveMonospace();

    FindBar *findBar() const { return findBar_; }
    ProjectSearchWindow *searchWindow() const { return searchWindow_; }
    GotoBox *gotoBox() const { return gotoBox_; }
    ListFilter *procFilter() const { return procFilter_; }

private:
    std::vector<client::SearchModule> Modules() const;
    void ApplyToggles();

    WindowHost &host_;
    CodeView &view_;
    FindBar *findBar_;
    ListFilter *procFilter_;
    QDockWidget *searchDock_ = nullptr; // holds the search window
    ProjectSearchWindow *searchWindow_ = nullptr;
    GotoBox *gotoBox_ = nullptr;
    ViewToggles toggles_;
    std::optional<SearchMemo> searchOptions_; // recalled, for the search window when it opens
    // The text pane's font before monospace went on; none: the design face.
    std::optional<QFont> proportional_;
};

} // namespace qm::viewer
