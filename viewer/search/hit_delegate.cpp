/*
 * Paints a list line as alternating plain and marked pieces, so that hits can have their own
 * background or underline. A line without marks goes to the base class. Otherwise the style draws
 * the item without its text, and the pieces are laid over it from left to right.
 */
#include "viewer/search/hit_delegate.h"

#include <QPainter>

#include "viewer/code_view/code_view.h"

namespace qm::viewer {

void HitDelegate::paint(QPainter *p, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const {
    const QVariantList marks = index.data(marksRole_).toList();
    if (marks.isEmpty()) {
        QStyledItemDelegate::paint(p, option, index);
        return;
    }
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QString text = o.text;
    // With the text left in, the style would draw it once more under the pieces.
    o.text.clear();
    o.widget->style()->drawControl(QStyle::CE_ItemViewItem, &o, p, o.widget);
    const int prefix = index.data(prefixRole_).toInt();
    const QRect r = o.rect.adjusted(4, 0, -4, 0);
    const QFontMetrics fm(o.font);
    const QColor normal = o.palette.color(
        o.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text);
    p->save();
    p->setClipRect(r);
    p->setFont(o.font);
    int x = r.left(), at = 0;
    const bool selected = o.state & QStyle::State_Selected;
    QFont underlined = o.font;
    underlined.setUnderline(true);
    auto piece = [&](const QString &t, bool hit) {
        const int w = fm.horizontalAdvance(t);
        // On the selected line the hits are underlined: the whole line has the highlight.
        p->setFont(hit && selected ? underlined : o.font);
        if (hit && !selected)
            p->fillRect(QRect(x, r.top() + 1, w, r.height() - 2), FindMarkColour(o.palette));
        p->setPen(normal);
        // Past the right edge the width stays at 0 instead of turning negative.
        p->drawText(QRect(x, r.top(), std::max(0, r.right() - x), r.height()),
                    Qt::AlignVCenter | Qt::TextSingleLine, t);
        x += w;
    };
    for (int k = 0; k + 1 < marks.size(); k += 2) {
        // With a prefix of 7, the pair 3, 4 marks characters 10 to 13 of the shown text.
        const int s = prefix + marks[k].toInt(), n = marks[k + 1].toInt();
        // A hit that begins inside the one just drawn is passed over, so no character is painted
        // twice.
        if (s < at) continue;
        piece(text.mid(at, s - at), false);
        piece(text.mid(s, n), true);
        at = s + n;
    }
    piece(text.mid(at), false);
    p->restore();
}

} // namespace qm::viewer
