/*
 * Lists the procedures of all the projects in a sortable table with a line of totals below, and
 * builds the CSV text in the same pass. Show fills the table, csv_ and places_ anew on each call.
 * An item keeps its index into places_, which activating it turns into a place to go to. The
 * export button only sends a signal, and sorting the table leaves the CSV in the project's order.
 */
#include "viewer/xref/metrics_report.h"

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

MetricsReport::MetricsReport(QWidget *parent)
    : QWidget(parent), summary_(new QLabel(this)), table_(new QTreeWidget(this)),
      export_(new QPushButton(TrText(u"CSV に書き出す..."), this)) {
    setObjectName(QStringLiteral("frmMetrics"));
    table_->setObjectName(QStringLiteral("metricsTable"));
    table_->setRootIsDecorated(false);
    table_->setUniformRowHeights(true);
    table_->setSortingEnabled(true);
    export_->setObjectName(QStringLiteral("cmdMetricsExport"));
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(summary_, 1);
    bottom->addWidget(export_);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(4, 4, 4, 4);
    all->addWidget(table_, 1);
    all->addLayout(bottom);
    connect(table_, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *item) {
        // The stored index is used rather than the item's position, which changes with sorting.
        const int k = item ? item->data(0, Qt::UserRole).toInt() : -1;
        if (k >= 0 && k < static_cast<int>(places_.size()))
            emit placeChosen(places_[static_cast<size_t>(k)]);
    });
    connect(export_, &QPushButton::clicked, this, &MetricsReport::exportRequested);
}

void MetricsReport::Show(const client::ProjectXref &xref) {
    // Off while the table is filled, or items would be sorted in one by one as their cells are
    // still being set.
    table_->setSortingEnabled(false);
    table_->clear();
    places_.clear();
    const bool group = xref.IsGroup();
    QStringList headers;
    if (group) headers << TrText(u"プロジェクト");
    headers << TrText(u"モジュール") << TrText(u"プロシージャ") << TrText(u"種類") << TrText(u"行")
            << TrText(u"行数") << TrText(u"コード") << TrText(u"コメント") << TrText(u"空行")
            << TrText(u"複雑度") << TrText(u"ネスト") << TrText(u"呼び出し元")
            << TrText(u"呼び出し先");
    table_->setHeaderLabels(headers);
    csv_ = "\xEF\xBB\xBF" + client::MetricsCsvHeader(group, "\r\n"); // a mark, for Excel
    uint32_t procedures = 0, lines = 0, complexity = 0, worst = 0;
    for (uint32_t p = 0; p < xref.ProjectCount(); ++p) {
        const std::vector<client::MetricsRow> &rows = xref.Metrics(p);
        client::AppendMetricsCsv(csv_, rows, group ? xref.ProjectTitle(p) : com::Text(), "\r\n");
        for (const client::MetricsRow &r : rows) {
            auto *item = new QTreeWidgetItem(table_);
            // Counts the cells along, as the project column exists only for a group: the figures
            // start at column 3 without it and at 4 with it.
            int c = 0;
            if (group) item->setText(c++, ToQString(xref.ProjectTitle(p)));
            item->setText(c++, ToQString(r.module));
            item->setText(c++, ToQString(r.name));
            // A row without a symbol leaves its kind blank.
            item->setText(c++, r.symbol ? ToQString(r.symbol->procKind.Keyword()) : QString());
            for (const uint32_t f : client::MetricsFigures(r)) {
                // Stored as a number, not as text, so that sorting puts 9 before 10; as text, "10"
                // would come first.
                item->setData(c, Qt::DisplayRole, static_cast<int>(f));
                item->setTextAlignment(c++, Qt::AlignRight | Qt::AlignVCenter);
            }
            // The index the place pushed next will have; it sits in column 0 whether or not that
            // is the project's.
            item->setData(0, Qt::UserRole, static_cast<int>(places_.size()));
            places_.push_back(xref.DeclarationOf(client::XrefSymbol{p, r.procedure}));
            ++procedures;
            lines += r.lines.total;
            complexity += r.shape.complexity;
            // Complexities of 3, 7 and 2 give a total of 12 and a worst of 7 in the summary.
            worst = std::max(worst, r.shape.complexity);
        }
    }
    // In the project's order until a header is clicked.
    table_->header()->setSortIndicator(-1, Qt::AscendingOrder);
    // Turned on only after the indicator is cleared, because this call sorts at once by the
    // section the indicator names.
    table_->setSortingEnabled(true);
    for (int c = 0; c < table_->columnCount(); ++c)
        table_->resizeColumnToContents(c);
    summary_->setText(TrText(u"プロシージャ %1 個、%2 行、複雑度の合計 %3 (最大 %4)",
                             {QString::number(procedures), QString::number(lines),
                              QString::number(complexity), QString::number(worst)}));
    // Without a procedure the CSV would hold nothing but its header.
    export_->setEnabled(procedures > 0);
}

} // namespace qm::viewer
