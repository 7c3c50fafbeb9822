/*
 * Passes each message to the service the host installed or, without one, to a fallback that writes
 * it to standard error and answers at once.
 */
#include "platform/com/message.h"

#include <cstdio>
#include <string>

namespace qm::com {
namespace {

class StderrMessages : public MessageService {
public:
    int Show(TextView text, TextView caption, int style) override {
        std::string line = ToUtf8(caption) + ": " + ToUtf8(text) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        // Without a person to answer, take the default button.
        int buttons = style & 7;
        // The low three bits hold the button set, so kYesNo + kQuestion, 4 + 32 = 36, masks to 4
        // and answers kYes.
        if (buttons == msg::kYesNo || buttons == msg::kYesNoCancel) return msg::kYes;
        return msg::kOk;
    }
};

StderrMessages g_stderr;
// Not owned: an installed service must outlive its use here. Null selects the fallback.
MessageService *g_service = nullptr;

} // namespace

void SetMessageService(MessageService *service) {
    g_service = service;
}
MessageService *GetMessageService() {
    return g_service ? g_service : &g_stderr;
}
int ShowMessage(TextView text, TextView caption, int style) {
    return GetMessageService()->Show(text, caption, style);
}

} // namespace qm::com
