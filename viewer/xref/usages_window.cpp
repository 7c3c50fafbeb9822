/*
 * Lists references as a two-level tree, with a bold heading per run of rows from one module and a
 * line per reference below it. Show rebuilds the tree and, beside it, a vector of places; headings
 * and lines both store an index into that vector. Choose turns the index of an activated item back
 * into a place and emits it. Tree and vector are therefore cleared and refilled together.
 */
#include "viewer/xref/usages_window.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "viewer/qt_text.h"
#include "viewer/search/hit_delegate.h"
#include "viewer/ui_translation.h"

namespace qm::viewer {
namespace {

// These take Qt::UserRole up to +2. Headings also keep their module's position at +10, clear of
// all three.
enum Role { kPlace = Qt::UserRole, kMarks, kPrefix };

// More references than this are counted but not listed, as the project search does.
constexpr size_t kMostShown = 20000;

} // namespace

UsagesWindow::UsagesWindow(QWidget *parent)
    : QWidget(parent), status_(new QLabel(this)), results_(new QTreeWidget(this)) {
    setObjectName(QStringLiteral("frmUsages"));
    results_->setObjectName(QStringLiteral("usageResults"));
    results_->setHeaderHidden(true);
    results_->setUniformRowHeights(true);
    results_->setItemDelegate(new HitDelegate(results_, kMarks, kPrefix));
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(4, 4, 4, 4);
    all->addWidget(status_);
    all->addWidget(results_, 1);
    connect(results_, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem *item) { Choose(item); });
}

void UsagesWindow::Clear() {
    results_->clear();
    places_.clear();
    status_->clear();
}

void UsagesWindow::Show(const QString &what, const std::vector<client::UsageRow> &rows) {
    Clear();
    QFont bold = results_->font();
    bold.setBold(true);
    QTreeWidgetItem *module = nullptr;
    int inModule = 0;
    // The count is known only once a module's last line is in, so this runs when the next module
    // starts and again after the loop. Three lines turn "Main" into "Main  (3)".
    auto closeModule = [&] {
        if (module) module->setText(0, module->text(0) + QStringLiteral("  (%1)").arg(inModule));
    };
    results_->setUpdatesEnabled(false);
    // With 25000 rows, 20000 are listed and the status gives both numbers. The headings count
    // listed lines only.
    const size_t shown = std::min(rows.size(), kMostShown);
    for (size_t k = 0; k < shown; ++k) {
        const client::UsageRow &r = rows[k];
        // Only neighbouring rows are compared, so a module's rows must come together or it gets a
        // second heading.
        if (!module || module->data(0, Qt::UserRole + 10).toInt() != r.place.position) {
            closeModule();
            module = new QTreeWidgetItem(results_, {ToQString(r.module)});
            module->setData(0, Qt::UserRole + 10, r.place.position);
            // Taken before the row's place is added, this is the index of the module's first
            // reference, so activating the heading goes there.
            module->setData(0, kPlace, static_cast<int>(places_.size()));
            module->setFont(0, bold);
            module->setExpanded(true);
            inModule = 0;
        }
        ++inModule;
        places_.push_back(r.place);
        // "procedure  line: text", the name marked in the text; a tab shows as a blank.
        const QString prefix =
            QStringLiteral("%1  %2: ").arg(ToQString(r.procedure)).arg(r.place.line, 5);
        QString text = ToQString(r.text);
        // One character replaces one, so the mark's offset into the text still holds.
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        auto *line = new QTreeWidgetItem(module, {prefix + text});
        line->setData(0, kPlace, static_cast<int>(places_.size() - 1));
        line->setData(
            0, kMarks,
            QVariantList{static_cast<int>(r.markStart), static_cast<int>(r.place.length)});
        line->setData(0, kPrefix, static_cast<int>(prefix.size()));
    }
    closeModule();
    results_->setUpdatesEnabled(true);
    status_->setText(rows.size() > shown
                         ? TrText(u"'%1' の参照: %2 件、最初の %3 件を表示",
                                  {what, QString::number(rows.size()), QString::number(shown)})
                         : TrText(u"'%1' の参照: %2 件", {what, QString::number(rows.size())}));
    if (QTreeWidgetItem *first = results_->topLevelItem(0))
        results_->setCurrentItem(first->childCount() > 0 ? first->child(0) : first);
}

void UsagesWindow::Choose(QTreeWidgetItem *item) {
    if (!item) return;
    const int k = item->data(0, kPlace).toInt();
    if (k >= 0 && k < static_cast<int>(places_.size()))
        emit placeChosen(places_[static_cast<size_t>(k)]);
}

} // namespace qm::viewer
