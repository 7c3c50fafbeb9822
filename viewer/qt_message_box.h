#pragma once
// The viewer's message service: a modal Qt message box with VB's button and
// icon styles.

#include "platform/com/message.h"

class QWidget;

namespace qm::viewer {

// The window a message box belongs over: the modal dialog or active window, and
// before the window manager has activated anything (a message at start-up) the
// program's shown main window, so the box is centred on it and stays above it.
QWidget *MessageOwner();

class QtMessageService : public com::MessageService {
public:
    int Show(com::TextView text, com::TextView caption, int style) override;
};

} // namespace qm::viewer
