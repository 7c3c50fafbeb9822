#pragma once
// The hidden form that carries the notification-area icon and its pop-up menu.

#include <QPointer>
#include <QSystemTrayIcon>
#include <QWidget>

#include <functional>
#include <map>

class QAction;
class QMenu;

namespace qm::viewer {

// The mouse messages the tray layer hands to the form's handler.
inline constexpr int kTrayLeftButtonDown = 513;   // 0x0201
inline constexpr int kTrayLeftDoubleClick = 515;  // 0x0203
inline constexpr int kTrayRightButtonDown = 516;  // 0x0204
inline constexpr int kTrayMiddleButtonDown = 519; // 0x0207

// The identifier the main window's icon uses.
inline constexpr int kMainTrayIconId = 1;

enum class TrayAction { Nothing, ShowMainWindow, ShowPopupMenu };

// What a mouse message over the icon does.
TrayAction TrayActionFor(int mouseMessage) noexcept;

// The mouse message a Qt activation stands for (0 when it stands for none).
int MouseMessageFor(QSystemTrayIcon::ActivationReason reason) noexcept;

class FrmIconTray : public QWidget {
    Q_OBJECT
public:
    // The form of `mainWindow`, made on first use; it lives as long as that window.
    static FrmIconTray *Instance(QWidget *mainWindow);

    explicit FrmIconTray(QWidget *mainWindow);
    ~FrmIconTray() override;

    // Whether the desktop has a notification area now (overridable for tests).
    static bool TrayAvailable();
    static void OverrideTrayAvailableForTesting(int value); // -1 real, 0 no, 1 yes

    // Adds the icon (program icon, tool tip "Quill Map"). False when no notification
    // area exists, in which case nothing is added.
    bool AddTrayIcon(int id = kMainTrayIconId);
    void DeleteTrayIcon(int id = kMainTrayIconId);
    bool HasTrayIcon(int id = kMainTrayIconId) const;
    QSystemTrayIcon *TrayIcon(int id = kMainTrayIconId) const;

    // View menu "ﾀｽｸﾊﾞｰに格納(&T)" and the "/i:" start: the icon goes up and the main
    // window is hidden. Without a notification area the window is shown instead and a
    // one-time notice says why. Answers whether the window was put away.
    bool PutAway();

    // The handler of the icon's mouse messages (513 left press, 516 right press).
    void HandleMouseMessage(int mouseMessage);

    // "終了(&X)" unloads the main window; by default through mainWindow->close(), whose
    // close handler asks nothing while the window is hidden and saves the position.
    void SetExitHandler(std::function<void()> exitProgram);

    QMenu *mnuPopup() const { return mnuPopup_; }
    QAction *mnuReView() const { return mnuReView_; }
    QAction *mnuExit() const { return mnuExit_; }
    QWidget *MainWindow() const { return mainWindow_; }

    // The notice shown when putting away failed (null until then).
    QWidget *UnavailableNotice() const { return notice_; }

signals:
    void popupShown(); // the pop-up menu is up (emitted before it runs)

private:
    void mnuReView_Click();
    void mnuExit_Click();
    void ShowMainWindow();
    void TellTrayUnavailable();

    QPointer<QWidget> mainWindow_;
    QMenu *mnuPopup_ = nullptr;
    QAction *mnuReView_ = nullptr;
    QAction *mnuExit_ = nullptr;
    std::map<int, QSystemTrayIcon *> icons_;
    std::function<void()> exitProgram_;
    QPointer<QWidget> notice_;
    bool noticeShown_ = false;
};

} // namespace qm::viewer
