/*
 * Answers the window's cross-reference commands. Run passes a command to its method, which turns
 * the text cursor or the shown procedure into a symbol, gets the index from EnsureIndex and hands
 * the answer to a result window made at its first use. The result windows send a chosen place back
 * to GoTo, which moves the text pane and keeps the back and forward lists. The index in xref_ is
 * the state they share: it is null until a build succeeds and null again after ProjectChanging, so
 * the callbacks that read it test it first.
 */
#include "viewer/main_window/xref_commands.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QFileInfo>
#include <QHelpEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>
#include <QTreeWidget>
#include <mutex>

#include "client/xref/symbol_words.h"
#include "platform/com/client.h"
#include "platform/system/file_write.h"
#include "platform/system/native_path.h"
#include "viewer/code_view/code_view.h"
#include "viewer/main_window/output_text.h"
#include "viewer/main_window/qt_list_box.h"
#include "viewer/main_window/window_guards.h"
#include "viewer/qt_text.h"
#include "viewer/ui_translation.h"
#include "viewer/xref/call_graph_window.h"
#include "viewer/xref/call_hierarchy_window.h"
#include "viewer/xref/graph_layout.h"
#include "viewer/xref/metrics_columns.h"
#include "viewer/xref/metrics_report.h"
#include "viewer/xref/metrics_setting.h"
#include "viewer/xref/off_thread.h"
#include "viewer/xref/unused_window.h"
#include "viewer/xref/usages_window.h"

