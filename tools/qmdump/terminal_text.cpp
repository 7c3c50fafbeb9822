#include "tools/qmdump/terminal_text.h"

#include <cstdio>

namespace qm::qmdump {

std::string TerminalText(com::TextView text) {
    std::string out;
    out.reserve(text.size());
    size_t plain = 0; // start of the run of units without a control character
    auto flush = [&](size_t end) {
        if (end > plain) out += com::ToUtf8(text.substr(plain, end - plain));
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0x20 && c != 0x7F && (c < 0x80 || c > 0x9F)) continue;
        flush(i);
        char buf[8];
        std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(c));
        out += buf;
        plain = i + 1;
    }
    flush(text.size());
    return out;
}

std::string TerminalMessage(com::TextView text) {
    std::string out;
    for (size_t from = 0;;) {
        const size_t gap = text.find(u"\n\n", from);
        out += TerminalText(text.substr(from, gap - from));
        if (gap == com::TextView::npos) return out;
        from = gap + 2;
        while (from < text.size() && text[from] == u'\n')
            ++from;
        out += ' ';
    }
}

} // namespace qm::qmdump
