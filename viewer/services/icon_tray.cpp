/*
 * Puts the main window away behind a notification-area icon and brings it back. PutAway raises the
 * icon first and hides the window only when that worked. An activation of the icon becomes a mouse
 * message number, then a TrayAction, which either shows the window again or runs the pop-up menu,
 * whose two entries restore the window or end the program. The form itself stays invisible: it is
 * a child of the main window and owns the menu and the icons, which icons_ finds by identifier.
 */
#include "viewer/services/icon_tray.h"

#include "client/program_texts.h"
#include "viewer/qt_text.h"

#include "viewer/services/service_icons.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>

namespace qm::viewer {
namespace {

// Shared by the whole process, so a value set for one test holds for every form until a negative
// number puts the real query back.
int trayAvailableOverride = -1;

QString TrayUnavailableText() {
    return QStringLiteral("通知領域 (システム トレイ) がないため、タスクバーに格納できません。\n"
                          "ウィンドウはそのまま表示します。");
}

} // namespace

// Double and middle clicks have numbers of their own but land in the default, so they do nothing
// here.
TrayAction TrayActionFor(int mouseMessage) noexcept {
    switch (mouseMessage) {
    case kTrayLeftButtonDown:
        return TrayAction::ShowMainWindow;
    case kTrayRightButtonDown:
        return TrayAction::ShowPopupMenu;
    default:
        return TrayAction::Nothing;
    }
}

// Together with TrayActionFor this makes Trigger show the window and Context open the menu. The
// result 0 matches no case there and so does nothing.
int MouseMessageFor(QSystemTrayIcon::ActivationReason reason) noexcept {
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        return kTrayLeftButtonDown;
    case QSystemTrayIcon::Context:
        return kTrayRightButtonDown;
    case QSystemTrayIcon::DoubleClick:
        return kTrayLeftDoubleClick;
    case QSystemTrayIcon::MiddleClick:
        return kTrayMiddleButtonDown;
    case QSystemTrayIcon::Unknown:
        return 0;
    }
    return 0;
}

// The empty name matches a form of any name, and only direct children count, so a form nested
// deeper under the window is not taken for this one. The window owns the result as its parent;
// callers must not delete it.
FrmIconTray *FrmIconTray::Instance(QWidget *mainWindow) {
    if (!mainWindow) return nullptr;
    if (auto *form = mainWindow->findChild<FrmIconTray *>(QString(), Qt::FindDirectChildrenOnly))
        return form;
    return new FrmIconTray(mainWindow);
}

// The parent settles the lifetime, while Qt::Window keeps the form a top-level window instead of a
// part drawn inside the main window.
FrmIconTray::FrmIconTray(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Window), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("frmIconTray"));
    setWindowIcon(ServiceIcon(114));
    setAttribute(Qt::WA_DontShowOnScreen, true); // a carrier, never a window

    mnuPopup_ = new QMenu(QStringLiteral("ﾎﾟｯﾌﾟｱｯﾌﾟ"), this);
    mnuPopup_->setObjectName(QStringLiteral("mnuPopup"));
    mnuReView_ = mnuPopup_->addAction(QStringLiteral("再表示(&R)"));
    mnuReView_->setObjectName(QStringLiteral("mnuReView"));
    mnuPopup_->addSeparator()->setObjectName(QStringLiteral("mnuSeparate5"));
    mnuExit_ = mnuPopup_->addAction(QStringLiteral("終了(&X)"));
    mnuExit_->setObjectName(QStringLiteral("mnuExit"));
    connect(mnuReView_, &QAction::triggered, this, &FrmIconTray::mnuReView_Click);
    connect(mnuExit_, &QAction::triggered, this, &FrmIconTray::mnuExit_Click);
}

FrmIconTray::~FrmIconTray() = default;

