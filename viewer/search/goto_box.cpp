/*
 * Runs a dialog that ranks procedure names against typed text, using a list read once on a worker
 * thread and kept until Forget. Open starts the worker, whose result comes back as a queued call
 * on the dialog's thread; Fill then shows the matches and Choose emits the selected one. The
 * worker touches neither the widgets nor the entries, so those need no lock. A generation number
 * ties a result to the opening that asked for it, and Stop must join the worker before the dialog
 * goes away.
 */
#include "viewer/search/goto_box.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QVBoxLayout>

#include "client/search/goto_rank.h"
#include "viewer/qt_text.h"
#include "viewer/ui_translation.h"

namespace qm::viewer {
namespace {

constexpr size_t kMostListed = 200;

} // namespace

GotoBox::GotoBox(QWidget *parent, std::shared_mutex &analysing,
                 std::function<std::vector<client::SearchModule>()> modules)
    : QDialog(parent), analysing_(analysing), modules_(std::move(modules)),
      field_(new QLineEdit(this)), list_(new QListWidget(this)), status_(new QLabel(this)) {
    setObjectName(QStringLiteral("frmGotoProcedure"));
    setWindowTitle(QStringLiteral("プロシージャへ移動"));
    resize(520, 360);
    field_->setObjectName(QStringLiteral("gotoText"));
    field_->setPlaceholderText(QStringLiteral("プロシージャ名"));
    list_->setObjectName(QStringLiteral("gotoList"));
    // With equal heights promised, the view need not measure each row.
    list_->setUniformItemSizes(true);
    auto *all = new QVBoxLayout(this);
    all->addWidget(field_);
    all->addWidget(list_, 1);
    all->addWidget(status_);
    // The keyboard focus stays in the field, so eventFilter has to pass the list's keys on.
    field_->installEventFilter(this);
    connect(field_, &QLineEdit::textChanged, this, [this] { Fill(); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { Choose(); });
    connect(list_, &QListWidget::itemActivated, this, [this] { Choose(); });
}

// The worker uses members of this object, and destroying a joinable std::thread would end the
// program. A result still queued is dropped by Qt together with its receiver.
GotoBox::~GotoBox() {
    Stop();
}

// The flag asks the listing to end early; the join blocks the caller until it has returned.
void GotoBox::Stop() {
    if (cancel_) cancel_->store(true);
    if (worker_.joinable()) worker_.join();
    loading_ = false;
}

void GotoBox::Forget() {
    Stop();
    // The worker may have queued its result before it was joined. The new number makes that late
    // call return without bringing the old project's entries back.
    ++generation_;
    ready_ = false;
    entries_.clear();
    names_.clear();
    list_->clear();
}

void GotoBox::Open() {
    show();
    raise();
    activateWindow();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
    // A second opening during loading starts no second thread. Fill leaves the loading text in
    // place until the entries arrive.
    if (ready_ || loading_) {
        Fill();
        return;
    }
    loading_ = true;
    status_->setText(TrText(u"プロシージャを読み込んでいます..."));
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    auto cancel = cancel_;
    const int generation = ++generation_;
    // The modules are fetched here, on the dialog's thread, and the worker gets its own list of
    // them.
    std::vector<client::SearchModule> modules =
        modules_ ? modules_() : std::vector<client::SearchModule>();
    // Assigning to a std::thread that is still joinable would end the program.
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this, cancel, generation, modules = std::move(modules)] {
        std::vector<client::ProcedureEntry> entries =
            client::ListProcedures(modules, *cancel, analysing_);
        QMetaObject::invokeMethod(
            this,
            [this, generation, entries = std::move(entries)]() mutable {
                // If Open took number 1 and Forget then raised it to 2, the result carrying 1 is
                // dropped here.
                if (generation != generation_) return;
                // Queuing this call was the worker's last step, so the join is short.
                if (worker_.joinable()) worker_.join();
                loading_ = false;
                ready_ = true;
                entries_ = std::move(entries);
                names_.clear();
                for (const client::ProcedureEntry &e : entries_)
                    names_.push_back(e.name);
                Fill();
            },
            Qt::QueuedConnection);
    });
}

void GotoBox::Fill() {
    list_->clear();
    if (!ready_) return;
    const QString typed = field_->text().trimmed();
    const com::Text query(reinterpret_cast<const char16_t *>(typed.utf16()),
                          static_cast<size_t>(typed.size()));
    size_t matched = 0;
    // The numbers returned are places in names_, which must therefore keep the order of entries_.
    for (size_t k : client::RankByName(query, names_, kMostListed, &matched)) {
        const client::ProcedureEntry &e = entries_[k];
        auto *item = new QListWidgetItem(
            QStringLiteral("%1 · %2 (%3)")
                .arg(ToQString(e.module), ToQString(e.name), ToQString(e.kind.Keyword())),
            list_);
        // The item carries its own target, so Choose does not depend on entries_.
        item->setData(Qt::UserRole, e.position);
        item->setData(Qt::UserRole + 1, e.index);
    }
    // Enter right after typing takes the best match.
    if (list_->count() > 0) list_->setCurrentRow(0);
    // How many match of all, with thousands grouped; the list holds the best of them.
    const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    const QString count = grouped.toString(static_cast<qulonglong>(matched));
    const QString all = grouped.toString(static_cast<qulonglong>(entries_.size()));
    QString status = TrText(u"%2 件中 %1 件が一致", {count, all});
    // With 950 matches the list stops at 200 rows, and the status says so.
    if (static_cast<size_t>(list_->count()) < matched)
        status = TrText(u"%1 (最初の %2 件を表示)", {status, QString::number(list_->count())});
    status_->setText(entries_.empty() ? QStringLiteral("プロシージャがありません。") : status);
}

void GotoBox::Choose() {
    QListWidgetItem *item = list_->currentItem();
    // Enter on an empty list does nothing and leaves the box open.
    if (!item) return;
    const int position = item->data(Qt::UserRole).toInt();
    const int index = item->data(Qt::UserRole + 1).toInt();
    // The values are read before this point because a receiver of the signal may call Forget,
    // which deletes the item.
    hide();
    emit procedureChosen(position, index);
}

bool GotoBox::eventFilter(QObject *watched, QEvent *event) {
    // Up and down in the field move through the list, as in editors' symbol boxes.
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Down || key == Qt::Key_Up || key == Qt::Key_PageDown ||
            key == Qt::Key_PageUp) {
            // The list handles the key itself, and returning true keeps the field from acting on
            // it too.
            QApplication::sendEvent(list_, event);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qm::viewer
