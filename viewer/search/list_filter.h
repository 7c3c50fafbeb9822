#pragma once
// The filter field above the procedure list (Ctrl+L): the list shows only the
// lines whose text contains what is typed, letter case aside. Esc empties and
// hides it; Enter or Down goes to the first line shown.

#include <QLineEdit>

namespace qm::viewer {

class QmListBox;

class ListFilter : public QLineEdit {
    Q_OBJECT
public:
    explicit ListFilter(QmListBox *list);

    void Open();
    void Close();
    // Applies the text again, after the list was filled anew.
    void Apply();
    int ShownLines() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void Place();

    QmListBox *list_;
};

} // namespace qm::viewer