namespace qm::viewer {
namespace {

using client::XrefPlace;
using client::XrefSymbol;

// The whole project's picture is offered up to this many boxes: past it Graphviz
// takes long and nobody reads the picture.
constexpr size_t kMostProjectBoxes = 400;

// What may head the call hierarchy. A module counts too, since the module's level stands in for a
// procedure when "(General)" is shown.
bool IsCallable(const xref::Symbol &s) {
    return s.kind == xref::SymbolKind::Procedure || s.kind == xref::SymbolKind::Declare ||
           s.kind == xref::SymbolKind::Module;
}

} // namespace

XrefCommands::XrefCommands(WindowHost &host)
    : host_(host), columns_(new MetricsColumns(host.ProcedureList())) {
    // The saved sort is put back before sortChanged is connected, so loading the setting does not
    // write it out again. Only the menu item takes the saved "shown" here; the columns themselves
    // wait for ChoiceChanged, which needs an index to fill them.
    const MetricsColumnsSetting setting = MetricsColumnsSetting::Load();
    columns_->SetSort(setting.sortColumn,
                      setting.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    host_.CommandAction(Cmd::MetricsColumns)->setChecked(setting.shown);
    connect(columns_, &MetricsColumns::sortChanged, this, [this] {
        MetricsColumnsSetting s;
        s.shown = columns_->Shown();
        s.sortColumn = columns_->SortColumn();
        s.descending = columns_->SortOrder() == Qt::DescendingOrder;
        s.Save();
    });
    // Ctrl+click in the text; the counts in the procedure list's tips.
    host_.TextPane().viewport()->installEventFilter(this);
    host_.ProcedureList().viewport()->installEventFilter(this);
    // The mouse's back and forward buttons anywhere in the window.
    qApp->installEventFilter(this);
}

// The graph is a window of its own and is deleted here. The docked windows are not: setWidget gave
// each to its dock, and the docks are children of the main window.
XrefCommands::~XrefCommands() {
    qApp->removeEventFilter(this);
    delete graph_;
}

void XrefCommands::Run(const CommandRow &row) {
    switch (row.id) {
    case Cmd::GotoDefinition:
        return GotoDefinition();
    case Cmd::NavigateBack:
        return GoBack();
    case Cmd::NavigateForward:
        return GoForward();
    case Cmd::FindUsages:
        return FindUsages();
    case Cmd::CallHierarchy:
        return ShowCallHierarchy();
    case Cmd::UnusedProcedures:
        return ShowUnused();
    case Cmd::MetricsReport:
        return ShowMetrics();
    case Cmd::CallGraph:
        return ShowCallGraph();
    case Cmd::MetricsColumns:
        // The item's check mark is the wish, so it is read here and not turned over.
        return SetMetricsColumns(host_.CommandAction(Cmd::MetricsColumns)->isChecked());
    default:
        return;
    }
}

void XrefCommands::ProjectChanging() {
    // The index, the places and what the windows show are the old project's.
    xref_.reset();
    back_.clear();
    forward_.clear();
    counts_.clear();
    // No module has the position -1, so the next refresh counts anew even if the new project's
    // module has the same position as the old one's.
    countsOf_ = -1;
    columns_->SetFigures({});
    if (usages_) usages_->Clear();
    if (hierarchy_) hierarchy_->Clear();
    if (unused_) unused_->Show({}, {});
    // The graph window and the report are only hidden, not emptied; their commands fill them from
    // the new index before they are seen again.
    if (graph_) graph_->hide();
    if (metricsDock_) metricsDock_->hide();
}

QString XrefCommands::ProjectName() const {
    try {
        if (const com::Ref<com::Object> &p = host_.State().project)
            return ToQString(com::Get(p, "FileName").ToText());
    } catch (const com::Error &) {
        // No name to show.
    }
    return {};
}

// Every command that needs the index comes through here, and the first one pays for the build.
// Null means there is nothing to work with: no project, a build already under way, an engine error
// (already shown to the user) or a cancel. Callers stop on null without a message of their own.
const client::ProjectXref *XrefCommands::EnsureIndex() {
    if (xref_) return xref_.get();
    if (building_) return nullptr;
    const WindowState state = host_.State();
    if (!state.project || state.walk.Type() == com::ProjectType::None) return nullptr;
    // A command that arrives while the build is running gets null from the test above and does not
    // start a second build.
    BusyGuard busy(building_);
    std::vector<client::IndexSource> sources;
    try {
        // What the index reads is named by the engines here, on the window's thread.
        const std::shared_lock hold(host_.AnalysisLock());
        sources = client::IndexSources(state.walk, FromQString(ProjectName()));
    } catch (const com::Error &e) {
        host_.Messages().Show(e.description(), u"Quill Map", com::msg::kExclamation);
        return nullptr;
    }
    auto progress = std::make_shared<client::IndexProgress>();
    auto built = std::make_shared<client::ProjectXref>();
    OffThreadWork work;
    // The work runs on another thread and holds the locals by reference, so RunOffThread must not
    // come back while it still runs. The progress is read and the cancel set through load and
    // store, as both threads touch them.
    work.work = [&] { *built = client::ProjectXref::Build(sources, progress.get()); };
    work.count = [&] {
        return std::pair<int, int>(static_cast<int>(progress->read.load()),
                                   static_cast<int>(progress->total.load()));
    };
    work.cancel = [&] { progress->cancel.store(true); };
    if (!RunOffThread(&host_.Owner(), TrText(u"参照の索引を作っています..."), work))
        return nullptr; // cancelled: nothing kept, the next command starts again
    // The index must be in place before the refresh, which without one only clears the counts. A
    // refresh made earlier may have noted this same module with no counts; the -1 keeps it from
    // passing as already counted.
    xref_ = std::move(built);
    countsOf_ = -1;
    RefreshShownModule(); // the procedure list's counts and figures
    return xref_.get();
}

// Nothing when no module is shown. With a module but no procedure shown the place has a position
// and no line, which Show later takes as "the module as a whole".
std::optional<XrefPlace> XrefCommands::CursorPlace() const {
    const WindowState state = host_.State();
    if (state.shownCode <= 0) return std::nullopt;
    XrefPlace p;
    p.position = state.shownCode;
    if (state.shownProcedure) {
        const QTextCursor c = host_.TextPane().textCursor();
        p.line = static_cast<uint32_t>(host_.TextPane().FirstLine() + c.blockNumber());
        p.col = static_cast<uint32_t>(c.positionInBlock() + 1);
    }
    return p;
}

// The place is tested first, so no index is built when there is no line to look at. An empty
// answer can mean no name here or no index; the callers tell the two apart by looking at xref_
// afterwards.
std::optional<XrefSymbol> XrefCommands::SymbolAtCursor() {
    const std::optional<XrefPlace> at = CursorPlace();
    if (!at || at->line == 0) return std::nullopt;
    const client::ProjectXref *x = EnsureIndex();
    if (!x) return std::nullopt;
    return x->SymbolAt(at->position, at->line, at->col);
}

std::optional<XrefSymbol> XrefCommands::ShownProcedure() {
    const WindowState state = host_.State();
    const client::ProcRecord *r = state.shownProcedure;
    if (!r || state.shownCode <= 0) return std::nullopt;
    const client::ProjectXref *x = EnsureIndex();
    if (!x) return std::nullopt;
    if (r->kind.IsGeneral()) return x->ModuleLevel(state.shownCode);
    const uint32_t first = static_cast<uint32_t>(std::max(r->line, 1));
    return x->ProcedureIn(state.shownCode, first,
                          first + static_cast<uint32_t>(std::max(r->lines, 1)) - 1, r->kind);
}

int32_t XrefCommands::RecordAt(int32_t position, uint32_t line) {
    client::CodeRecords read;
    {
        // A project search may be analysing other modules meanwhile.
        const std::unique_lock hold(host_.AnalysisLock());
        read = host_.State().walk.Records(position, client::RecordParts::All);
    }
    int32_t general = 0;
    for (const client::ProcRecord &r : read.procedures) {
        const bool holds = r.line > 0 && line >= static_cast<uint32_t>(r.line) &&
                           line < static_cast<uint32_t>(r.line + std::max(r.lines, 1));
        if (r.kind.IsGeneral()) {
            general = r.index;
            continue;
        }
        if (holds) return r.index;
    }
    return general;
}

// The record is looked up first, then the module is selected, then its procedure, and only then
// the line, because the line can be marked only in text the pane already shows. False means
// nothing to go to or a module that is not in the file list; GoTo then leaves the history as it
// was.
bool XrefCommands::Show(const XrefPlace &place) {
    if (place.position <= 0) return false;
    const int32_t record = place.line > 0 ? RecordAt(place.position, place.line) : 0;
    if (!host_.SelectCode(place.position, 0)) {
        Say(TrText(u"そのモジュールはファイル一覧にありません。"));
        return false;
    }
    if (record > 0) host_.SelectCode(place.position, record);
    CodeView &view = host_.TextPane();
    // A place counts its columns from 1 and ShowFileLine is given them from 0, so column 5 goes in
    // as 4.
    if (place.line > 0)
        view.ShowFileLine(static_cast<int>(place.line), static_cast<int>(place.col) - 1,
                          static_cast<int>(place.length));
    host_.Owner().activateWindow();
    view.setFocus(Qt::OtherFocusReason);
    return true;
}

void XrefCommands::GoTo(const XrefPlace &place) {
    // Read before Show, which moves the cursor away from the place to remember.
    const std::optional<XrefPlace> from = CursorPlace();
    if (!Show(place)) return;
    // Only a move that worked is remembered, and a new move ends the forward list, as in a web
    // browser.
    if (from) {
        back_.push_back(*from);
        forward_.clear();
    }
}

// Uses Show and not GoTo, which would clear the forward list being filled here. With A and B in
// back_ and the cursor at C, this goes to B and leaves A in back_ and C in forward_.
void XrefCommands::GoBack() {
    if (back_.empty()) return;
    const XrefPlace to = back_.back();
    back_.pop_back();
    if (const std::optional<XrefPlace> now = CursorPlace()) forward_.push_back(*now);
    Show(to);
}

// The mirror of GoBack: from B, with A in back_ and C in forward_, it goes to C, and back_ holds A
// and B again.
void XrefCommands::GoForward() {
    if (forward_.empty()) return;
    const XrefPlace to = forward_.back();
    forward_.pop_back();
    if (const std::optional<XrefPlace> now = CursorPlace()) back_.push_back(*now);
    Show(to);
}

void XrefCommands::Say(const QString &text) {
    note_ = text;
    CodeView &view = host_.TextPane();
    // The tip opens just below the text cursor, not at the mouse; showText wants screen
    // coordinates, hence the mapping from the viewport.
    QToolTip::showText(view.viewport()->mapToGlobal(view.cursorRect().bottomLeft()), text,
                       view.viewport());
}

void XrefCommands::GotoDefinition() {
    const std::optional<XrefSymbol> s = SymbolAtCursor();
    if (!xref_) return; // no project, or the index was not made
    if (!s) {
        Say(TrText(u"ここにある名前の定義は見つかりません。"));
        return;
    }
    const XrefPlace to = xref_->DeclarationOf(*s);
    GoTo(to);
    // A form's control is declared in its design block, which no procedure shows.
    if (host_.State().shownProcedure && to.line > 0 &&
        (static_cast<int>(to.line) < host_.TextPane().FirstLine() ||
         static_cast<int>(to.line) >=
             host_.TextPane().FirstLine() + host_.TextPane().document()->blockCount()))
        Say(TrText(u"%1 はデザイン部分の %2 行目で宣言されています。",
                   {ToQString(xref_->Label(*s)), QString::number(to.line)}));
}

// `dock` is the caller's member pointer, filled at the first call and reused later, so the title
// and the content count only that first time. The content belongs to the dock from then on.
QDockWidget *XrefCommands::Docked(QDockWidget *&dock, const char *name, const QString &title,
                                  QWidget *content) {
    if (!dock) {
        // Below the panes with the others of these lists, so none covers the text.
        QMainWindow &window = host_.Owner();
        dock = new QDockWidget(title, &window);
        // QMainWindow saves and restores a dock's place under its object name, so each name must
        // be unique and stay the same between releases.
        dock->setObjectName(QLatin1String(name));
        dock->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea |
                              Qt::RightDockWidgetArea);
        dock->setWidget(content);
        window.addDockWidget(Qt::BottomDockWidgetArea, dock);
        // A new dock becomes a tab of the first result dock that is visible and not floating. If
        // there is none it keeps the bottom area to itself.
        for (QDockWidget *other : {usagesDock_, hierarchyDock_, unusedDock_, metricsDock_})
            if (other && other != dock && !other->isFloating() && other->isVisible()) {
                window.tabifyDockWidget(other, dock);
                break;
            }
    }
    dock->show();
    // Showing a dock that is one of several tabs does not bring it to the front; raising it does.
    dock->raise();
    return dock;
}

void XrefCommands::FindUsages() {
    std::optional<XrefSymbol> s;
    // From the procedure list, its chosen procedure; from the text, the name at the
    // cursor, else the procedure it shows.
    if (host_.State().activePane != Pane::ProcList) s = SymbolAtCursor();
    if (!s) s = ShownProcedure();
    // The index is tested before the symbol: without an index there is no answer to give, so "no
    // name here" would be untrue.
    if (!xref_) return;
    if (!s) {
        Say(TrText(u"参照を探す名前がありません。"));
        return;
    }
    if (!usages_) {
        // Made and connected once, then filled again for each search, so one choice never leads to
        // two jumps.
        usages_ = new UsagesWindow(&host_.Owner());
        connect(usages_, &UsagesWindow::placeChosen, this, &XrefCommands::GoTo);
    }
    Docked(usagesDock_, "dockUsages", TrText(u"参照の検索"), usages_);
    usages_->Show(ToQString(xref_->Label(*s)), xref_->Usages(*s));
    usages_->Results()->setFocus(Qt::OtherFocusReason);
}

void XrefCommands::ShowCallHierarchy() {
    std::optional<XrefSymbol> s;
    if (host_.State().activePane != Pane::ProcList) s = SymbolAtCursor();
    // A name that cannot be called gives way to the procedure around it, so the command also works
    // with the cursor on a variable.
    if (s && xref_ && !IsCallable(xref_->At(*s))) s.reset();
    if (!s) s = ShownProcedure();
    if (!xref_) return;
    if (!s) {
        Say(TrText(u"呼び出し階層を表示するプロシージャを選んでください。"));
        return;
    }
    if (!hierarchy_) {
        // The window keeps these three functions for its whole life and calls them as it needs
        // rows. They read xref_ at each call and do not hold the index, so they follow a change of
        // project and give empty answers while there is no index.
        CallHierarchyWindow::Source source;
        // The index stays while the window shows it: both go with the project.
        source.rows = [this](const XrefSymbol &p, bool callers) {
            if (!xref_) return std::vector<client::CallRow>();
            return callers ? xref_->Callers(p) : xref_->Callees(p);
        };
        source.declaration = [this](const XrefSymbol &p) {
            return xref_ ? xref_->DeclarationOf(p) : XrefPlace{};
        };
        source.none = [this](const XrefSymbol &p, bool callers) {
            if (!callers) return TrText(u"(呼び出しはありません)");
            // Nothing in the code calls it: what starts it, where the rules know.
            const std::optional<xref::UsageRule> rule = xref_ ? xref_->RuleOf(p) : std::nullopt;
            if (rule && xref::IsEntryPoint(*rule))
                return TrText(u"(コードからの呼び出しはありません: %1)",
                              {TrText(client::UsageRuleCaption(*rule))});
            return TrText(u"(呼び出し元はありません)");
        };
        hierarchy_ = new CallHierarchyWindow(&host_.Owner(), std::move(source));
        connect(hierarchy_, &CallHierarchyWindow::placeChosen, this, &XrefCommands::GoTo);
    }
    Docked(hierarchyDock_, "dockCallHierarchy", TrText(u"呼び出し階層"), hierarchy_);
    hierarchy_->Show(*s, ToQString(xref_->Label(*s)));
}

void XrefCommands::ShowUnused() {
    const client::ProjectXref *x = EnsureIndex();
    if (!x) return;
    std::vector<client::UnusedRow> rows;
    OffThreadWork work;
    // `rows` is filled on the other thread and used here only once RunOffThread is back.
    work.work = [&] { rows = x->Unused(); };
    RunOffThread(&host_.Owner(), TrText(u"未使用のプロシージャを探しています..."), work);
    if (!unused_) {
        unused_ = new UnusedWindow(&host_.Owner());
        connect(unused_, &UnusedWindow::placeChosen, this, &XrefCommands::GoTo);
        // Every component read: the workbook opens again with them, and is looked at again.
        connect(unused_, &UnusedWindow::allComponentsRequested, this, [this] {
            QAction *all = host_.CommandAction(Cmd::AllComponents);
            if (!all->isChecked()) all->trigger();
            // The item is read again after the trigger: if it is still off, the other components
            // were not taken in and the list is left as it is.
            if (all->isChecked()) ShowUnused();
        });
        connect(unused_, &UnusedWindow::exportRequested, this, [this] {
            SaveBytes(TrText(u"未使用のプロシージャを書き出す"),
                      TrText(u"テキスト ファイル (*.txt)"), QStringLiteral("unused.txt"),
                      unused_->Text().toUtf8());
        });
    }
    // A workbook shown with its standard modules only is read so: its other
    // components' calls are not seen.
    QString note;
    const WindowState state = host_.State();
    // Only a workbook can be read in part. For other project types the note stays empty, whatever
    // the menu item says.
    const bool partial = state.walk.Type() == com::ProjectType::Workbook &&
                         !host_.CommandAction(Cmd::AllComponents)->isChecked();
    if (partial)
        note = TrText(u"(標準モジュールだけを調べました。ほかのモジュールからの呼び出しも"
                      u"見るには [すべての VBA モジュール] をオンにしてください)");
    Docked(unusedDock_, "dockUnused", TrText(u"未使用のプロシージャ"), unused_);
    unused_->Show(std::move(rows), note, partial);
}

void XrefCommands::ShowMetrics() {
    const client::ProjectXref *x = EnsureIndex();
    if (!x) return;
    if (!report_) {
        // The report is made once and kept across projects; each call fills it again from the
        // present index.
        report_ = new MetricsReport(&host_.Owner());
        connect(report_, &MetricsReport::placeChosen, this, &XrefCommands::GoTo);
        connect(report_, &MetricsReport::exportRequested, this, [this] {
            const std::string csv = report_->Csv();
            SaveBytes(TrText(u"メトリクスを書き出す"), TrText(u"CSV ファイル (*.csv)"),
                      QStringLiteral("metrics.csv"),
                      QByteArray(csv.data(), static_cast<qsizetype>(csv.size())));
        });
    }
    Docked(metricsDock_, "dockMetrics", TrText(u"メトリクス"), report_);
    report_->Show(*x);
}

// Picks what to draw, measures the boxes, lays them out off the thread and shows the result. A
// request for the whole project falls back to the module when the project is too big; a missing
// module falls back to the whole project when that is small enough. With neither possible, the
// user is asked to choose a module.
void XrefCommands::ShowCallGraph(bool wholeProject) {
    const client::ProjectXref *x = EnsureIndex();
    if (!x) return;
    // With no module shown now, the module of the last picture is used.
    const int32_t code = host_.State().shownCode > 0 ? host_.State().shownCode : graphOf_;
    // The limit itself is still allowed: 400 boxes can be drawn whole, 401 cannot.
    const bool small = x->ProjectGraphSize() <= kMostProjectBoxes;
    if (!small) wholeProject = false;
    if (!wholeProject && !x->ModuleAt(code)) {
        if (!small) {
            Say(TrText(u"呼び出しグラフを表示するモジュールを選んでください。"));
            return;
        }
        wholeProject = true; // nothing chosen: the whole of a small project
    }
    client::CallGraph g = wholeProject ? x->ProjectGraph() : x->ModuleGraph(code);
    if (!graph_) {
        graph_ = new CallGraphWindow(&host_.Owner());
        connect(graph_, &CallGraphWindow::nodeChosen, this, [this](size_t node) {
            // The picture can outlast the index, and the node number comes from the window, so
            // both are tested before the node is read.
            if (!xref_ || node >= graph_->Graph().nodes.size()) return;
            const client::GraphNode &n = graph_->Graph().nodes[node];
            GoTo(xref_->DeclarationOf(XrefSymbol{n.project, n.symbol}));
        });
        // A change of scope in the window runs the whole command again, limits included.
        connect(graph_, &CallGraphWindow::scopeChanged, this,
                [this](bool whole) { ShowCallGraph(whole); });
        connect(graph_, &CallGraphWindow::saveRequested, this, [this](bool svg) {
            SaveBytes(TrText(u"呼び出しグラフを保存"),
                      svg ? TrText(u"SVG ファイル (*.svg)") : TrText(u"PNG ファイル (*.png)"),
                      svg ? QStringLiteral("calls.svg") : QStringLiteral("calls.png"),
                      svg ? graph_->Svg() : graph_->Png());
        });
    }
    graphOf_ = code;
    graph_->OfferProject(small, small ? QString()
                                      : TrText(u"プロジェクトが大きすぎます (%1 個のプロシージャ)",
                                               {QString::number(x->ProjectGraphSize())}));
    // Text is measured here, on the window's thread and with the window's font; the layout on the
    // other thread then only looks the sizes up by node number.
    const std::vector<std::pair<double, double>> sizes = MeasureNodes(g, graph_->font());
    GraphLayout layout;
    OffThreadWork work;
    work.work = [&] { layout = LayOutGraph(g, [&](size_t n) { return sizes[n]; }); };
    RunOffThread(&host_.Owner(), TrText(u"呼び出しグラフを配置しています..."), work);
    QString title = wholeProject ? QFileInfo(ProjectName()).fileName() : QString();
    if (!wholeProject)
        if (const std::optional<client::ProjectXref::ModuleRef> m = x->ModuleAt(code))
            title = ToQString(x->IndexOf(m->project).ModuleName(m->module));
    // The layout reads `g` by reference, so it may be moved into the window only now.
    graph_->Show(title, std::move(g), layout);
}

void XrefCommands::SetMetricsColumns(bool on) {
    QAction *item = host_.CommandAction(Cmd::MetricsColumns);
    item->setChecked(on);
    // With a module shown, its figures at once: the index is made now (a cancel
    // leaves the columns off).
    if (on && host_.State().shownCode > 0 && !EnsureIndex()) {
        // Returns before the setting is saved, so a cancelled build does not change what was
        // stored.
        item->setChecked(false);
        return;
    }
    // With no module shown no index is built, and the columns stay hidden although the choice is
    // saved as on. ChoiceChanged shows them once a module is chosen.
    columns_->SetShown(on && xref_);
    MetricsColumnsSetting s;
    s.shown = on;
    s.sortColumn = columns_->SortColumn();
    s.descending = columns_->SortOrder() == Qt::DescendingOrder;
    s.Save();
    // Without this the refresh would find the same module with the same number of lines and only
    // sort it again.
    countsOf_ = -1;
    RefreshShownModule();
}

void XrefCommands::ChoiceChanged() {
    // Building the index and filling the columns can lead back here; the flag ends such a nested
    // call at once.
    if (refreshing_) return;
    BusyGuard busy(refreshing_);
    // The columns wanted with a project open: its index the first time they show.
    const bool wanted = host_.CommandAction(Cmd::MetricsColumns)->isChecked();
    if (wanted && !xref_ && host_.State().shownCode > 0 && !EnsureIndex()) return;
    // Hiding the columns needs no index, showing them does.
    if (wanted != columns_->Shown() && (xref_ || !wanted)) columns_->SetShown(wanted);
    RefreshShownModule();
}

void XrefCommands::RefreshShownModule() {
    const int32_t code = host_.State().shownCode;
    if (!xref_ || code <= 0) {
        counts_.clear();
        countsOf_ = code;
        columns_->SetFigures({});
        return;
    }
    const int lines = host_.ProcedureList().count();
    // Both must match. If the module had 12 lines when it was counted and the list now holds 13,
    // the list was filled anew and everything is counted again.
    if (code == countsOf_ && lines == countsLines_) {
        columns_->Apply(); // the same lines: only their order again
        return;
    }
    counts_.clear();
    countsOf_ = code;
    countsLines_ = lines;
    client::CodeRecords read;
    {
        // The lock covers only the reading of the records; the counting below works on the copy in
        // `read` and on the index.
        const std::unique_lock hold(host_.AnalysisLock());
        read = host_.State().walk.Records(code, client::RecordParts::All);
    }
    std::map<int32_t, MetricsColumns::Figures> figures;
    for (const client::ProcRecord &r : read.procedures) {
        // "(General)" gets neither count nor figures, so its tip in the list is the ordinary one.
        if (r.kind.IsGeneral()) continue;
        const uint32_t first = static_cast<uint32_t>(std::max(r.line, 1));
        const std::optional<XrefSymbol> s = xref_->ProcedureIn(
            code, first, first + static_cast<uint32_t>(std::max(r.lines, 1)) - 1, r.kind);
        if (!s) continue;
        // Kept under the record's index, the number the list carries as each line's user data and
        // the tip looks up. The count is stored even for a procedure without metrics.
        counts_[r.index] = xref_->UsageCount(*s);
        if (const client::MetricsRow *m = xref_->MetricsOf(*s))
            figures[r.index] = {static_cast<int>(m->lines.total),
                                static_cast<int>(m->shape.complexity),
                                static_cast<int>(m->shape.nesting), static_cast<int>(m->fanIn),
                                static_cast<int>(m->fanOut)};
    }
    columns_->SetFigures(std::move(figures));
}

// Asks for a file until the name is free, the user agrees to replace the file, or the dialog is
// cancelled. The result is false only for the cancel; true means that a file was chosen.
bool XrefCommands::SaveBytes(const QString &title, const QString &filter, const QString &name,
                             const QByteArray &bytes) {
    FileDialogSettings s;
    s.filters = {filter, TrText(u"すべてのファイル (*)")};
    s.title = title;
    s.initialName = name;
    std::optional<QString> chosen;
    for (;;) {
        {
            NormalPointer normal;
            const auto &saveFile = host_.Dialogs().saveFile;
            // A host without a save dialog is treated like a cancelled one.
            chosen = saveFile ? saveFile(&host_.Owner(), s) : std::nullopt;
        }
        if (!chosen) return false;
        if (!sys::FileExists(FromQString(*chosen))) break;
        NormalPointer normal;
        if (host_.Messages().Show(ReplaceFileQuestion(FromQString(*chosen)), u"Quill Map",
                                  com::msg::kExclamation | com::msg::kYesNo) == com::msg::kYes)
            break;
        // After a "no" the dialog opens again with the refused name filled in, ready to be
        // changed.
        s.initialName = *chosen;
    }
    host_.RunGuarded([&] {
        sys::WriteFileBytes(FromQString(*chosen),
                            std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())),
                            u"Quillmap!Xref");
    });
    return true;
}

