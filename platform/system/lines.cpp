#include "platform/system/lines.h"

#include "platform/system/codepage.h"
#include "platform/system/files.h"

namespace qm::sys {

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    const size_t n = bytes.size();
    for (size_t i = 0; i < n; ++i) {
        char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines.push_back(bytes.substr(start, i - start));
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n || lines.empty()) lines.push_back(bytes.substr(start));
    return lines;
}

std::vector<com::Text> ReadTextLines(com::TextView path, com::TextView source) {
    const std::string bytes = ReadFileBytes(path, source);
    const int codePage = AnsiCodePage();
    std::vector<com::Text> lines;
    for (std::string_view line : SplitLines(bytes)) lines.push_back(Decode(line, codePage));
    return lines;
}

}  // namespace qm::sys
