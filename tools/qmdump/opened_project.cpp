/*
 * Turns a command-line path into an opened project, or into an exit status with the error already
 * written. OpenProject installs a message service that prints to standard error, then opens the
 * file through it. No result becomes kExitNoFile, and a thrown com::Error becomes
 * kExitProjectError. The service stays installed after OpenProject returns, on failure too, until
 * CloseMessages clears it.
 */
#include "tools/qmdump/opened_project.h"

#include <cstdio>

#include "client/file_helpers.h"
#include "client/opened_file.h"
#include "client/ui_text.h"
#include "platform/com/message.h"
#include "tools/qmdump/json_text.h"
#include "tools/qmdump/output.h"
#include "tools/qmdump/terminal_text.h"

namespace qm::qmdump {
namespace {

// Messages of the project wrapper go to standard error.
class StderrMessages : public com::MessageService {
public:
    // Answers OK at once, so nothing waits for a user. Translation comes first because
    // TerminalMessage then folds the paragraphs into one line.
    int Show(com::TextView text, com::TextView caption, int style) override {
        (void)style;
        std::string line = "qmdump: " + TerminalText(caption) + ": " +
                           TerminalMessage(client::TranslateShownLines(text)) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return com::msg::kOk;
    }
};

// A static object outlives OpenProject, so the pointer handed to SetMessageService stays valid
// after the call.
StderrMessages &Messages() {
    static StderrMessages messages;
    return messages;
}

} // namespace

OpenResult OpenProject(const com::Text &argument, bool allComponents, bool json) {
    const com::Text full = client::strGetFullPathName(argument);
    com::SetMessageService(&Messages());
    try {
        std::optional<client::OpenedFile> opened =
            client::OpenFile(full, allComponents, Messages());
        if (!opened) return {std::nullopt, kExitNoFile};
        return {OpenedProject{opened->file, opened->project, std::move(opened->walk)}, kExitOk};
    } catch (const com::Error &e) {
        if (json) {
            const std::string s =
                "{\"file\": " + JsonString(full) + ", \"error\": " + ErrorJson(e) + "}\n";
            std::fwrite(s.data(), 1, s.size(), stdout);
        } else
            std::fprintf(stderr, "qmdump: %s: %s\n", TerminalText(full).c_str(),
                         ErrorLine(e).c_str());
        return {std::nullopt, kExitProjectError};
    }
}

void CloseMessages() {
    com::SetMessageService(nullptr);
}

} // namespace qm::qmdump
