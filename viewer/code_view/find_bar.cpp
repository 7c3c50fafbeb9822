#include "viewer/code_view/find_bar.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTextBlock>
#include <QToolButton>

#include "viewer/search/text_search.h"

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
    field_->setMinimumWidth(160);
    count_->setObjectName(QStringLiteral("findCount"));
    count_->setMinimumWidth(64);
    auto *previous = new QToolButton(this);
    previous->setText(QStringLiteral("▲"));
    previous->setToolTip(QStringLiteral("前を検索 (Shift+F3)"));
    auto *next = new QToolButton(this);
    next->setText(QStringLiteral("▼"));
    next->setToolTip(QStringLiteral("次を検索 (F3)"));
    auto *close = new QToolButton(this);
    close->setText(QStringLiteral("×"));
    close->setToolTip(QStringLiteral("閉じる (Esc)"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(4);
    for (QWidget *w : std::initializer_list<QWidget *>{field_, count_, previous, next, matchCase_,
                                                       wholeWord_, close})
        row->addWidget(w);
    connect(field_, &QLineEdit::textChanged, this, [this] { Search(); });
    connect(field_, &QLineEdit::returnPressed, this, [this] { Next(); });
    connect(matchCase_, &QCheckBox::toggled, this, [this] { Search(); });
    connect(wholeWord_, &QCheckBox::toggled, this, [this] { Search(); });
    connect(previous, &QToolButton::clicked, this, [this] { Previous(); });
    connect(next, &QToolButton::clicked, this, [this] { Next(); });
    connect(close, &QToolButton::clicked, this, [this] { Close(); });
    view_->installEventFilter(this);
    hide();
}

void FindBar::Open() {
    const QString selected = view_->textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        field_->setText(selected);
    Show();
    field_->setFocus(Qt::ShortcutFocusReason);
    field_->selectAll();
    Search();
}

void FindBar::Show() {
    Place();
    show();
    raise();
}

void FindBar::Close() {
    hide();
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
    current_ = (current_ + 1) % HitCount();
    view_->SetMarks(hits_, current_);
    count_->setText(CountText());
}

void FindBar::Previous() {
    if (!isVisible()) Show();
    if (hits_.empty()) return;
    current_ = (current_ + HitCount() - 1) % HitCount();
    view_->SetMarks(hits_, current_);
    count_->setText(CountText());
}

QString FindBar::CountText() const {
    if (field_->text().isEmpty()) return {};
    return QStringLiteral("%1 / %2").arg(hits_.empty() ? 0 : current_ + 1).arg(hits_.size());
}

void FindBar::Search() {
    hits_.clear();
    const QString pattern = field_->text();
    SearchOptions options;
    options.pattern = com::Text(reinterpret_cast<const char16_t *>(pattern.utf16()),
                                static_cast<size_t>(pattern.size()));
    options.matchCase = matchCase_->isChecked();
    options.wholeWord = wholeWord_->isChecked();
    const PlainMatcher matcher(options.pattern, options.matchCase);
    LineCarry carry = LineCarry::None;
    std::vector<LineHit> found;
    // The first hit at or after the cursor becomes the current one.
    const int from = view_->textCursor().selectionStart();
    int current = -1;
    for (QTextBlock b = view_->document()->begin(); b.isValid(); b = b.next()) {
        const QString text = b.text();
        SearchLine(com::TextView(reinterpret_cast<const char16_t *>(text.utf16()),
                                 static_cast<size_t>(text.size())),
                   matcher, options, carry, found);
        for (const LineHit &h : found) {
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
    adjustSize();
    const QRect area = view_->viewport()->geometry();
    const int w = std::min(sizeHint().width(), view_->width());
    setGeometry(area.right() - w + 1, area.top(), w, sizeHint().height());
}

bool FindBar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == view_ && event->type() == QEvent::Resize && isVisible()) Place();
    if (watched == view_ && event->type() == QEvent::KeyPress && isVisible() &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        Close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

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
