#pragma once
// A large module cut in parts at once, one thread each, into the records one cut
// from the start would make. For the scanner's own files.

#include <exception>
#include <string_view>
#include <vector>

#include "engine_common/analyzer_kinds.h"
#include "engine_common/cut_machine.h"

namespace qm::engine::cut {

// How many parts a module of `size` bytes is cut in on this machine: 1 below
// a few megabytes, where threads would cost more than they save.
unsigned CutPartsFor(size_t size);

struct CutPiece {
    Text name;
    com::ProcKind kind;
    LineRef first, last;
};

// The records of the cut in the module's order, part after part, their lines
// counted from its start; "(General)" apart. `error` is what the cut raised after
// the records before it.
struct PartsCut {
    std::vector<std::vector<CutPiece>> pieces;
    GeneralRun general;
    std::exception_ptr error;
    bool crlfOnly = false; // every line of the bytes ends in CR LF
};

// The bytes (in an ASCII-transparent code page) cut in `parts` parts, `parts` >= 2.
PartsCut CutInParts(std::string_view bytes, int codePage, const AnalyzerKind &kind,
                    TextView errorSource, unsigned parts);

} // namespace qm::engine::cut
