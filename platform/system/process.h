#pragma once
// Starting programs from an argument vector, never through a shell.

#include <string>
#include <vector>

namespace qm::sys {

struct RunResult {
    bool started = false; // false: the program could not be found or started
    int exitCode = -1;    // the exit status when started and waited for
    int spawnErrno = 0;
};

// Looks the program up on PATH, runs it with its standard input closed and waits for it.
RunResult RunAndWait(const std::vector<std::string> &argv);

} // namespace qm::sys
