#pragma once
// The procedures nothing reaches, each with the rule that made it a candidate
// (nothing names it, or only itself); Enter goes to its head, and the list can be
// written out as text.

#include <QWidget>
#include <vector>

#include "client/xref/project_xref.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm::viewer {

class UnusedWindow : public QWidget {
    Q_OBJECT
public:
    explicit UnusedWindow(QWidget *parent);

    // `note` says what was left out; `offerAll` shows the button that reads every
    // component of a workbook again.
    void Show(std::vector<client::UnusedRow> rows, const QString &note, bool offerAll = false);
    // The list as text: a line per procedure, "Module.Procedure<TAB>rule", CR LF.
    QString Text() const;

    QTreeWidget *List() const { return list_; }
    QLabel *Status() const { return status_; }
    QPushButton *ExportButton() const { return export_; }
    QPushButton *AllComponentsButton() const { return all_; }

signals:
    void placeChosen(const client::XrefPlace &place);
    void exportRequested();
    void allComponentsRequested();

private:
    QLabel *status_;
    QTreeWidget *list_;
    QPushButton *export_, *all_;
    std::vector<client::UnusedRow> rows_;
};

} // namespace qm::viewer
