/*
 * Runs a project-wide search on a worker thread and shows its hits in a tree while it goes on. A
 * start first ends the previous run, then builds a matcher, takes the modules and launches the
 * worker, which touches no widget itself: it posts modules, progress and the final tally to the
 * window's thread. Each posted call carries the number of its run and does nothing once a newer
 * run has begun. Stopping, closing and destruction all pass through the same step, which raises
 * the run's flag and joins the worker.
 */
#include "viewer/search/search_window.h"

#include <malloc.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

#include "viewer/code_view/code_view.h"
#include "viewer/qt_text.h"
#include "viewer/search/hit_delegate.h"
#include "viewer/search/hit_model.h"
#include "viewer/search/regex_matcher.h"
#include "viewer/ui_translation.h"

namespace qm::viewer {
namespace {

// More lines than this are counted but not listed: the list stays quick.
constexpr size_t kMostShown = 20000;

} // namespace

// The mutex is kept by reference and handed to each search, so it must outlive the window. The
// function `modules` is only stored here and is called at each start, which lets a search see the
// project as it is then.
ProjectSearchWindow::ProjectSearchWindow(QWidget *parent, std::shared_mutex &analysing,
                                         std::function<std::vector<client::SearchModule>()> modules)
    : QDialog(parent), analysing_(analysing), modules_(std::move(modules)),
      field_(new QLineEdit(this)), regex_(new QCheckBox(QStringLiteral("正規表現"), this)),
      matchCase_(new QCheckBox(QStringLiteral("大/小文字を区別"), this)),
      wholeWord_(new QCheckBox(QStringLiteral("単語単位"), this)), scope_(new QComboBox(this)),
      search_(new QPushButton(QStringLiteral("検索"), this)),
      stop_(new QPushButton(QStringLiteral("中止"), this)), progress_(new QProgressBar(this)),
      status_(new QLabel(this)), results_(new QTreeView(this)), hits_(new HitModel(this)) {
    setObjectName(QStringLiteral("frmProjectSearch"));
    setWindowTitle(QStringLiteral("プロジェクト内を検索"));
    setModal(false);
    resize(720, 480);
    field_->setObjectName(QStringLiteral("searchText"));
    field_->setPlaceholderText(QStringLiteral("検索する文字列"));
    field_->setClearButtonEnabled(true);
    // The order matters: Start() turns index 1 into code only, index 2 into comments only, and
    // anything else into both.
    scope_->addItems({QStringLiteral("コードとコメント"), QStringLiteral("コードのみ"),
                      QStringLiteral("コメントのみ")});
    search_->setDefault(true);
    stop_->setEnabled(false);
    progress_->setTextVisible(true);
    // A range of 0 to 0 would make Qt draw a moving busy bar; 0 to 1 at value 0 draws an empty
    // one.
    progress_->setRange(0, 1);
    progress_->setValue(0);
    results_->setObjectName(QStringLiteral("searchResults"));
    results_->setHeaderHidden(true);
    results_->setUniformRowHeights(true);
    results_->setModel(hits_);
    results_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    results_->setItemDelegate(new HitDelegate(results_, HitModel::kMarks, HitModel::kPrefix));

    auto *top = new QHBoxLayout;
    top->addWidget(field_, 1);
    top->addWidget(search_);
    top->addWidget(stop_);
    auto *options = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{regex_, matchCase_, wholeWord_, scope_})
        options->addWidget(w);
    options->addStretch(1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(progress_);
    auto *all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(options);
    all->addWidget(results_, 1);
    all->addLayout(bottom);

    // Closing a dock sends the close event to the dock and not to the widget inside it, so
    // eventFilter() has to watch for it there.
    if (auto *dock = qobject_cast<QDockWidget *>(parent)) dock->installEventFilter(this);
    connect(search_, &QPushButton::clicked, this, [this] { Start(); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { Start(); });
    connect(stop_, &QPushButton::clicked, this, [this] { Cancel(); });
    connect(results_, &QTreeView::activated, this,
            [this](const QModelIndex &index) { Choose(index); });
}

// The worker uses `this`, and destroying a std::thread that is still joinable ends the program, so
// the run is stopped and joined before the members go.
ProjectSearchWindow::~ProjectSearchWindow() {
    Cancel();
}

SearchMemo ProjectSearchWindow::Options() const {
    return {.regex = regex_->isChecked(),
            .matchCase = matchCase_->isChecked(),
            .wholeWord = wholeWord_->isChecked(),
            .scope = scope_->currentIndex()};
}

void ProjectSearchWindow::SetOptions(const SearchMemo &m) {
    regex_->setChecked(m.regex);
    matchCase_->setChecked(m.matchCase);
    wholeWord_->setChecked(m.wholeWord);
    // A remembered scope outside the list is brought to its nearest end: with three entries, 7
    // becomes 2 and -1 becomes 0.
    scope_->setCurrentIndex(std::clamp(m.scope, 0, scope_->count() - 1));
}

void ProjectSearchWindow::Open(const QString &text) {
    // Qt's text cursors give a selection's line breaks as paragraph separators. A selection over
    // several lines therefore leaves the field's earlier text in place, as does an empty one.
    if (!text.isEmpty() && !text.contains(QChar::ParagraphSeparator)) field_->setText(text);
    show();
    raise();
    activateWindow();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
}

void ProjectSearchWindow::Join() {
    if (worker_.joinable()) worker_.join();
}

// Blocks the window's thread until the worker returns. That cannot deadlock on the worker's
// reports, since they are queued and wait for no answer. The check of `finished_` keeps a second
// call, or one after a completed search, from putting the "stopped" words before the status again.
void ProjectSearchWindow::Cancel() {
    if (cancel_) cancel_->store(true);
    Join();
    if (!finished_) {
        finished_ = true;
        search_->setEnabled(true);
        stop_->setEnabled(false);
        status_->setText(TrText(u"中止しました。%1", {status_->text()}));
    }
}

void ProjectSearchWindow::Start() {
    // Has to come first: assigning a new thread to `worker_` while the old one is joinable would
    // end the program.
    Cancel();
    hits_->Clear();
    shownLines_ = 0;
    const QString pattern = field_->text();
    if (pattern.isEmpty()) {
        status_->setText(QString());
        return;
    }
    client::SearchOptions options;
    options.pattern = FromQString(pattern);
    options.regex = regex_->isChecked();
    options.matchCase = matchCase_->isChecked();
    options.wholeWord = wholeWord_->isChecked();
    options.scope = scope_->currentIndex() == 1   ? client::SearchScope::Code
                    : scope_->currentIndex() == 2 ? client::SearchScope::Comments
                                                  : client::SearchScope::Both;
    std::shared_ptr<client::LineMatcher> matcher;
    if (options.regex) {
        // An invalid expression is caught here, before any thread starts, so the buttons still
        // stand as Cancel() left them and only the status changes.
        auto re = std::make_shared<RegexMatcher>(pattern, options.matchCase);
        if (!re->IsValid()) {
            status_->setText(TrText(u"正規表現が正しくありません: %1", {re->Error()}));
            return;
        }
        matcher = re;
    } else {
        matcher = std::make_shared<client::PlainMatcher>(options.pattern, options.matchCase);
    }
    // Called on the window's thread; the worker gets the resulting list moved into it and never
    // calls `modules_` itself.
    std::vector<client::SearchModule> modules =
        modules_ ? modules_() : std::vector<client::SearchModule>();
    const int total = static_cast<int>(modules.size());
    // With no modules the maximum is still 1, which avoids the busy bar of a 0 to 0 range.
    progress_->setRange(0, std::max(total, 1));
    progress_->setValue(0);
    status_->setText(TrText(u"検索しています..."));
    search_->setEnabled(false);
    stop_->setEnabled(true);
    finished_ = false;
    // The worker's calls hold this number by value. If run 4 left calls in the queue and run 5 has
    // started, they compare 4 with 5 and do nothing.
    const int generation = ++generation_;
    // Each run has a flag of its own, shared with its worker, so a flag raised for an old run
    // cannot stop the new one.
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    auto cancel = cancel_;
    // Results cross to the window's thread as queued calls; a window gone or a
    // newer search drops them.
    worker_ =
        std::thread([this, generation, cancel, matcher, options, modules = std::move(modules)] {
            client::SearchReport report;
            report.linesWanted = kMostShown; // more are counted, not shown
            report.module = [&](client::ModuleHits &&m) {
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, m = std::move(m)]() mutable {
                        if (generation == generation_) AddModule(std::move(m));
                    },
                    Qt::QueuedConnection);
            };
            // In units of work, which move through a module line by line.
            report.progress = [&](size_t done, size_t total) {
                QMetaObject::invokeMethod(
                    this,
                    [this, generation, done, total] {
                        if (generation != generation_) return;
                        // The maximum set at the start counted modules; the first report replaces
                        // it with the total in units of work.
                        progress_->setMaximum(static_cast<int>(total));
                        progress_->setValue(static_cast<int>(done));
                    },
                    Qt::QueuedConnection);
            };
            // The callbacks in `report` capture this thread's locals by reference, which holds
            // because the call returns only when the search is over.
            const client::SearchRun run =
                SearchProject(modules, *matcher, options, report, *cancel, analysing_);
            // Posted after the search has returned, so Qt delivers it behind the hits and progress
            // already queued, and Done() sees the full list.
            QMetaObject::invokeMethod(
                this,
                [this, generation, run] {
                    if (generation == generation_) Done(run);
                },
                Qt::QueuedConnection);
        });
}

