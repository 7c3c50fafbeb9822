#pragma once
// Find usages: every reference to a name in the project, grouped by module, each
// line with its procedure, line number and text, the name marked; Enter or a
// double click goes there.

#include <QWidget>
#include <vector>

#include "client/xref/project_xref.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm::viewer {

class UsagesWindow : public QWidget {
    Q_OBJECT
public:
    explicit UsagesWindow(QWidget *parent);

    // The references to `what` (its label), in project order.
    void Show(const QString &what, const std::vector<client::UsageRow> &rows);
    void Clear();

    QTreeWidget *Results() const { return results_; }
    QLabel *Status() const { return status_; }

signals:
    void placeChosen(const client::XrefPlace &place);

private:
    void Choose(QTreeWidgetItem *item);

    QLabel *status_;
    QTreeWidget *results_;
    std::vector<client::XrefPlace> places_;
};

} // namespace qm::viewer
