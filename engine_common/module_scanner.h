#pragma once
// The module text scanner: cuts a module's lines into procedure records with
// a line-by-line state machine. Works on whole lines; of VB's tokens it reads
// only the keywords of heads and end lines, and, on a head line, the strings,
// comments and ":" that tell whether the procedure ends on that line.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine_common/analyzer_kinds.h"
#include "engine_common/record_text.h"
#include "platform/com/text.h"
#include "platform/com/type_library.h"
#include "platform/system/file_bytes.h"

namespace qm::engine {

using com::Text;
using com::TextView;

// Receives each record in order; "(General)" comes last.
using RecordSink = std::function<void(Text name, com::ProcKind kind, Text text)>;

// Where a record's text stands in its file: the 1-based line of its first
// line and how many lines it has (0 and 0 for an empty "(General)"). Every
// record, "(General)" too, is one unbroken run of the file's lines.
struct RecordPlace {
    int32_t firstLine = 0;
    int32_t lineCount = 0;
    friend bool operator==(const RecordPlace &, const RecordPlace &) = default;
};
using PlacedRecordSink =
    std::function<void(Text name, com::ProcKind kind, Text text, RecordPlace place)>;

// Cuts the bytes of a module file (Unicode or ANSI code page text, as
// sys::DetectSource decides). A head without "("
// raises error 5 with `errorSource` after the records before it were handed on.
void CutModuleBytes(std::string_view bytes, const AnalyzerKind &kind, TextView errorSource,
                    const RecordSink &sink);

// The same cut over lines already decoded; the reference for the byte path.
void CutModuleLines(std::span<const Text> lines, const AnalyzerKind &kind, TextView errorSource,
                    const RecordSink &sink);

// The same two cuts, each record handed on with its place in the file.
void CutModuleBytes(std::string_view bytes, const AnalyzerKind &kind, TextView errorSource,
                    const PlacedRecordSink &sink);
void CutModuleLines(std::span<const Text> lines, const AnalyzerKind &kind, TextView errorSource,
                    const PlacedRecordSink &sink);
// CutModuleBytes cut in `parts` parts at once, as a module of several
// megabytes is, however small the bytes: for tests that hold it to the cut
// from the start.
void CutModuleBytesInParts(std::string_view bytes, const AnalyzerKind &kind, TextView errorSource,
                           const PlacedRecordSink &sink, unsigned parts);

// The cut of a module file read whole, which the records keep for their texts:
// each text is decoded only when asked for. The file is held once, however
// many records there are.
using CutSink =
    std::function<void(Text name, com::ProcKind kind, RecordText text, RecordPlace place)>;
void CutModuleFile(sys::FileBytes file, const AnalyzerKind &kind, TextView errorSource,
                   const CutSink &sink);
// The same for a reader that takes each record as it is handed on and keeps
// none (a stream): the pages of a mapped file before a record handed on are let
// go of (read again should a text be asked for later). `inOrder`: in one pass on
// this thread, each record handed on as the cut reaches it, so that what is in
// memory stays that of a few records however large the file.
void StreamModuleFile(sys::FileBytes file, const AnalyzerKind &kind, TextView errorSource,
                      const CutSink &sink, bool inOrder);

// The head keyword that `line` begins with after its leading blanks and tabs,
// among `recognisers` (without regard to ASCII letter case): where the name
// starts and its kind. False when none.
struct HeadMatch {
    size_t keywordLength = 0; // with the leading blanks
    com::ProcKind kind;
};
bool MatchHead(TextView line, uint16_t recognisers, HeadMatch &match) noexcept;

} // namespace qm::engine
