/*
 * Prints a text in two passes: the first wraps the lines at the page's width and records the
 * pieces, the second draws those pieces page by page. The first pass has to finish before anything
 * is drawn, because each header shows the total number of pages. Both passes use the same font,
 * device and wrap options, so that the drawn lines match the measured ones.
 */
#include "viewer/main_window/print_job.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QTextLayout>
#include <vector>

#include "viewer/ui_translation.h"

namespace qm::viewer {
namespace {

// One printed line: a piece of a source line, from `start`, `length` characters.
struct Piece {
    int line, start, length;
};

} // namespace

int PaintPages(QPrinter &printer, const PrintPages &pages) {
    QPainter p;
    // A printer that starts gives at least 1 page below, so 0 stands for failure alone.
    if (!p.begin(&printer)) return 0;
    QString text = pages.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // One final line end is dropped, so that "a\r\nb\r\n" prints two lines and not a third, empty
    // one.
    if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    const QStringList lines = text.split(QLatin1Char('\n'));

    // The font at its point size on the printer's resolution.
    QFont font(pages.font, p.device());
    QFont headerFont(font);
    headerFont.setBold(true);
    const QFontMetricsF fm(font, p.device());
    const QFontMetricsF hm(headerFont, p.device());
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    const QRectF area(0, 0, page.width(), page.height());
    const qreal headerHeight = hm.lineSpacing() * 1.8;
    const qreal lineHeight = fm.lineSpacing();
    // At least 1, as this is a divisor below. With a height of 1000, a header of 90 and lines of
    // 40, 910 / 40 gives 22 whole lines.
    const int perPage = std::max(1, static_cast<int>((area.height() - headerHeight) / lineHeight));

    // Wrapped at the page's width, tabs kept as the pane shows them.
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(fm.horizontalAdvance(QLatin1Char(' ')) * 4);
    std::vector<Piece> pieces;
    for (int i = 0; i < lines.size(); ++i) {
        QTextLayout layout(lines[i], font, p.device());
        layout.setTextOption(option);
        layout.beginLayout();
        bool any = false;
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(area.width());
            pieces.push_back({i, l.textStart(), l.textLength()});
            any = true;
        }
        layout.endLayout();
        // A source line for which the layout gave no line still takes up one printed line.
        if (!any) pieces.push_back({i, 0, 0});
    }
    // Rounds up: 45 pieces at 22 a page give (45 + 21) / 22 = 3 pages. The lower bound keeps one
    // page.
    const int count = std::max(1, static_cast<int>((pieces.size() + perPage - 1) / perPage));

    const QString title = pages.module.isEmpty()
                              ? pages.project
                              : QStringLiteral("%1 - %2").arg(pages.project, pages.module);
    for (int n = 0; n < count; ++n) {
        if (n > 0) printer.newPage();
        p.setFont(headerFont);
        const QString number =
            TrText(u"%1 / %2 ページ", {QString::number(n + 1), QString::number(count)});
        const qreal numberWidth = hm.horizontalAdvance(number);
        p.drawText(
            QRectF(0, 0, area.width() - numberWidth - hm.averageCharWidth() * 2, hm.lineSpacing()),
            Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
            hm.elidedText(title, Qt::ElideMiddle,
                          area.width() - numberWidth - hm.averageCharWidth() * 2));
        p.drawText(QRectF(0, 0, area.width(), hm.lineSpacing()),
                   Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, number);
        const qreal rule = hm.lineSpacing() * 1.3;
        p.drawLine(QPointF(0, rule), QPointF(area.width(), rule));
        p.setFont(font);
        qreal y = headerHeight;
        const size_t first = static_cast<size_t>(n) * static_cast<size_t>(perPage);
        for (size_t k = first; k < pieces.size() && k < first + static_cast<size_t>(perPage); ++k) {
            const Piece &piece = pieces[k];
            const QString shown = lines[piece.line].mid(piece.start, piece.length);
            QTextLayout layout(shown, font, p.device());
            layout.setTextOption(option);
            layout.beginLayout();
            // Only this first line of the layout is drawn, so the extra width guards against a
            // rounding difference wrapping the piece again and losing its end.
            QTextLine l = layout.createLine();
            if (l.isValid()) l.setLineWidth(area.width() * 2); // one line: it was cut to fit
            layout.endLayout();
            layout.draw(&p, QPointF(0, y));
            y += lineHeight;
        }
    }
    p.end();
    return count;
}

} // namespace qm::viewer
