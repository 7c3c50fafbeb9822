#pragma once
// The viewer's message service: a modal Qt message box with VB's button and
// icon styles.

#include "platform/com/message.h"

namespace qm::viewer {

class QtMessageService : public com::MessageService {
public:
    int Show(com::TextView text, com::TextView caption, int style) override;
};

} // namespace qm::viewer
