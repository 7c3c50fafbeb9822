// qmls: the language server for VB6 and VBA code, over standard input and output.
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "client/translation_file.h"
#include "client/ui_text.h"
#include "platform/com/message.h"
#include "platform/system/file_write.h"
#include "platform/system/folders.h"
#include "tools/qmls/framing.h"
#include "tools/qmls/server.h"

namespace {

// Messages of the project wrapper and the engines go to standard error, which
// editors keep as the server's log.
class StderrMessages : public qm::com::MessageService {
public:
    int Show(qm::com::TextView text, qm::com::TextView caption, int) override {
        const std::string line = "qmls: " + qm::com::ToUtf8(caption) + ": " +
                                 qm::com::ToUtf8(qm::client::TranslateShownLines(text)) + "\n";
        std::fwrite(line.data(), 1, line.size(), stderr);
        return qm::com::msg::kOk;
    }
};

bool InputWaiting(int fd) {
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
}

constexpr char kUsage[] =
    "usage: qmls [--stdio]\n"
    "A language server for Visual Basic 6 and VBA code: it speaks the Language Server\n"
    "Protocol over standard input and output and reads the folder the editor opens.\n";

} // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--stdio") continue; // what editors' clients pass for this transport
        if (a == "--version") {
            std::printf("qmls %s\n", QM_VERSION_TEXT);
            return 0;
        }
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        std::fprintf(stderr, "qmls: unknown argument: %s\n%s", argv[i], kUsage);
        return 2;
    }
    ::signal(SIGPIPE, SIG_IGN);
    // The protocol owns standard output: anything else written there goes to standard error.
    const int out = ::dup(STDOUT_FILENO);
    if (out < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror("qmls");
        return 1;
    }
    qm::client::UseTranslationFile(qm::sys::ProgramFolder());
    StderrMessages messages;
    qm::com::SetMessageService(&messages);

    qm::qmls::Server server(messages);
    qm::qmls::FdSource source(STDIN_FILENO);
    qm::qmls::FrameReader reader(source);
    auto send = [&](const std::vector<std::string> &messages) {
        for (const std::string &m : messages)
            if (!qm::sys::WriteAll(out, qm::qmls::Framed(m))) return false;
        return true;
    };
    while (!server.Exited()) {
        if (server.HasIdleWork() && !reader.HasBuffered() && !InputWaiting(STDIN_FILENO)) {
            if (!send(server.IdleWork())) break;
            continue;
        }
        const qm::qmls::Frame frame = reader.Next();
        if (frame.kind == qm::qmls::FrameKind::End) break; // the editor went away
        if (!send(frame.kind == qm::qmls::FrameKind::Message ? server.Handle(frame.body)
                                                             : server.Broken(frame.problem)))
            break;
    }
    qm::com::SetMessageService(nullptr);
    // The stream ended without "exit": as an exit without shutdown.
    return server.Exited() ? server.ExitStatus() : 1;
}
