/*
 * Makes text fit to print on a terminal by escaping control and bidirectional characters.
 * AppendTerminalText does the escaping; the other functions cut their input at line ends, tabs or
 * empty lines and pass it the pieces between.
 */
#include "tools/qmdump/terminal_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>

namespace qm::qmdump {

std::string TerminalText(com::TextView text) {
    std::string out;
    AppendTerminalText(out, text);
    return out;
}

void AppendTerminalText(std::string &out, com::TextView text) {
    size_t plain = 0; // start of the run of units without a control character
    auto flush = [&](size_t end) {
        if (end == plain) return;
        const com::TextView run = text.substr(plain, end - plain);
        // Plain ASCII, as most names are, is its own UTF-8.
        if (std::all_of(run.begin(), run.end(), [](char16_t c) { return c < 0x80; })) {
            const size_t at = out.size();
            out.resize(at + run.size());
            std::copy(run.begin(), run.end(), out.begin() + static_cast<std::ptrdiff_t>(at));
        } else {
            out += com::ToUtf8(run);
        }
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool control = com::IsControlChar(c);
        // Plain runs are copied whole. For "a", tab, "b" the tab at index 1 flushes "a", adds
        // "\x09" and moves plain to 2; the flush after the loop adds "b".
        if (!control && !com::IsBidiControl(c)) continue;
        flush(i);
        char buf[8];
        std::snprintf(buf, sizeof buf, control ? "\\x%02X" : "\\u%04X", static_cast<unsigned>(c));
        out += buf;
        plain = i + 1;
    }
    flush(text.size());
}

void AppendTerminalLines(std::string &out, std::string_view utf8) {
    for (size_t from = 0; from < utf8.size();) {
        // With no line end or tab left, find_first_of gives npos and min turns it into the size,
        // which ends the loop after this last piece.
        const size_t kept = std::min(utf8.find_first_of("\n\t", from), utf8.size());
        AppendTerminalText(out, com::FromUtf8(utf8.substr(from, kept - from)));
        if (kept == utf8.size()) break;
        out += utf8[kept];
        from = kept + 1;
    }
}

std::string TerminalMessage(com::TextView text) {
    std::string out;
    for (size_t from = 0;;) {
        const size_t gap = text.find(u"\n\n", from);
        // When gap is npos the length is still at least what remains, so substr takes the rest of
        // the text.
        out += TerminalText(text.substr(from, gap - from));
        if (gap == com::TextView::npos) return out;
        from = gap + 2;
        // Further line ends belong to the same gap: "a\n\n\nb" becomes "a b". A single line end is
        // no gap and comes out as "\x0A".
        while (from < text.size() && text[from] == u'\n')
            ++from;
        out += ' ';
    }
}

} // namespace qm::qmdump
