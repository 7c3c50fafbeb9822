/*
 * Cuts bytes into lines and, for a whole file, settles one encoding before decoding line by line.
 * The cut lines are views into the file's bytes, which must outlive the decoding.
 */
#include "platform/system/lines.h"

#include "platform/system/codepage.h"
#include "platform/system/file_read.h"
#include "platform/system/source_text.h"

namespace qm::sys {

std::vector<std::string_view> SplitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    lines.reserve(bytes.size() / 32 + 1);
    const char *const begin = bytes.data();
    const char *const end = begin + bytes.size();
    const char *start = begin;
    for (const char *p = begin; p < end; ++p) {
        const char c = *p;
        // Most characters pass on the first comparison; where char is signed, bytes from 0x80 up
        // are negative and pass on the second.
        if (c > '\r' || (c != '\r' && c != '\n')) continue;
        lines.emplace_back(start, static_cast<size_t>(p - start));
        if (c == '\r' && p + 1 < end && p[1] == '\n') ++p;
        start = p + 1;
    }
    // "a\n" gives just "a", since start has reached the end; empty input still gives one empty
    // line.
    if (start < end || lines.empty()) lines.emplace_back(start, static_cast<size_t>(end - start));
    return lines;
}

std::vector<com::Text> ReadTextLines(com::TextView path, com::TextView source, size_t maxBytes) {
    const std::string file = ReadFileBytes(path, source, maxBytes);
    const SourceText detected = DetectSource(file, AnsiCodePage());
    const int codePage = detected.codePage;
    const std::vector<std::string_view> views = SplitLines(detected.Bytes(file));
    std::vector<com::Text> lines;
    lines.reserve(views.size());
    for (std::string_view line : views)
        lines.push_back(DecodeName(line, codePage));
    return lines;
}

} // namespace qm::sys
