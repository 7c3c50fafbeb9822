/*
 * Runs one program to its end and reports separately whether it started and how it finished.
 */
#include "platform/system/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char **environ;

namespace qm::sys {

RunResult RunAndWait(const std::vector<std::string> &argv) {
    RunResult result;
    if (argv.empty() || argv[0].empty()) {
        result.spawnErrno = EINVAL;
        return result;
    }
    // The pointers borrow from `argv`, which outlives the call; the array must end in a null
    // pointer.
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    // The error number is the return value, not errno.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        result.spawnErrno = rc;
        return result;
    }
    result.started = true;

    int status = 0;
    pid_t w;
    // A signal handled here can interrupt the wait, which is then resumed.
    do {
        w = ::waitpid(pid, &status, 0);
    } while (w < 0 && errno == EINTR);
    // `started` stays true with exitCode -1: the program ran but its status is unknown.
    if (w < 0) return result;
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.exitCode = 128 + WTERMSIG(status); // as shells report it
    return result;
}

} // namespace qm::sys
