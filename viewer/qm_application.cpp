#include "viewer/qm_application.h"

#include <new>

#include "client/program_texts.h"
#include "platform/com/error.h"
#include "platform/com/message.h"

namespace qm::viewer {

bool QmApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc &) {
        // What the failed work held is freed by now, so the message can be shown.
        messages_.Show(com::StdDescription(com::err::kOutOfMemory), client::kProgramName,
                       com::msg::kOkOnly | com::msg::kCritical);
        return false;
    }
}

} // namespace qm::viewer
