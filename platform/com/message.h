#pragma once
// The host's message box, for the one message an engine shows itself.

#include "platform/com/text.h"

namespace qm::com {

// Styles and answers as VB's MsgBox constants.
namespace msg {
inline constexpr int kOkOnly = 0, kOkCancel = 1, kYesNoCancel = 3, kYesNo = 4;
inline constexpr int kCritical = 16, kQuestion = 32, kExclamation = 48, kInformation = 64;
inline constexpr int kOk = 1, kCancel = 2, kYes = 6, kNo = 7;
} // namespace msg

class MessageService {
public:
    virtual ~MessageService() = default;
    virtual int Show(TextView text, TextView caption, int style) = 0;
};

// The host installs its service at start; without one, messages go to standard error.
void SetMessageService(MessageService *service);
MessageService *GetMessageService();
int ShowMessage(TextView text, TextView caption, int style);

} // namespace qm::com
