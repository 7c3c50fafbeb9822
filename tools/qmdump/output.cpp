/*
 * Collects standard output in one buffer and formats errors as JSON or as a line for people. Both
 * the direct write and Error flush the buffer first, which keeps the pieces in the order they were
 * produced.
 */
#include "tools/qmdump/output.h"

#include <cstdio>

#include "client/ui_text.h"
#include "tools/qmdump/json_text.h"
#include "tools/qmdump/terminal_text.h"

namespace qm::qmdump {

void Output::Flush() {
    std::fwrite(buf_.data(), 1, buf_.size(), stdout);
    std::fflush(stdout);
    buf_.clear();
}

// Put sends pieces of 64 KiB or more here. Without the flush they would overtake smaller pieces
// still in the buffer.
void Output::PutDirect(std::string_view s) {
    Flush();
    std::fwrite(s.data(), 1, s.size(), stdout);
}

void Output::Error(com::TextView which, const std::string &message) {
    Flush();
    std::fprintf(stderr, "qmdump: %s: %s\n", TerminalText(which).c_str(), message.c_str());
}

com::Text CodeLabel(int32_t position) {
    return com::FromUtf8("code " + std::to_string(position));
}

com::Error OutOfMemory() {
    return com::StdError(com::err::kOutOfMemory, u"qmdump");
}

std::string ErrorJson(const com::Error &e) {
    return "{\"number\": " + std::to_string(e.number()) +
           ", \"source\": " + JsonString(e.source()) +
           ", \"description\": " + JsonString(e.description()) + "}";
}

// For OutOfMemory() the line starts "error 7 (qmdump): ".
std::string ErrorLine(const com::Error &e) {
    return "error " + std::to_string(e.number()) + " (" + TerminalText(e.source()) +
           "): " + TerminalText(client::ShownDescription(e));
}

} // namespace qm::qmdump
