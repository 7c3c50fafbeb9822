#include "tools/qmdump/cut_short.h"

#include <unistd.h>

#include <csignal>

#include "platform/system/file_read.h"

namespace qm::qmdump {
namespace {

void OnCutShort(int, siginfo_t *info, void *) {
    if (info->si_code != BUS_ADRERR) {
        // Not a mapped file's end: the fault comes back with the default action.
        std::signal(SIGBUS, SIG_DFL);
        return;
    }
    static const char kLine[] = "qmdump: a module file was cut short while it was read\n";
    (void)!::write(STDERR_FILENO, kLine, sizeof kLine - 1);
    ::_exit(1);
}

} // namespace

void MapModulesTakingCutShort() {
    struct sigaction act = {};
    act.sa_sigaction = OnCutShort;
    act.sa_flags = SA_SIGINFO;
    sigemptyset(&act.sa_mask);
    if (::sigaction(SIGBUS, &act, nullptr) == 0) sys::MapLargeModules(true);
}

} // namespace qm::qmdump
