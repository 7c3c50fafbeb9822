#pragma once
// What the engines' own cut makes of a module's lines: the records the procedure
// list shows, and where that reading goes wrong. The index reads every head and
// closes a procedure at the next one; the cut cannot: a head without its end line
// takes the rest of the module, a design block without "End" hides everything after
// it, and a head without "(" stops the module with error 5. An editor shows these
// where they start, in the engine's terms.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine_common/xref/index.h"
#include "platform/com/error.h"

namespace qm::xref {

struct ReadRecord {
    com::Text name;
    com::ProcKind kind;     // "(General)" or a procedure's
    uint32_t firstLine = 0; // 1-based, its leading comments included
    uint32_t lineCount = 0; // 0 for an empty "(General)"
};

enum class ReadingFault : uint8_t {
    // The procedure whose head is on `line` has no end line before the next head
    // (`inner`, which is read as part of it), or none at all (`inner` 0: it takes the
    // rest of the module).
    HeadWithoutEnd,
    // The design block that starts at `line` does not end before code: it runs on to
    // the first line that begins with "End", and the procedures in it are not read
    // (`inner`: the first of them), or to the module's end.
    BlockWithoutEnd,
    CutStopped, // the cut raised `error` at `line` (a head without "(")
};

struct ReadingFinding {
    ReadingFault fault = ReadingFault::HeadWithoutEnd;
    uint32_t line = 0;  // 1-based
    uint32_t inner = 0; // 1-based; 0 for none
    std::optional<com::Error> error;
    friend bool operator==(const ReadingFinding &a, const ReadingFinding &b) {
        return a.fault == b.fault && a.line == b.line;
    }
};

struct ModuleReading {
    std::vector<ReadRecord> records; // in the cut's order, "(General)" last when it was reached
    std::vector<ReadingFinding> findings;
};

// The cut of a VB module (any kind: they share one reading) or of a workbook's module.
ModuleReading ReadAsTheEngineDoes(std::span<const com::Text> lines, Host host);

} // namespace qm::xref
