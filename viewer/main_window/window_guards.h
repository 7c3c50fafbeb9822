#pragma once
// Re-entry guards and the hourglass rule shared by the main window's handlers.

#include <QApplication>
#include <QCursor>

namespace qm::viewer {

// A handler's own busy flag: while it is set the handler returns at once, so an
// event processed inside a dialog or message box cannot run the same handler again.
class BusyGuard {
public:
    explicit BusyGuard(bool &flag) : flag_(flag), entered_(!flag) {
        if (entered_) flag_ = true;
    }
    ~BusyGuard() {
        if (entered_) flag_ = false;
    }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;
    explicit operator bool() const noexcept { return entered_; }

private:
    bool &flag_;
    bool entered_;
};

// The hourglass, only when the pointer is the default one at the start; a
// pointer set by an outer command is left alone.
class WaitPointer {
public:
    WaitPointer() : set_(QApplication::overrideCursor() == nullptr) {
        if (set_) QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitPointer() {
        if (set_) QApplication::restoreOverrideCursor();
    }
    WaitPointer(const WaitPointer &) = delete;
    WaitPointer &operator=(const WaitPointer &) = delete;

private:
    bool set_;
};

// The normal pointer over a dialog or message box shown while a command keeps
// the hourglass: the hourglass belonged to the window, never to the dialog.
class NormalPointer {
public:
    NormalPointer() : set_(QApplication::overrideCursor() != nullptr) {
        if (set_) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalPointer() {
        if (set_) QApplication::restoreOverrideCursor();
    }
    NormalPointer(const NormalPointer &) = delete;
    NormalPointer &operator=(const NormalPointer &) = delete;

private:
    bool set_;
};

} // namespace qm::viewer
