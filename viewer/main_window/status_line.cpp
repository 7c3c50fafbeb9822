/*
 * Fills the window's status bar with the shown code's file, its procedure, the code page and the
 * project's counts. ChoiceChanged rebuilds all but the counts from the host's state, while
 * ProjectOpened starts a worker thread that counts procedures. The worker leaves the labels alone
 * and posts its result to the window's thread. Stop has to run before the project goes or another
 * count starts.
 */
#include "viewer/main_window/status_line.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <mutex>

#include "client/project.h"
#include "platform/system/codepage.h"
#include "viewer/main_window/list_marks.h"
#include "viewer/qt_text.h"
#include "viewer/services/component_setting.h"
#include "viewer/ui_translation.h"

namespace qm::viewer {
namespace {

constexpr char16_t kFlag[] = u"StatusBar";

// With stretch 0 a part gets a sunken frame and no share of the spare width; the bar owns the
// label.
QLabel *Part(QStatusBar *bar, const char *name, int stretch) {
    auto *label = new QLabel(bar);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    label->setContentsMargins(6, 0, 6, 0);
    if (stretch == 0) label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    bar->addWidget(label, stretch);
    return label;
}

} // namespace

StatusLine::StatusLine(WindowHost &host) : host_(host), bar_(host.Owner().statusBar()) {
    bar_->setObjectName(QStringLiteral("staMain"));
    bar_->setSizeGripEnabled(true);
    file_ = Part(bar_, "staFile", 1);
    // A long path gives way first: the other parts keep their words.
    file_->setMinimumWidth(40);
    file_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    file_->installEventFilter(this);
    procedure_ = Part(bar_, "staProcedure", 0);
    codePage_ = Part(bar_, "staCodePage", 0);
    counts_ = Part(bar_, "staCounts", 0);
    const bool on = LoadViewFlag(kFlag, true);
    host_.CommandAction(Cmd::StatusBar)->setChecked(on);
    bar_->setVisible(on);
    // Gives the code page its words and hides the empty procedure part before any project is
    // opened.
    ChoiceChanged();
}

bool StatusLine::eventFilter(QObject *watched, QEvent *event) {
    if (watched == file_ && event->type() == QEvent::Resize) ElideFile();
    return WindowFeature::eventFilter(watched, event);
}

void StatusLine::ElideFile() {
    // A long path loses its middle, so the folder's start and the file's name stay.
    const int room = file_->contentsRect().width();
    file_->setText(room > 0 ? file_->fontMetrics().elidedText(fullFile_, Qt::ElideMiddle, room)
                            : fullFile_);
}

// The worker uses this object, and destroying a std::thread that is still joinable ends the
// program.
StatusLine::~StatusLine() {
    Stop();
}

void StatusLine::Run(const CommandRow &) {
    // The check mark has already moved with the click: it says the new state.
    const bool on = host_.CommandAction(Cmd::StatusBar)->isChecked();
    bar_->setVisible(on);
    SaveViewFlag(kFlag, on);
}

// The worker looks at the flag between modules, so the join waits for the module in hand. The
// caller must not hold the analysis lock exclusively, or a worker waiting to share it would never
// end. Raising the generation drops a result already queued: one posted under 3 finds 4 and
// returns.
void StatusLine::Stop() {
    if (cancel_) cancel_->store(true);
    if (worker_.joinable()) worker_.join();
    ++generation_;
    counted_ = true;
}

void StatusLine::ProjectChanging() {
    // The counting reaches the project's codes: it ends before the project goes.
    Stop();
    counts_->clear();
    ChoiceChanged();
}

void StatusLine::ProjectOpened(const com::Text &) {
    Stop();
    const client::CodeWalk walk = host_.State().walk;
    if (walk.Type() == com::ProjectType::None) return ChoiceChanged();
    int32_t modules = 0;
    try {
        modules = walk.CodesCount();
    } catch (const com::Error &) {
        return ChoiceChanged();
    }
    // The module count is known at once; the procedures follow when the worker is done.
    ShowCounts(modules, 0, 0, false);
    ChoiceChanged();
    // A new flag for each count, as Stop leaves the old one set; the worker holds its own share of
    // it.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    counted_ = false;
    const int generation = generation_;
    std::shared_mutex &analysing = host_.AnalysisLock();
    worker_ = std::thread([this, walk, modules, generation, cancel = cancel_, &analysing] {
        int64_t procedures = 0;
        int32_t unread = 0;
        for (int32_t i = 1; i <= modules && !cancel->load(); ++i) {
            try {
                // Taken anew for each module, so work that needs the lock exclusively can get in
                // between two modules.
                std::shared_lock hold(analysing);
                const client::CodeRecords read = walk.Records(i, client::RecordParts::All);
                for (const client::ProcRecord &r : read.procedures)
                    if (!r.kind.IsGeneral()) ++procedures;
                // A module read with an error still adds the procedures it gave. One that throws
                // adds none, and the count goes on with the next.
                if (read.error) ++unread;
            } catch (const std::exception &) {
                ++unread;
            }
        }
        // A cancelled count is only partial, so it is not posted.
        if (cancel->load()) return;
        QMetaObject::invokeMethod(
            this,
            [this, generation, modules, procedures, unread] {
                if (generation != generation_) return;
                counted_ = true;
                ShowCounts(modules, procedures, unread, true);
            },
            Qt::QueuedConnection);
    });
}

// Each step puts the text so far into the next as %1: 12 modules, then 340 procedures, then 2
// unread modules if there are any.
void StatusLine::ShowCounts(int32_t modules, int64_t procedures, int32_t unread, bool done) {
    QString text = TrText(u"%1 モジュール", {QString::number(modules)});
    if (!done)
        text = TrText(u"%1、プロシージャを数えています...", {text});
    else
        text = TrText(u"%1、%2 プロシージャ", {text, QString::number(procedures)});
    if (done && unread > 0)
        text = TrText(u"%1、%2 モジュールは読めませんでした", {text, QString::number(unread)});
    counts_->setText(text);
}

void StatusLine::ChoiceChanged() {
    const WindowState s = host_.State();
    // An Office project's modules are read in the project's own code page; a VB
    // project's files in the chosen one.
    const int32_t projectCodePage =
        s.opened && s.walk.Type() == com::ProjectType::Workbook ? s.opened->Facts().codePage : 0;
    codePage_->setText(
        TrText(u"文字コード %1",
               {QString::number(projectCodePage > 0 ? projectCodePage : sys::AnsiCodePage())}));
    // Emptied before the early return below, so nothing of the previous choice stays when no code
    // is shown.
    file_->clear();
    fullFile_.clear();
    file_->setToolTip({});
    procedure_->clear();
    procedure_->hide(); // an empty part shows no empty frame
    if (s.walk.Type() == com::ProjectType::None || s.shownCode <= 0) return;
    try {
        const client::CodeInfo code = s.walk.Code(s.shownCode);
        // A workbook's module has no file of its own: its sheet, in the workbook.
        const QString where = s.walk.Type() == com::ProjectType::Workbook
                                  ? ToQString(code.name)
                                  : ToQString(code.fileName);
        // Set before ElideFile, which reads it, and kept whole for later resizes.
        fullFile_ = where;
        ElideFile();
        file_->setToolTip(where);
    } catch (const com::Error &) {
        // A code the engine cannot describe: nothing to say of it.
    }
    if (const client::ProcRecord *r = s.shownProcedure) {
        const QString kind =
            r->kind.IsGeneral() ? QStringLiteral("(General)") : ToQString(ProcKindText(r->kind));
        if (r->line > 0 && r->lines > 0)
            procedure_->setText(
                TrText(u"%1  %2 行目～%3 行目",
                       {kind, QString::number(r->line), QString::number(r->line + r->lines - 1)}));
        else
            procedure_->setText(kind);
        procedure_->show();
    }
}

} // namespace qm::viewer