void ProjectSearchWindow::AddModule(client::ModuleHits &&m) {
    QFont bold = results_->font();
    bold.setBold(true);
    hits_->SetBold(bold);
    // `shownLines_` runs on from module to module, so the limit applies to the whole search and
    // not to each module.
    hits_->AddModule(m, kMostShown, shownLines_);
    const QModelIndex module = hits_->index(hits_->rowCount() - 1, 0);
    results_->expandRecursively(module);
    // Only the first module to arrive becomes current; later ones leave the user's place in the
    // list alone.
    if (!results_->currentIndex().isValid()) results_->setCurrentIndex(module);
}

void ProjectSearchWindow::Done(const client::SearchRun &run) {
    // Posting this call was the worker's last act, so the wait is short. Without the join the
    // finished thread would stay joinable.
    Join();
    // The hits of every module went through the search's threads, each allocating in
    // an arena of its own; what they freed goes back to the system now, not when the
    // allocator next gets round to it.
    ::malloc_trim(0);
    finished_ = true;
    search_->setEnabled(true);
    stop_->setEnabled(false);
    progress_->setValue(progress_->maximum());
    const QString lines = QString::number(run.lines);
    // The modules with hits; those that could not be read are counted apart.
    const QString modules = QString::number(hits_->rowCount() - static_cast<int>(run.unread));
    // With 25000 lines found and 20000 listed, the text gives the total and says that the first
    // 20000 are shown. Each later addition wraps the text so far, so unread modules, skipped lines
    // and a stop can all appear in one status.
    QString text = run.lines > shownLines_ ? TrText(u"%1 件 (%2 モジュール)、最初の %3 件を表示",
                                                    {lines, modules, QString::number(shownLines_)})
                                           : TrText(u"%1 件 (%2 モジュール)", {lines, modules});
    if (run.unread > 0)
        text = TrText(u"%1、%2 モジュールは読めませんでした", {text, QString::number(run.unread)});
    if (run.skipped > 0)
        text = TrText(u"%1、%2 行は式に時間がかかりすぎるため飛ばしました",
                      {text, QString::number(run.skipped)});
    if (run.cancelled) text = TrText(u"中止しました。%1", {text});
    status_->setText(text);
    emit finished();
}

