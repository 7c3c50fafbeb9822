#include "viewer/main_window/code_browse.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>

#include "client/file_kinds.h"
#include "platform/com/client.h"
#include "viewer/code_view/code_view.h"
#include "viewer/code_view/find_bar.h"
#include "viewer/main_window/list_marks.h"
#include "viewer/main_window/qt_list_box.h"
#include "viewer/main_window/window_look.h"
#include "viewer/search/goto_box.h"
#include "viewer/search/list_filter.h"
#include "viewer/search/search_window.h"
#include "viewer/ui_translation.h"

namespace qm::viewer {

CodeBrowse::CodeBrowse(WindowHost &host)
    : host_(host), view_(host.TextPane()), findBar_(new FindBar(&view_)),
      procFilter_(new ListFilter(&host.ProcedureList())), toggles_(ViewToggles::Load()) {
    ApplyToggles();
    host_.CommandAction(Cmd::LineNumbers)->setChecked(toggles_.lineNumbers);
    host_.CommandAction(Cmd::Colouring)->setChecked(toggles_.colouring);
    host_.CommandAction(Cmd::Monospace)->setChecked(toggles_.monospace);
}

void CodeBrowse::Run(const CommandRow &row) {
    ViewToggles t = toggles_;
    // A check item's mark has already moved with the click: it says the new state.
    const bool checked = host_.CommandAction(row.id)->isChecked();
    switch (row.id) {
    case Cmd::FindInText:
        return FindInText();
    case Cmd::FindNext:
        return FindNext();
    case Cmd::FindPrevious:
        return FindPrevious();
    case Cmd::FindInProject:
        return FindInProject();
    case Cmd::GotoProcedure:
        return GotoProcedure();
    case Cmd::FilterProcedures:
        return FilterProcedures();
    case Cmd::LineNumbers:
        t.lineNumbers = checked;
        return SetToggles(t);
    case Cmd::Colouring:
        t.colouring = checked;
        return SetToggles(t);
    case Cmd::Monospace:
        t.monospace = checked;
        SetToggles(t);
        host_.Broadcast([](WindowFeature &f) { f.PaneFontChanged(Pane::Text); });
        return;
    default:
        return;
    }
}

CodeBrowse::~CodeBrowse() {
    // The windows' threads reach the project: they end before it goes.
    delete searchDock_; // and the search in it
    delete gotoBox_;
}

void CodeBrowse::SetToggles(const ViewToggles &t) {
    // Compared before toggles_ is overwritten; afterwards the two would always be equal.
    const bool fontChanged = t.monospace != toggles_.monospace;
    toggles_ = t;
    view_.ShowLineNumbers(t.lineNumbers);
    view_.SetColouring(t.colouring);
    if (fontChanged) {
        // The size and styles the user chose stay; only the face changes. Going off
        // gives back the face the pane had before, the one the font box remembers.
        const QFont now = view_.font();
        if (t.monospace) proportional_ = now;
        // With monospace already on at start-up no earlier font was recorded, so going off then
        // falls back to DesignFont. The size is set again below because a recorded font can be out
        // of date: recorded at 9 points and enlarged to 12 while monospace, the old face returns
        // at 12.
        QFont f = t.monospace ? CodeFont(now.pointSizeF())
                              : proportional_.value_or(DesignFont(now.pointSizeF()));
        f.setPointSizeF(now.pointSizeF());
        f.setBold(now.bold());
        f.setItalic(now.italic());
        f.setUnderline(now.underline());
        f.setStrikeOut(now.strikeOut());
        view_.setFont(f);
    }
    toggles_.Save();
}

void CodeBrowse::LeaveMonospace() {
    if (!toggles_.monospace) return;
    toggles_.monospace = false;
    // The recorded face is dropped because the user's new choice replaces it; the next switch to
    // monospace records the pane's font again.
    proportional_.reset();
    toggles_.Save();
}

void CodeBrowse::ApplyToggles() {
    view_.ShowLineNumbers(toggles_.lineNumbers);
    view_.SetColouring(toggles_.colouring);
    if (toggles_.monospace) view_.setFont(CodeFont(view_.font().pointSizeF()));
}

std::vector<client::SearchModule> CodeBrowse::Modules() const {
    std::vector<client::SearchModule> out;
    const client::CodeWalk &walk = host_.State().walk;
    if (walk.Type() == com::ProjectType::None) return out;
    // In the file list's order and under its lines, as the user sees them.
    const QmListBox &files = host_.FileList();
    try {
        for (int row = 0; row < files.count(); ++row) {
            const int32_t i = files.ItemData(row);
            if (i <= 0) continue; // a group's member that could not be read
            const bool hasFile = walk.Type() != com::ProjectType::Workbook;
            out.push_back({i, FromQString(files.Text(row).trimmed()), walk.CodeObject(i),
                           hasFile ? walk.Code(i).fileName : com::Text()});
        }
    } catch (const com::Error &) {
        // No project opened yet, or one that could not be read: nothing to search.
    }
    return out;
}

void CodeBrowse::Remember(Session &s) const {
    s.search = searchWindow_ ? std::optional<SearchMemo>(searchWindow_->Options()) : searchOptions_;
}

void CodeBrowse::Recall(const Session &s) {
    searchOptions_ = s.search;
    if (searchWindow_ && s.search) searchWindow_->SetOptions(*s.search);
}

void CodeBrowse::ProjectChanging() {
    if (searchWindow_) searchWindow_->Cancel();
    if (gotoBox_) gotoBox_->Forget();
}

void CodeBrowse::TextShown(int firstLine) {
    view_.SetFirstLine(firstLine);
    findBar_->Refresh();
}

void CodeBrowse::FindInText() {
    findBar_->Open();
}
void CodeBrowse::FindNext() {
    findBar_->Next();
}
void CodeBrowse::FindPrevious() {
    findBar_->Previous();
}

void CodeBrowse::FindInProject() {
    if (!searchWindow_) {
        // Docked below the panes (or floating), so it never covers the line it jumps to.
        QMainWindow &window = host_.Owner();
        searchDock_ = new QDockWidget(QStringLiteral("プロジェクト内を検索"), &window);
        searchDock_->setObjectName(QStringLiteral("dockProjectSearch"));
        searchDock_->setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);
        searchDock_->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                                 QDockWidget::DockWidgetFloatable);
        searchWindow_ = new ProjectSearchWindow(searchDock_, host_.AnalysisLock(),
                                                [this] { return Modules(); });
        searchWindow_->setWindowFlags(Qt::Widget);
        if (searchOptions_) searchWindow_->SetOptions(*searchOptions_);
        searchDock_->setWidget(searchWindow_);
        window.addDockWidget(Qt::BottomDockWidgetArea, searchDock_);
        // Made after the window appeared: its words are put in the interface's language now.
        TranslateWidgets(searchDock_);
        // A third of the window at first: the panes keep the most of it.
        window.resizeDocks({searchDock_}, {window.height() / 3}, Qt::Vertical);
        connect(searchDock_, &QDockWidget::visibilityChanged, this, [this](bool visible) {
            if (!visible && !searchDock_->isVisible()) searchWindow_->Cancel();
        });
        connect(searchWindow_, &ProjectSearchWindow::hitChosen, this, &CodeBrowse::JumpTo);
    }
    searchDock_->show();
    searchDock_->raise();
    searchWindow_->Open(view_.textCursor().selectedText());
}

void CodeBrowse::GotoProcedure() {
    if (!gotoBox_) {
        gotoBox_ = new GotoBox(&host_.Owner(), host_.AnalysisLock(), [this] { return Modules(); });
        connect(gotoBox_, &GotoBox::procedureChosen, this,
                [this](int position, int index) { JumpTo(position, index, 0, 0, 0); });
    }
    gotoBox_->Open();
}

void CodeBrowse::FilterProcedures() {
    procFilter_->Open();
}

void CodeBrowse::JumpTo(int position, int procIndex, int line, int column, int length) {
    if (!host_.SelectCode(position, 0)) return;
    if (procFilter_->isVisible()) procFilter_->Close();
    host_.SelectCode(position, procIndex);
    if (line > 0) view_.ShowFileLine(line, column, length);
    host_.Owner().activateWindow();
    view_.setFocus(Qt::OtherFocusReason);
}

} // namespace qm::viewer
