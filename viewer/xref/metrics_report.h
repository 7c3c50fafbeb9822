#pragma once
// The project's figures, a row per procedure (lines, code, comment and blank lines,
// complexity, nesting, callers, callees), sortable by any column; Enter goes to the
// procedure, and the table can be written out as CSV.

#include <QWidget>
#include <vector>

#include "client/xref/project_xref.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace qm::viewer {

class MetricsReport : public QWidget {
    Q_OBJECT
public:
    explicit MetricsReport(QWidget *parent);

    void Show(const client::ProjectXref &xref);
    // What the CSV export writes: UTF-8, CR LF.
    std::string Csv() const { return csv_; }

    QTreeWidget *Table() const { return table_; }
    QLabel *Summary() const { return summary_; }
    QPushButton *ExportButton() const { return export_; }

signals:
    void placeChosen(const client::XrefPlace &place);
    void exportRequested();

private:
    QLabel *summary_;
    QTreeWidget *table_;
    QPushButton *export_;
    std::vector<client::XrefPlace> places_;
    std::string csv_;
};

} // namespace qm::viewer
