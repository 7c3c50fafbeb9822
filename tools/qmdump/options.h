#pragma once
// Every option qmdump takes, as the command line spells it. The parser refuses an
// option of this list that it could not take (given twice, or without its value) as it
// refuses an unknown one, and the help file's qmdump topic is held to the same list.

#include <algorithm>
#include <iterator>
#include <string_view>

namespace qm::qmdump {

inline constexpr std::string_view kOptions[] = {
    "--json",     "--ctags",     "-o",        "--all-components", "--codepage",    "--export",
    "--encoding", "--force",     "--diff",    "--ignore-space",   "--ignore-case", "--textconv",
    "-r",         "--recursive", "-j",        "--jobs",           "--help",        "-h",
    "--xref",     "--callers",   "--callees", "--metrics",        "--dot",         "--csv",
};

constexpr bool IsOption(std::string_view arg) {
    return std::find(std::begin(kOptions), std::end(kOptions), arg) != std::end(kOptions);
}

} // namespace qm::qmdump