void ProjectSearchWindow::Choose(const QModelIndex &index) {
    if (!index.isValid()) return;
    const int position = index.data(HitModel::kPosition).toInt();
    const int proc = index.data(HitModel::kProcIndex).toInt();
    // A row without a procedure index reads as 0 here, so choosing it does nothing.
    if (proc <= 0) return;
    // A procedure's row takes its first line.
    QModelIndex line = index;
    // Only a line's row carries kLine; a row without it that has children is replaced by its first
    // child.
    if (!line.data(HitModel::kLine).isValid() && hits_->rowCount(line) > 0)
        line = hits_->index(0, 0, line);
    const int fileLine = line.data(HitModel::kLine).toInt();
    const QVariantList marks = line.data(HitModel::kMarks).toList();
    // The marks lie flat as start, length, start, length. From 4, 3, 12, 3 the first pair is
    // taken: column 4, length 3. With no marks both are 0.
    const int column = marks.size() >= 2 ? marks[0].toInt() : 0;
    const int length = marks.size() >= 2 ? marks[1].toInt() : 0;
    emit hitChosen(position, proc, fileLine, column, length);
}

void ProjectSearchWindow::reject() {
    // Docked, Esc and closing put the dock away, the search stopped.
    if (auto *dock = qobject_cast<QDockWidget *>(parentWidget())) {
        Cancel();
        // The close event this sends reaches eventFilter(), which releases the results.
        dock->close();
        return;
    }
    QDialog::reject();
}

void ProjectSearchWindow::closeEvent(QCloseEvent *e) {
    Release();
    QDialog::closeEvent(e);
}

// The order counts: Cancel() may write a "stopped" status, which is then blanked along with the
// list.
void ProjectSearchWindow::Release() {
    // The words searched for and the options stay for the next search.
    Cancel();
    hits_->Clear();
    shownLines_ = 0;
    status_->setText(QString());
    progress_->setValue(0);
    ::malloc_trim(0);
}

bool ProjectSearchWindow::eventFilter(QObject *watched, QEvent *e) {
    // Docked, the dock's close is the window's (moving or floating it is not).
    if (watched == parentWidget() && e->type() == QEvent::Close) Release();
    // The event is passed on rather than swallowed, so the dock still closes.
    return QDialog::eventFilter(watched, e);
}

void ProjectSearchWindow::keyPressEvent(QKeyEvent *e) {
    // While a search runs, Esc only stops it; the next Esc reaches QDialog and closes the window.
    if (e->key() == Qt::Key_Escape && Running()) {
        Cancel();
        return;
    }
    // Left to QDialog, Return would press the default button and start the search again instead of
    // opening the row.
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && results_->hasFocus()) {
        Choose(results_->currentIndex());
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace qm::viewer
