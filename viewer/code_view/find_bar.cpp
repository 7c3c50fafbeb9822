#include "viewer/code_view/find_bar.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QToolButton>

#include "client/search/text_search.h"

namespace qm::viewer {

FindBar::FindBar(CodeView *view)
    : QWidget(view), view_(view), field_(new QLineEdit(this)),
      matchCase_(new QCheckBox(QStringLiteral("大/小文字を区別"), this)),
      wholeWord_(new QCheckBox(QStringLiteral("単語単位"), this)), count_(new QLabel(this)) {
    setObjectName(QStringLiteral("findBar"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    field_->setObjectName(QStringLiteral("findText"));
    field_->setPlaceholderText(QStringLiteral("検索"));
    field_->setClearButtonEnabled(true);
    field_->setMinimumWidth(80);
    count_->setObjectName(QStringLiteral("findCount"));
    count_->setMinimumWidth(48);
    auto *previous = new QToolButton(this);
    previous->setText(QStringLiteral("▲"));
    previous->setToolTip(QStringLiteral("前を検索 (Shift+F3)"));
    auto *next = new QToolButton(this);
    next->setText(QStringLiteral("▼"));
    next->setToolTip(QStringLiteral("次を検索 (F3)"));
    auto *close = new QToolButton(this);
    close_ = close;
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("閉じる (Esc)"));
    auto *rows = new QVBoxLayout(this);
    rows->setContentsMargins(4, 2, 4, 2);
    rows->setSpacing(2);
    top_ = new QHBoxLayout;
    options_ = new QHBoxLayout;
    for (QHBoxLayout *row : {top_, options_}) {
        row->setSpacing(4);
        rows->addLayout(row);
    }
    // The widgets all begin in the first row; Place moves the count and the boxes when the width
    // calls for it.
    for (QWidget *w : std::initializer_list<QWidget *>{field_, count_, previous, next, matchCase_,
                                                       wholeWord_, close})
        top_->addWidget(w);
    options_->addStretch();
    connect(field_, &QLineEdit::textChanged, this, [this] { Search(); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { Next(); });
    connect(matchCase_, &QCheckBox::toggled, this, [this] { Search(); });
    connect(wholeWord_, &QCheckBox::toggled, this, [this] { Search(); });
    connect(previous, &QToolButton::clicked, this, [this] { Previous(); });
    connect(next, &QToolButton::clicked, this, [this] { Next(); });
    connect(close, &QToolButton::clicked, this, [this] { Close(); });
    // Lets Escape close the bar while the focus is in the text.
    view_->installEventFilter(this);
    // The text area's new size, once the pane has placed it: the pane's own new
    // size, or a scroll bar that came or went.
    view_->viewport()->installEventFilter(this);
    hide();
}

void FindBar::Open() {
    const QString selected = view_->textCursor().selectedText();
    // A selection over several lines holds paragraph separators and could not match, as Search
    // takes one line at a time; the earlier pattern then stays.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        field_->setText(selected);
    Show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
    // Needed even after setText: an unchanged text sends no textChanged, and Close has emptied the
    // hits.
    Search();
}

void FindBar::Show() {
    // Resizes are ignored while the bar is hidden, so its place may be out of date.
    Place();
    show();
    raise();
}

void FindBar::Close() {
    // Must come before the band is given back: that resizes the viewport, and the event filter
    // would call Place on a visible bar and reserve the band again.
    hide();
    view_->SetTopBand(0);
    hits_.clear();
    current_ = -1;
    view_->SetMarks({}, -1);
    view_->setFocus(Qt::OtherFocusReason);
}

void FindBar::Refresh() {
    if (isVisible()) Search();
}

void FindBar::Next() {
    if (!isVisible()) Show();
    if (hits_.empty()) return;
    // Wraps at the end: from index 4 of 5 hits to 0.
    current_ = (current_ + 1) % HitCount();
    view_->SetMarks(hits_, current_);
    count_->setText(CountText());
}

void FindBar::Previous() {
    if (!isVisible()) Show();
    if (hits_.empty()) return;
    // The count is added first so that the remainder is not negative: from index 0 of 5 hits, (0 +
    // 5 - 1) % 5 is 4.
    current_ = (current_ + HitCount() - 1) % HitCount();
    view_->SetMarks(hits_, current_);
    count_->setText(CountText());
}

QString FindBar::CountText() const {
    if (field_->text().isEmpty()) return {};
    // The index counts from 0 and the display from 1, so index 2 of 12 hits reads "3 / 12".
    return QStringLiteral("%1 / %2").arg(hits_.empty() ? 0 : current_ + 1).arg(hits_.size());
}

void FindBar::Search() {
    hits_.clear();
    const QString pattern = field_->text();
    client::SearchOptions options;
    options.pattern = com::Text(reinterpret_cast<const char16_t *>(pattern.utf16()),
                                static_cast<size_t>(pattern.size()));
    options.matchCase = matchCase_->isChecked();
    options.wholeWord = wholeWord_->isChecked();
    const client::PlainMatcher matcher(options.pattern, options.matchCase);
    client::LineCarry carry = client::LineCarry::None;
    std::vector<client::LineHit> found;
    // The first hit at or after the cursor becomes the current one.
    const int from = view_->textCursor().selectionStart();
    int current = -1;
    for (QTextBlock b = view_->document()->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        client::SearchLine(com::TextView(reinterpret_cast<const char16_t *>(text.utf16()),
                                         static_cast<size_t>(text.size())),
                           matcher, options, carry, found);
        for (const client::LineHit &h : found) {
            const int at = b.position() + static_cast<int>(h.start);
            if (current < 0 && at >= from) current = HitCount();
            hits_.push_back({at, static_cast<int>(h.length)});
        }
    }
    if (current < 0 && !hits_.empty()) current = 0;
    current_ = current;
    view_->SetMarks(hits_, current_);
    count_->setText(CountText());
    field_->setStyleSheet(!pattern.isEmpty() && hits_.empty()
                              ? QStringLiteral("QLineEdit { color: #d03030; }")
                              : QString());
}

void FindBar::Place() {
    // The boxes' whole words first: what fits is measured with them.
    // (A text changed since it was shortened, by the translation as the bar appeared, is
    // the whole one.)
    for (QCheckBox *box : {matchCase_, wholeWord_})
        if (box->property("shownText").toString() == box->text() && !box->text().isEmpty())
            box->setText(box->property("fullText").toString());
    // The check boxes and the count go to a second row when one row would not fit.
    const int width = view_->viewport()->geometry().right() - view_->contentsRect().left() + 1;
    const int oneRow = top_->sizeHint().width() +
                       (oneRow_ ? 0 : options_->sizeHint().width() + top_->spacing()) + 8;
    if ((oneRow <= width) != oneRow_) {
        oneRow_ = !oneRow_;
        QHBoxLayout *from = oneRow_ ? options_ : top_;
        for (QWidget *w : {static_cast<QWidget *>(count_), static_cast<QWidget *>(matchCase_),
                           static_cast<QWidget *>(wholeWord_)})
            from->removeWidget(w);
        // One row: the count after the field, the boxes before the close button.
        // Two: the boxes at the start of the second row, the count at its end.
        if (oneRow_) {
            top_->insertWidget(1, count_);
            top_->insertWidget(top_->indexOf(close_), matchCase_);
            top_->insertWidget(top_->indexOf(close_), wholeWord_);
        } else {
            options_->insertWidget(0, matchCase_);
            options_->insertWidget(1, wholeWord_);
            options_->addWidget(count_);
        }
        layout()->activate();
    }
    FitOptions(width);
    adjustSize();
    // Above the gutter and the text area, which start below it; the vertical
    // scroll bar keeps the pane's whole height beside it.
    const int h = sizeHint().height();
    view_->SetTopBand(h);
    const QRect area = view_->contentsRect();
    const int right = view_->viewport()->geometry().right();
    setGeometry(area.left(), area.top(), right - area.left() + 1, h);
}

void FindBar::FitOptions(int width) {
    // In a pane narrower than the second row, the boxes' words are shortened with "…"
    // (the whole words in their tips) rather than cut off by the pane's edge.
    QCheckBox *boxes[] = {matchCase_, wholeWord_};
    if (oneRow_) return;
    const QMargins m = layout()->contentsMargins();
    int free = width - m.left() - m.right() - count_->minimumWidth() - 2 * options_->spacing();
    for (QCheckBox *box : boxes)
        free -= box->sizeHint().width();
    if (free >= 0) return;
    for (QCheckBox *box : boxes) {
        const QString text = box->text();
        const int textWidth = box->fontMetrics().horizontalAdvance(text);
        // At least its first letter stays, with the "…".
        const int least = box->fontMetrics().horizontalAdvance(text.left(1) + QChar(0x2026));
        const int room = std::max(least, textWidth + free / 2);
        const QString shown = box->fontMetrics().elidedText(text, Qt::ElideRight, room);
        if (shown == text) continue;
        box->setProperty("fullText", text);
        box->setProperty("shownText", shown);
        box->setToolTip(text);
        box->setText(shown);
    }
}

bool FindBar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == view_->viewport() && event->type() == QEvent::Resize && isVisible()) Place();
    if (watched == view_ && event->type() == QEvent::KeyPress && isVisible() &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        Close();
        // The key ends here, so the view does not handle it too.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Gets the keys that the field and buttons leave unhandled, as Qt passes those on to the parent
// widget.
void FindBar::keyPressEvent(QKeyEvent *e) {
    if (e->key() == Qt::Key_Escape) {
        Close();
        return;
    }
    if (e->key() == Qt::Key_F3) {
        if (e->modifiers() & Qt::ShiftModifier)
            Previous();
        else
            Next();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace qm::viewer
