/*
 * Shows a modal box described by a VB style number and answers with VB's result code. Show takes
 * the parent from MessageOwner, reads icon and buttons from separate bits of the style, waits in
 * exec and translates the pressed button.
 */
#include "viewer/qt_message_box.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QString>

#include "viewer/main_window/window_guards.h"
#include "viewer/qt_text.h"

namespace qm::viewer {
QWidget *MessageOwner() {
    if (QWidget *w = QApplication::activeModalWidget()) return w;
    if (QWidget *w = QApplication::activeWindow()) return w;
    // Hidden windows and other kinds of top-level widget are passed over; without a match the box
    // gets no parent.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && qobject_cast<QMainWindow *>(w)) return w;
    return nullptr;
}

int QtMessageService::Show(com::TextView text, com::TextView caption, int style) {
    using B = QMessageBox::StandardButton;
    // A box shown while a command keeps the hourglass gets the normal pointer, as
    // system message boxes had it.
    NormalPointer normal;
    QMessageBox box(MessageOwner());
    box.setWindowTitle(ToQString(caption));
    box.setText(ToQString(text));

    // In VB's numbers a Yes/No question is 32 + 4 = 36: 36 & 0x70 gives the icon, 32, and 36 & 7
    // further down the buttons, 4.
    switch (style & 0x70) {
    case com::msg::kCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case com::msg::kQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case com::msg::kExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case com::msg::kInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    switch (style & 7) {
    case com::msg::kOkCancel:
        box.setStandardButtons(B::Ok | B::Cancel);
        break;
    case com::msg::kYesNoCancel:
        box.setStandardButtons(B::Yes | B::No | B::Cancel);
        break;
    case com::msg::kYesNo:
        box.setStandardButtons(B::Yes | B::No);
        break;
    // A button set not named above is shown with OK alone.
    default:
        box.setStandardButtons(B::Ok);
        break;
    }
    // VB's default button is the first one; Esc answers Cancel where there is one.
    int buttons = style & 7;
    if (buttons == com::msg::kYesNo || buttons == com::msg::kYesNoCancel)
        box.setDefaultButton(B::Yes);
    else
        box.setDefaultButton(B::Ok);

    switch (box.exec()) {
    case B::Cancel:
        return com::msg::kCancel;
    case B::Yes:
        return com::msg::kYes;
    case B::No:
        return com::msg::kNo;
    // OK ends here, as does a result that is none of the three above.
    default:
        return com::msg::kOk;
    }
}

} // namespace qm::viewer