// The filter also sits on the application and so sees events for all its objects; each case tests
// the watched object before it acts. Returning true ends the event there, the rest goes on to the
// base class.
bool XrefCommands::eventFilter(QObject *watched, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        // Only presses inside the main window count. The graph window and a floating dock are
        // windows of their own, so their back and forward buttons are left to them.
        if ((me->button() == Qt::BackButton || me->button() == Qt::ForwardButton) && w &&
            w->window() == &host_.Owner()) {
            host_.RunCommand(me->button() == Qt::BackButton ? Cmd::NavigateBack
                                                            : Cmd::NavigateForward);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease: {
        // Ctrl+click on a name: its definition (the press has put the cursor there).
        auto *me = static_cast<QMouseEvent *>(event);
        // A Ctrl+drag that selected text also ends in this release; the selection test keeps it
        // from jumping away.
        if (watched == host_.TextPane().viewport() && me->button() == Qt::LeftButton &&
            (me->modifiers() & Qt::ControlModifier) &&
            !host_.TextPane().textCursor().hasSelection()) {
            host_.RunCommand(Cmd::GotoDefinition);
            return true;
        }
        break;
    }
    case QEvent::ToolTip: {
        // The procedure list's tip: its kind, and how often the project names it.
        if (watched != host_.ProcedureList().viewport() || !xref_) break;
        auto *he = static_cast<QHelpEvent *>(event);
        const QModelIndex index = host_.ProcedureList().indexAt(he->pos());
        if (!index.isValid()) break;
        // A line without a count, such as "(General)", breaks out here and gets its usual tip.
        const auto it = counts_.find(index.data(Qt::UserRole).toInt());
        if (it == counts_.end()) break;
        QString tip = index.data(Qt::ToolTipRole).toString();
        if (!tip.isEmpty()) tip += QLatin1Char('\n');
        tip += TrText(u"参照: %1 件", {QString::number(it->second)});
        QToolTip::showText(he->globalPos(), tip, host_.ProcedureList().viewport());
        return true;
    }
    default:
        break;
    }
    return WindowFeature::eventFilter(watched, event);
}

} // namespace qm::viewer
