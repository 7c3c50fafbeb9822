#pragma once
// The find bar of the text pane: incremental, match case, whole word, every
// hit marked, "n / m" shown; F3 / Shift+F3 next and previous, Esc closes.
// It lies across the pane's top, in a band the pane keeps free while the bar is
// open, so no line of the text is under it.

#include <QWidget>
#include <vector>

#include "viewer/code_view/code_view.h"

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace qm::viewer {

class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(CodeView *view);

    // Opens with the view's selected text, or the last text, selected.
    void Open();
    void Next();
    void Previous();
    void Close();
    // After the view got a new text.
    void Refresh();

    QLineEdit *Field() const { return field_; }
    int HitCount() const { return static_cast<int>(hits_.size()); }
    int Current() const { return current_; }
    QString CountText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void Search();
    void Show();
    void FitOptions(int width); // the boxes' words shortened where the pane is narrow
    void Place();

    CodeView *view_;
    QLineEdit *field_;
    QCheckBox *matchCase_, *wholeWord_;
    QLabel *count_;
    QHBoxLayout *top_, *options_;
    QWidget *close_;
    bool oneRow_ = true;
    std::vector<CodeView::Mark> hits_;
    int current_ = -1;
};

} // namespace qm::viewer
