#pragma once
// The version box: product name and version, with a small animation.

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

namespace qm::viewer {

// The animation's frame counter; one lives as long as the program.
class BookAnimation {
public:
    // The icon resource of the current frame; the counter moves on.
    int NextIcon() noexcept;
    int Counter() const noexcept { return counter_; }
    void Reset() noexcept { counter_ = 0; }

private:
    int counter_ = 0;
};
BookAnimation &ProgramBookAnimation();

inline constexpr int kBookIconAtLoad = 118;
inline constexpr int kAnimationIntervalMs = 300;

class FrmVersion : public QDialog {
    Q_OBJECT
public:
    // `openedKind` names the kind of file the window has open ("Word 文書"): a third line
    // under the two notice lines; none when nothing is open.
    explicit FrmVersion(QWidget *owner = nullptr, const QString &openedKind = {});
    ~FrmVersion() override;

    // Creating the box is its Load: imgBook shows 118, the box stays on top, the
    // timer runs. Help "ﾊﾞｰｼﾞｮﾝ情報(&A)...": a new box, shown modally, destroyed
    // when closed.
    static void ShowModal(QWidget *owner, const QString &openedKind = {});

    int BookIcon() const { return bookIcon_; } // icon resource imgBook shows
    QLabel *imgIcon() const { return imgIcon_; }
    QLabel *imgBook() const { return imgBook_; }
    QLabel *lblVersion() const { return lblVersion_; }
    QPushButton *cmdOK() const { return cmdOK_; }
    QTimer *tmrAnimation() const { return tmrAnimation_; }

    void tmrAnimation_Timer(); // one tick
    void cmdOK_Click();

    void done(int result) override; // the Unload steps

private:
    void SetBook(int iconId);

    QLabel *imgIcon_ = nullptr;
    QLabel *imgBook_ = nullptr;
    QLabel *lblVersion_ = nullptr;
    QPushButton *cmdOK_ = nullptr;
    QTimer *tmrAnimation_ = nullptr;
    int bookIcon_ = 0;
    bool okBusy_ = false;
};

} // namespace qm::viewer
