#pragma once
// What qmdump writes: standard output through one buffer, errors on standard
// error after what came before them, and the two forms of an error.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/error.h"

namespace qm::qmdump {

inline constexpr int kExitOk = 0, kExitProjectError = 1, kExitUsage = 2, kExitNoFile = 2;

// Standard output through one reused buffer, written out in large pieces.
// Anything for standard error is written after what came before it here.
class Output {
public:
    ~Output() { Flush(); }
    std::string &buf() { return buf_; }
    void Put(std::string_view s) {
        if (s.size() >= kDirect) return PutDirect(s);
        buf_ += s;
        Spill();
    }
    // Writes the buffer when it has grown large: memory stays bounded however
    // large the module texts.
    void Spill() {
        if (buf_.size() >= kPiece) Flush();
    }
    void Flush();
    // "qmdump: WHICH: MESSAGE" on standard error: `which` (a file, a code) as
    // TerminalText writes it, `message` made safe already (ErrorLine, or qmdump's own).
    void Error(com::TextView which, const std::string &message);

private:
    static constexpr size_t kPiece = 1 << 20;
    // A piece this large is written as it is, after the buffer: copied into it, it
    // would only grow the buffer, page by new page.
    static constexpr size_t kDirect = 64 << 10;
    void PutDirect(std::string_view s);
    std::string buf_;
};

// A code named by its position, where its name could not be read.
com::Text CodeLabel(int32_t position);

// What an allocation that failed in qmdump's own reading becomes: error 7 of
// the piece being read, as inside the engines' members.
com::Error OutOfMemory();

// {"number": n, "source": "...", "description": "..."}: the description as the engine gave it.
std::string ErrorJson(const com::Error &e);

// The error for people, its description in the interface's language.
std::string ErrorLine(const com::Error &e);

} // namespace qm::qmdump
