/*
 * Shows text in a plain text pane with a strip of line numbers at its left and coloured
 * backgrounds behind found places. The strip keeps no numbers of its own: it asks the view for its
 * width and hands its paint events back. A change of size, font, line count, first line or top
 * band ends in UpdateGutter, which reserves the margin and lays the strip into it. Found places
 * are stored whole in marks_, while only those in sight become extra selections, rebuilt as the
 * pane scrolls, resizes or changes font.
 */
#include "viewer/code_view/code_view.h"

#include <QPainter>
#include <QTextBlock>
#include <algorithm>

#include "viewer/code_view/vb_highlighter.h"

namespace qm::viewer {
namespace {

// Child of the view it points back to, so Qt destroys it with the view and the plain pointer needs
// no ownership.
class Gutter : public QWidget {
public:
    explicit Gutter(CodeView *view) : QWidget(view), view_(view) {
        setObjectName(QStringLiteral("codeGutter"));
    }
    QSize sizeHint() const override { return {view_->GutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent *e) override { view_->PaintGutter(e); }

private:
    CodeView *view_;
};

} // namespace

CodeView::CodeView(QWidget *parent) : QPlainTextEdit(parent), gutter_(new Gutter(this)) {
    gutter_->hide();
    // Always there for the faces of other scripts; its colours only with colouring on.
    highlighter_ = new VbHighlighter(document(), palette());
    // The highlighter starts with its colours on, while the pane starts plain until SetColouring
    // asks for them.
    highlighter_->SetColours(false);
    highlighter_->SetBaseFont(font());
    // A new text: the places found in the old one mean nothing in it.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        marks_.clear();
        current_ = -1;
    });
    // One more line can mean one more digit, which widens both the strip and the margin.
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateGutter(); });
    connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &r, int dy) {
        // Scrolled: other lines, other marks in sight.
        if (dy != 0 && !marks_.empty()) ShowMarksInSight();
        // With the numbers off the strip is hidden. Otherwise a scroll shifts its pixels by the
        // same amount as the text, and other updates repaint only the rows touched.
        if (!numbers_) return;
        if (dy)
            gutter_->scroll(0, dy);
        else
            gutter_->update(0, r.y(), gutter_->width(), r.height());
    });
}

void CodeView::SetFirstLine(int line) {
    firstLine_ = line > 0 ? line : 1;
    UpdateGutter();
}

QColor FindMarkColour(const QPalette &palette) {
    const bool dark = palette.color(QPalette::Base).lightness() < 128;
    return dark ? QColor(0x80, 0x70, 0x20) : QColor(0xff, 0xe8, 0x80);
}

void CodeView::ShowLineNumbers(bool on) {
    numbers_ = on;
    gutter_->setVisible(on);
    UpdateGutter();
}

void CodeView::SetColouring(bool on) {
    highlighter_->SetColours(on);
}

bool CodeView::Colouring() const {
    return highlighter_->Colours();
}

int CodeView::GutterWidth() const {
    // A width of 0 also makes UpdateGutter give the left margin back to the text.
    if (!numbers_) return 0;
    const int last = firstLine_ + std::max(1, blockCount()) - 1;
    const int digits = std::max(3, static_cast<int>(QString::number(last).size()));
    return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
}

void CodeView::SetTopBand(int height) {
    height = std::max(0, height);
    // Stops a loop: the margins set below resize the viewport, on which an open FindBar places
    // itself and calls this again with the same height. For that topBand_ must be stored before
    // UpdateGutter runs.
    if (height == topBand_) return;
    topBand_ = height;
    UpdateGutter();
    // The cursor's line (a hit's) stays in sight in the smaller area.
    ensureCursorVisible();
}

void CodeView::UpdateGutter() {
    const int w = GutterWidth();
    setViewportMargins(w, topBand_, 0, 0);
    const QRect cr = contentsRect();
    // The strip starts below the band, level with the viewport; PaintGutter relies on this to use
    // the text's vertical positions unchanged.
    gutter_->setGeometry(QRect(cr.left(), cr.top() + topBand_, w, cr.height() - topBand_));
    gutter_->update();
}

void CodeView::resizeEvent(QResizeEvent *e) {
    QPlainTextEdit::resizeEvent(e);
    UpdateGutter();
    // A taller pane brings lines into sight whose marks were not laid yet.
    if (!marks_.empty()) ShowMarksInSight();
}

void CodeView::changeEvent(QEvent *e) {
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::PaletteChange) highlighter_->SetPalette(palette());
    // The new font alters digit width and line height, so both the margin and the range of lines
    // in sight must be worked out again.
    if (e->type() == QEvent::FontChange) {
        highlighter_->SetBaseFont(font());
        UpdateGutter();
        if (!marks_.empty()) ShowMarksInSight();
    }
}

