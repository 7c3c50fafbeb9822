/*
 * Hides the rows of a list that do not contain the typed text, without removing them, so row
 * numbers do not change. Apply runs on each edit and whenever the model is reset or gains rows,
 * and Place puts the field over the strip it asks the list to keep free at the top. The list is
 * the field's parent and is also watched for resizing.
 */
#include "viewer/search/list_filter.h"

#include <QEvent>
#include <QKeyEvent>

#include "viewer/main_window/qt_list_box.h"

namespace qm::viewer {

ListFilter::ListFilter(QmListBox *list) : QLineEdit(list), list_(list) {
    setObjectName(QStringLiteral("procFilter"));
    setPlaceholderText(QStringLiteral("名前で絞り込み (Esc で解除)"));
    setClearButtonEnabled(true);
    hide();
    connect(this, &QLineEdit::textChanged, this, [this] { Apply(); });
    QAbstractItemModel *m = list_->model();
    connect(m, &QAbstractItemModel::modelReset, this, [this] { Apply(); });
    connect(m, &QAbstractItemModel::rowsInserted, this, [this] { Apply(); });
    list_->installEventFilter(this);
}

void ListFilter::Open() {
    if (!isVisible()) {
        show();
        // Resizes are ignored while the field is hidden, so its place is worked out anew.
        Place();
    }
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}

void ListFilter::Close() {
    // Emptying the text runs Apply through textChanged, which shows every row again.
    clear();
    hide();
    list_->SetTopRoom(0);
    list_->setFocus(Qt::OtherFocusReason);
}

void ListFilter::Apply() {
    const QString t = text();
    for (int row = 0; row < list_->count(); ++row)
        list_->setRowHidden(row,
                            !t.isEmpty() && !list_->Text(row).contains(t, Qt::CaseInsensitive));
}

int ListFilter::ShownLines() const {
    int n = 0;
    for (int row = 0; row < list_->count(); ++row)
        n += list_->isRowHidden(row) ? 0 : 1;
    return n;
}

void ListFilter::Place() {
    const int h = sizeHint().height();
    list_->SetTopRoom(h);
    const QRect r = list_->contentsRect();
    setGeometry(r.left(), r.top(), r.width(), h);
}

bool ListFilter::eventFilter(QObject *watched, QEvent *event) {
    if (watched == list_ && event->type() == QEvent::Resize && isVisible()) Place();
    return QLineEdit::eventFilter(watched, event);
}

void ListFilter::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        Close();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Down) {
        // With no row shown the selection stays as it was, but the focus still moves to the list.
        for (int row = 0; row < list_->count(); ++row)
            if (!list_->isRowHidden(row)) {
                list_->SetListIndex(row);
                break;
            }
        list_->setFocus(Qt::OtherFocusReason);
        return;
    }
    QLineEdit::keyPressEvent(e);
}

} // namespace qm::viewer
