/*
 * Shows the unreached procedures in a sortable table and passes the user's choices on as signals.
 * Show takes over the rows and fills the table from them, and each table line carries its index
 * into that stored vector. Activating a line looks the place up through this index, while Text
 * builds the export from the same vector. The window writes no file itself; the export button only
 * emits a request.
 */
#include "viewer/xref/unused_window.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "client/xref/symbol_words.h"
#include "viewer/qt_text.h"
#include "viewer/ui_translation.h"

namespace qm::viewer {

UnusedWindow::UnusedWindow(QWidget *parent)
    : QWidget(parent), status_(new QLabel(this)), list_(new QTreeWidget(this)),
      export_(new QPushButton(TrText(u"テキストに書き出す..."), this)),
      all_(new QPushButton(TrText(u"すべての VBA モジュールで調べ直す"), this)) {
    setObjectName(QStringLiteral("frmUnused"));
    list_->setObjectName(QStringLiteral("unusedList"));
    list_->setHeaderLabels({TrText(u"モジュール"), TrText(u"プロシージャ"), TrText(u"理由")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    // In the project's order until a header is clicked.
    list_->header()->setSortIndicator(-1, Qt::AscendingOrder);
    list_->setSortingEnabled(true);
    list_->header()->setSectionResizeMode(QHeaderView::Interactive);
    export_->setObjectName(QStringLiteral("cmdUnusedExport"));
    all_->setObjectName(QStringLiteral("cmdUnusedAllComponents"));
    all_->hide();
    status_->setWordWrap(true);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(status_, 1);
    bottom->addWidget(all_);
    bottom->addWidget(export_);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(4, 4, 4, 4);
    all->addWidget(list_, 1);
    all->addLayout(bottom);
    connect(list_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        // The index comes from the item, not from its position on screen, so it still finds the
        // right row after a sort by header. No item gives -1, which the range check rejects.
        const int k = item ? item->data(0, Qt::UserRole).toInt() : -1;
        if (k >= 0 && k < static_cast<int>(rows_.size()))
            emit placeChosen(rows_[static_cast<size_t>(k)].place);
    });
    connect(export_, &QPushButton::clicked, this, &UnusedWindow::exportRequested);
    connect(all_, &QPushButton::clicked, this, &UnusedWindow::allComponentsRequested);
}

void UnusedWindow::Show(std::vector<client::UnusedRow> rows, const QString &note, bool offerAll) {
    all_->setVisible(offerAll);
    // With sorting on, lines could move as they are inserted. It stays off until the table is
    // full.
    list_->setSortingEnabled(false);
    list_->clear();
    rows_ = std::move(rows);
    for (size_t k = 0; k < rows_.size(); ++k) {
        const client::UnusedRow &r = rows_[k];
        auto *item = new QTreeWidgetItem(list_, {ToQString(r.module), ToQString(r.name),
                                                 TrText(client::UsageRuleCaption(r.rule))});
        item->setData(0, Qt::UserRole, static_cast<int>(k));
    }
    // Drops a sort chosen for the previous rows. With section -1, turning sorting on again leaves
    // the lines in the order they were given.
    list_->header()->setSortIndicator(-1, Qt::AscendingOrder);
    list_->setSortingEnabled(true);
    for (int c = 0; c < 3; ++c)
        list_->resizeColumnToContents(c);
    QString status = TrText(u"未使用のプロシージャ: %1 個", {QString::number(rows_.size())});
    if (!note.isEmpty()) status += QStringLiteral("  ") + note;
    status_->setText(status);
    export_->setEnabled(!rows_.empty());
    // A current line lets Enter work at once, without a click first.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
}

// Follows the order of the stored rows, whatever header the table is sorted by. No rows give an
// empty text.
QString UnusedWindow::Text() const {
    QString out;
    for (const client::UnusedRow &r : rows_)
        out += ToQString(r.module) + QLatin1Char('.') + ToQString(r.name) + QLatin1Char('\t') +
               TrText(client::UsageRuleCaption(r.rule)) + QStringLiteral("\r\n");
    return out;
}

} // namespace qm::viewer