bool FrmIconTray::TrayAvailable() {
    if (trayAvailableOverride >= 0) return trayAvailableOverride == 1;
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void FrmIconTray::OverrideTrayAvailableForTesting(int value) {
    trayAvailableOverride = value;
}

bool FrmIconTray::AddTrayIcon(int id) {
    // Tested before icons_[id] makes a slot: a null entry left by a refusal would count as an icon
    // in HasTrayIcon and crash DeleteTrayIcon.
    if (!TrayAvailable()) return false;
    // A reference to the map's slot, so the assignment below stores the new icon. A repeated call
    // with the same id finds it there and only shows it again, without a second connection.
    QSystemTrayIcon *&icon = icons_[id];
    if (!icon) {
        icon = new QSystemTrayIcon(ServiceIcon(114), this);
        icon->setToolTip(ToQString(client::kProgramName));
        // Queued: hiding the icon destroys the tray's own widget at once, which must not
        // happen inside that widget's mouse handler.
        connect(
            icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                HandleMouseMessage(MouseMessageFor(reason));
            },
            Qt::QueuedConnection);
    }
    icon->show();
    return true;
}

// An id without an icon is ignored, so callers need not ask first. The entry leaves the map at
// once, and HasTrayIcon is false from then on, while the object itself lives until the event loop
// deletes it.
void FrmIconTray::DeleteTrayIcon(int id) {
    const auto it = icons_.find(id);
    if (it == icons_.end()) return;
    QSystemTrayIcon *icon = it->second;
    icons_.erase(it);
    icon->hide();
    icon->deleteLater();
}

bool FrmIconTray::HasTrayIcon(int id) const {
    return icons_.count(id) != 0;
}

QSystemTrayIcon *FrmIconTray::TrayIcon(int id) const {
    const auto it = icons_.find(id);
    return it == icons_.end() ? nullptr : it->second;
}

bool FrmIconTray::PutAway() {
    if (!mainWindow_) return false;
    if (!AddTrayIcon(kMainTrayIconId)) {
        // Hiding now would leave no way back to the window.
        ShowMainWindow();
        TellTrayUnavailable();
        return false;
    }
    mainWindow_->hide();
    return true;
}

void FrmIconTray::HandleMouseMessage(int mouseMessage) {
    switch (TrayActionFor(mouseMessage)) {
    case TrayAction::ShowMainWindow:
        DeleteTrayIcon(kMainTrayIconId);
        ShowMainWindow();
        break;
    case TrayAction::ShowPopupMenu:
        // Qt closes a pop-up menu by itself when the user clicks elsewhere, so the
        // carrier form need not be shown for it.
        emit popupShown();
        // Runs a nested event loop until the menu closes; a chosen entry arrives through its
        // triggered connection, not through the return value.
        mnuPopup_->exec(QCursor::pos());
        break;
    case TrayAction::Nothing:
        break;
    }
}

// An empty function brings back the default, closing the main window.
void FrmIconTray::SetExitHandler(std::function<void()> exitProgram) {
    exitProgram_ = std::move(exitProgram);
}

void FrmIconTray::mnuReView_Click() {
    DeleteTrayIcon(kMainTrayIconId);
    ShowMainWindow();
}

void FrmIconTray::mnuExit_Click() {
    DeleteTrayIcon(kMainTrayIconId);
    if (exitProgram_) {
        exitProgram_();
    } else if (mainWindow_) {
        // The window is hidden, so its Unload asks nothing; it saves the position.
        mainWindow_->close();
    }
}

void FrmIconTray::ShowMainWindow() {
    if (!mainWindow_) return;
    mainWindow_->show();
    mainWindow_->raise();
    mainWindow_->activateWindow();
}

// noticeShown_ is not cleared again, so later failures of PutAway on this form show the window
// without a notice.
void FrmIconTray::TellTrayUnavailable() {
    if (noticeShown_) return;
    noticeShown_ = true;
    auto *box = new QMessageBox(QMessageBox::Information, ToQString(client::kProgramName),
                                TrayUnavailableText(), QMessageBox::Ok, mainWindow_);
    box->setObjectName(QStringLiteral("msgTrayUnavailable"));
    // The box deletes itself when closed. notice_ is a QPointer and turns null with it, so
    // UnavailableNotice never returns a dangling pointer.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    notice_ = box;
    box->show();
}

} // namespace qm::viewer
