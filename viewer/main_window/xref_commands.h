#pragma once
// Who calls what, in the window: go to definition (F12, Ctrl+click) with a history
// of places (back and forward: the mouse's buttons, Ctrl+Alt+Left and Right), find
// usages (Shift+F12), the call hierarchy, the unused procedures, the figures (the
// procedure list's columns and the project's report) and the call graph's picture.
// The project's cross-reference index is built once, at the first of them, off the
// window's thread with its progress, and dropped when the project goes.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "client/xref/project_xref.h"
#include "viewer/main_window/window_host.h"

class QDockWidget;

namespace qm::viewer {

class CallGraphWindow;
class CallHierarchyWindow;
class MetricsColumns;
class MetricsReport;
class UnusedWindow;
class UsagesWindow;

class XrefCommands : public WindowFeature {
public:
    explicit XrefCommands(WindowHost &host);
    ~XrefCommands() override;

    void Run(const CommandRow &row) override;
    void ProjectChanging() override;
    void ChoiceChanged() override;

    // Commands.
    void GotoDefinition();
    void GoBack();
    void GoForward();
    void FindUsages();
    void ShowCallHierarchy();
    void ShowUnused();
    void ShowMetrics();
    void ShowCallGraph(bool wholeProject = false);
    void SetMetricsColumns(bool on);

    // Goes to a place, remembering the one it leaves.
    void GoTo(const client::XrefPlace &place);

    // What it holds, for tests.
    const client::ProjectXref *Xref() const { return xref_.get(); }
    size_t BackCount() const { return back_.size(); }
    size_t ForwardCount() const { return forward_.size(); }
    UsagesWindow *usages() const { return usages_; }
    CallHierarchyWindow *hierarchy() const { return hierarchy_; }
    UnusedWindow *unused() const { return unused_; }
    MetricsReport *report() const { return report_; }
    CallGraphWindow *graph() const { return graph_; }
    MetricsColumns &columns() const { return *columns_; }
    // The last thing said near the pointer ("no definition"...), for tests.
    const QString &LastNote() const { return note_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const client::ProjectXref *EnsureIndex();
    // Where the text cursor stands: the code shown, its file line and column.
    std::optional<client::XrefPlace> CursorPlace() const;
    std::optional<client::XrefSymbol> SymbolAtCursor();
    // The procedure the text pane shows ("(General)": the module's level).
    std::optional<client::XrefSymbol> ShownProcedure();
    // The record of a code whose text holds a file line (its "(General)" otherwise).
    int32_t RecordAt(int32_t position, uint32_t line);
    bool Show(const client::XrefPlace &place);
    QDockWidget *Docked(QDockWidget *&dock, const char *name, const QString &title,
                        QWidget *content);
    void Say(const QString &text);
    void RefreshShownModule();
    bool SaveBytes(const QString &title, const QString &filter, const QString &name,
                   const QByteArray &bytes);
    QString ProjectName() const;

    WindowHost &host_;
    std::shared_ptr<const client::ProjectXref> xref_;
    bool building_ = false, refreshing_ = false;
    std::vector<client::XrefPlace> back_, forward_;
    QString note_;

    QDockWidget *usagesDock_ = nullptr, *hierarchyDock_ = nullptr, *unusedDock_ = nullptr,
                *metricsDock_ = nullptr;
    UsagesWindow *usages_ = nullptr;
    CallHierarchyWindow *hierarchy_ = nullptr;
    UnusedWindow *unused_ = nullptr;
    MetricsReport *report_ = nullptr;
    CallGraphWindow *graph_ = nullptr;
    int32_t graphOf_ = 0; // the code the picture is of
    MetricsColumns *columns_;

    // The module the procedure list shows: its lines' usage counts for the tooltips.
    int32_t countsOf_ = -1;
    int countsLines_ = -1; // how many lines the list had: a list filled anew is counted anew
    std::map<int32_t, size_t> counts_; // by the line's datum
};

} // namespace qm::viewer