// Walks the blocks down from the first visible one, adding up their heights, so each number sits
// at the top of its line. Blocks above the dirty area are not drawn but still move `top` on.
void CodeView::PaintGutter(QPaintEvent *event) {
    QPainter p(gutter_);
    const QPalette &pal = palette();
    p.fillRect(event->rect(), pal.color(QPalette::Window));
    p.setPen(pal.color(QPalette::PlaceholderText));
    p.setFont(font());
    QTextBlock block = firstVisibleBlock();
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    const int h = fontMetrics().height();
    while (block.isValid() && top <= event->rect().bottom()) {
        const int bottom = top + qRound(blockBoundingRect(block).height());
        // The empty line after the text's last line end is no line of the file.
        const bool pastEnd = block.length() <= 1 && !block.next().isValid();
        if (block.isVisible() && bottom >= event->rect().top() && !pastEnd)
            p.drawText(0, top, gutter_->width() - 4, h, Qt::AlignRight,
                       QString::number(firstLine_ + block.blockNumber()));
        block = block.next();
        top = bottom;
    }
}

void CodeView::SetMarks(const std::vector<Mark> &marks, int current) {
    marks_ = marks;
    // An index outside the list becomes -1, so no mark is shown as current.
    current_ = current >= 0 && current < static_cast<int>(marks_.size()) ? current : -1;
    // The cursor goes to the hit's start without selecting it; the mark supplies the stronger
    // colours. FindBar searches from the cursor, so a pattern typed further stays on this hit
    // while it still matches. Any scrolling happens before the marks in sight are worked out
    // below.
    if (current_ >= 0) {
        QTextCursor c(document());
        c.setPosition(marks_[static_cast<size_t>(current_)].position);
        setTextCursor(c);
        ensureCursorVisible();
    }
    ShowMarksInSight();
}

void CodeView::ShowMarksInSight() {
    if (marks_.empty()) {
        if (!extraSelections().isEmpty()) setExtraSelections({});
        return;
    }
    // From the first line in sight to the last: the marks are in document order.
    QTextBlock block = firstVisibleBlock();
    const int from = block.position();
    int to = from;
    const int height = viewport()->height();
    for (qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
         block.isValid() && top <= height; block = block.next()) {
        to = block.position() + block.length();
        top += blockBoundingRect(block).height();
    }
    // The binary search needs the marks' ends in ascending order. It skips marks ending before the
    // first visible line: with `from` at 500, one ending at 499 is passed over and one ending at
    // 500 is kept.
    auto first = std::lower_bound(marks_.begin(), marks_.end(), from,
                                  [](const Mark &m, int at) { return m.position + m.length < at; });
    QList<QTextEdit::ExtraSelection> list;
    const QPalette &pal = palette();
    const QColor all = FindMarkColour(pal);
    for (auto m = first; m != marks_.end() && m->position <= to; ++m) {
        QTextEdit::ExtraSelection s;
        s.cursor = QTextCursor(document());
        s.cursor.setPosition(m->position);
        s.cursor.setPosition(m->position + m->length, QTextCursor::KeepAnchor);
        if (m - marks_.begin() == current_) {
            s.format.setBackground(pal.color(QPalette::Highlight));
            s.format.setForeground(pal.color(QPalette::HighlightedText));
        } else {
            // Only the background is set, so the text keeps its syntax colours.
            s.format.setBackground(all);
        }
        list.push_back(s);
    }
    setExtraSelections(list);
}

void CodeView::ShowFileLine(int line, int column, int length) {
    const QTextBlock block = document()->findBlockByNumber(line - firstLine_);
    if (!block.isValid()) return;
    const int at = block.position() + std::clamp(column, 0, std::max(0, block.length() - 1));
    // Centred, as editors show a jump's target.
    QTextCursor c(document());
    c.setPosition(at);
    setTextCursor(c);
    centerCursor();
    // Replaces all earlier marks with this one, cut at the line's end: in a line of 20 characters,
    // column 15 with length 10 marks 5.
    SetMarks({{at, std::min(length, block.position() + block.length() - 1 - at)}}, 0);
}

QFont CodeFont(double points) {
    QFont f(QStringLiteral("ＭＳ ゴシック"));
    // Tried in this order; the style hint and fixed pitch below steer the choice if none is
    // installed.
    f.setFamilies({QStringLiteral("ＭＳ ゴシック"), QStringLiteral("IPAGothic"),
                   QStringLiteral("IPAゴシック"), QStringLiteral("Noto Sans Mono CJK JP"),
                   QStringLiteral("TakaoGothic"), QStringLiteral("VL Gothic"),
                   QStringLiteral("Monospace")});
    f.setStyleHint(QFont::Monospace);
    f.setFixedPitch(true);
    f.setPointSizeF(points);
    return f;
}

} // namespace qm::viewer
