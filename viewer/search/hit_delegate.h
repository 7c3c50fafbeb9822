#pragma once
// Paints a found line with its hits on the find colour, as the text pane marks them:
// the item's `marksRole` holds start, length pairs counted from `prefixRole`'s
// number of characters (the line number before the text). The project search and
// the usage list draw their lines with it.

#include <QStyledItemDelegate>

namespace qm::viewer {

class HitDelegate : public QStyledItemDelegate {
public:
    HitDelegate(QObject *parent, int marksRole, int prefixRole)
        : QStyledItemDelegate(parent), marksRole_(marksRole), prefixRole_(prefixRole) {}
    void paint(QPainter *p, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    int marksRole_, prefixRole_;
};

} // namespace qm::viewer
