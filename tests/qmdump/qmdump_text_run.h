#pragma once
// qmdump run in a folder of the test's, its output as std::string for tests that
// search it as text.

#include <filesystem>
#include <string>

#include "tests/qmdump/qmdump_run.h"

namespace qm::test {

struct Ran {
    int exitCode = -1;
    std::string out, err;
};

inline Ran QmdumpIn(const QStringList &args, const std::filesystem::path &folder) {
    const Outcome o = Qmdump(args, QString::fromStdString(folder.string()));
    return {o.exitCode, o.out.toStdString(), o.err.toStdString()};
}

} // namespace qm::test
