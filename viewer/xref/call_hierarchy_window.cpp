/*
 * Fills two trees with the callers and the callees of one procedure, asking source_ for a level
 * only when its item is first opened. Each item carries an index into rows_, a store both trees
 * share, and Expand and Choose turn that index back into a procedure or a place. Show empties
 * everything, puts the procedure at the top of each tree and expands it, which reaches Expand
 * through the itemExpanded signal. The indexes hold because rows_ only grows until Clear empties
 * it together with the trees.
 */
#include "viewer/xref/call_hierarchy_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "viewer/qt_text.h"
#include "viewer/ui_translation.h"

namespace qm::viewer {
namespace {

// kRow is an index into rows_, or -1 for the top item and -2 for a note; kFilled tells that the
// item's level was already read.
enum Role { kRow = Qt::UserRole, kFilled };

QTreeWidget *NewTree(QWidget *parent, const char *name, const QString &header) {
    auto *t = new QTreeWidget(parent);
    t->setObjectName(QLatin1String(name));
    t->setHeaderLabel(header);
    t->setUniformRowHeights(true);
    return t;
}

} // namespace

CallHierarchyWindow::CallHierarchyWindow(QWidget *parent, Source source)
    : QWidget(parent), source_(std::move(source)), title_(new QLabel(this)),
      callers_(NewTree(this, "callHierarchyCalledBy", TrText(u"呼び出し元"))),
      callees_(NewTree(this, "callHierarchyCalls", TrText(u"呼び出し先"))) {
    setObjectName(QStringLiteral("frmCallHierarchy"));
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(callers_);
    split->addWidget(callees_);
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(4, 4, 4, 4);
    all->addWidget(title_);
    all->addWidget(split, 1);
    for (QTreeWidget *t : {callers_, callees_}) {
        // Expand needs the direction handed to it, so each tree's connection keeps its own copy;
        // Choose finds it from the item's tree.
        const bool callers = t == callers_;
        connect(t, &QTreeWidget::itemExpanded, this,
                [this, callers](QTreeWidgetItem *item) { Expand(item, callers); });
        connect(t, &QTreeWidget::itemActivated, this,
                [this](QTreeWidgetItem *item) { Choose(item); });
    }
}

void CallHierarchyWindow::Clear() {
    callers_->clear();
    callees_->clear();
    rows_.clear();
    title_->clear();
}

QTreeWidgetItem *CallHierarchyWindow::AddRow(QTreeWidgetItem *parent, const client::CallRow &row,
                                             bool callers) {
    QString text = ToQString(row.label);
    if (callers)
        text += QStringLiteral("  ") +
                (row.calls > 1 ? TrText(u"(%1 行ほか %2 か所)", {QString::number(row.call.line),
                                                                 QString::number(row.calls)})
                               : TrText(u"(%1 行)", {QString::number(row.call.line)}));
    else if (row.calls > 1)
        text += QStringLiteral("  ") + TrText(u"(%1 か所)", {QString::number(row.calls)});
    auto *item = new QTreeWidgetItem(parent, {text});
    // Taken before the push, so it is the position the row is about to get: with 5 rows stored,
    // this one becomes number 5.
    item->setData(0, kRow, static_cast<int>(rows_.size()));
    rows_.push_back(row);
    // Whether it has a level below is known when it opens: the arrow shows until then.
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    return item;
}

void CallHierarchyWindow::Show(const client::XrefSymbol &procedure, const QString &label) {
    Clear();
    // Set before the top items are expanded below, since Expand reads it for the index -1.
    root_ = procedure;
    title_->setText(TrText(u"%1 の呼び出し階層", {label}));
    for (QTreeWidget *t : {callers_, callees_}) {
        auto *top = new QTreeWidgetItem(t, {label});
        QFont bold = t->font();
        bold.setBold(true);
        top->setFont(0, bold);
        // Must come before setExpanded: Expand would read an unset index as 0 and look for a first
        // row.
        top->setData(0, kRow, -1);
        top->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        top->setExpanded(true); // its first level at once
        t->setCurrentItem(top);
    }
}

void CallHierarchyWindow::Expand(QTreeWidgetItem *item, bool callers) {
    if (item->data(0, kFilled).toBool()) return;
    // Marked even if nothing comes back, so closing and opening the item neither asks again nor
    // adds the rows twice.
    item->setData(0, kFilled, true);
    const int k = item->data(0, kRow).toInt();
    // A copy, not a reference: AddRow grows rows_, which may move its elements.
    const client::XrefSymbol of = k < 0 ? root_ : rows_[static_cast<size_t>(k)].procedure;
    const std::vector<client::CallRow> rows = source_.rows(of, callers);
    for (const client::CallRow &r : rows)
        AddRow(item, r, callers);
    if (!rows.empty()) return;
    if (k < 0 && source_.none) {
        // The first level says why it is empty, greyed, going nowhere.
        auto *note = new QTreeWidgetItem(item, {source_.none(of, callers)});
        note->setData(0, kRow, -2);
        note->setFlags(Qt::ItemIsEnabled);
        note->setForeground(
            0, item->treeWidget()->palette().brush(QPalette::Disabled, QPalette::Text));
        return;
    }
    // An empty level without a note takes back the arrow that was shown on trust.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicator);
}

void CallHierarchyWindow::Choose(QTreeWidgetItem *item) {
    if (!item) return;
    const int k = item->data(0, kRow).toInt();
    const bool callers = item->treeWidget() == callers_;
    if (k == -2) return; // a note
    if (k < 0) {
        emit placeChosen(source_.declaration(root_));
        return;
    }
    const client::CallRow &row = rows_[static_cast<size_t>(k)];
    emit placeChosen(callers ? row.call : source_.declaration(row.procedure));
}

} // namespace qm::viewer
