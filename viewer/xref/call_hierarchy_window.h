#pragma once
// The call hierarchy of a procedure: two trees, "called by" and "calls", each
// opened level by level (a row's own callers or callees are read when it is
// expanded, so a recursion is no end); a row goes to its place: a caller to its
// call, a procedure called to its head.

#include <QWidget>
#include <functional>
#include <vector>

#include "client/xref/project_xref.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

namespace qm::viewer {

class CallHierarchyWindow : public QWidget {
    Q_OBJECT
public:
    struct Source {
        // The rows of a procedure: who calls it (`callers`), or what it calls.
        std::function<std::vector<client::CallRow>(const client::XrefSymbol &, bool callers)> rows;
        std::function<client::XrefPlace(const client::XrefSymbol &)> declaration;
        // What an empty first level says (why nothing calls it: an event...).
        std::function<QString(const client::XrefSymbol &, bool callers)> none;
    };
    CallHierarchyWindow(QWidget *parent, Source source);

    void Show(const client::XrefSymbol &procedure, const QString &label);
    void Clear();

    QTreeWidget *CalledBy() const { return callers_; }
    QTreeWidget *Calls() const { return callees_; }
    QLabel *Title() const { return title_; }

signals:
    void placeChosen(const client::XrefPlace &place);

private:
    QTreeWidgetItem *AddRow(QTreeWidgetItem *parent, const client::CallRow &row, bool callers);
    void Expand(QTreeWidgetItem *item, bool callers);
    void Choose(QTreeWidgetItem *item);

    Source source_;
    QLabel *title_;
    QTreeWidget *callers_, *callees_;
    std::vector<client::CallRow> rows_; // by the items' index
    client::XrefSymbol root_;
};

} // namespace qm::viewer
