#include "engine_common/module_scanner.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "engine_common/cut_in_parts.h"
#include "engine_common/cut_machine.h"
#include "platform/system/byte_lines.h"
#include "platform/system/codepage.h"
#include "platform/system/source_text.h"

namespace qm::engine {
namespace {

using cut::BeginsWith;
using cut::LineRef;

// Lines already decoded.
class TextSource {
public:
    using Char = char16_t;
    explicit TextSource(std::span<const Text> lines) : lines_(lines) {}
    bool Next(const Char *&p, size_t &n, LineRef &ref) {
        if (next_ == lines_.size()) return false;
        p = lines_[next_].data();
        n = lines_[next_].size();
        ref = {next_, 0, 0};
        ++next_;
        return true;
    }
    size_t Indent(const Char *p, size_t n) const noexcept { return cut::Indent(p, n); }
    bool FindEnd(std::string_view endKw, LineRef &e) {
        const Char *p = nullptr;
        size_t n = 0;
        LineRef cur;
        while (Next(p, n, cur)) {
            e = cur;
            const size_t k = cut::Indent(p, n);
            if (BeginsWith(p + k, n - k, endKw)) return true;
        }
        return false;
    }
    template <class Use> void WithRest(const Char *p, size_t n, size_t from, Use use) const {
        use(TextView(p + from, n - from));
    }
    Text Join(size_t s, size_t e) const {
        size_t n = 0;
        for (size_t i = s; i <= e; ++i)
            n += lines_[i].size() + 2;
        Text out;
        out.reserve(n);
        for (size_t i = s; i <= e; ++i) {
            out += lines_[i];
            out += u"\r\n";
        }
        return out;
    }

private:
    std::span<const Text> lines_;
    size_t next_ = 0;
};

// Lines s..e (0-based) as a place in the file. Line numbers past 32 bits
// are held at the top.
RecordPlace Place(size_t s, size_t e) noexcept {
    constexpr size_t kTop = 0x7FFFFFFF;
    return {static_cast<int32_t>(std::min(s + 1, kTop)),
            static_cast<int32_t>(std::min(e - s + 1, kTop))};
}

PlacedRecordSink Unplaced(const RecordSink &sink) {
    return [&sink](Text name, com::ProcKind kind, Text text, RecordPlace) {
        sink(std::move(name), kind, std::move(text));
    };
}

// The whole cut of a source, "(General)" last.
template <class Source, class Emit>
void Cut(Source &src, const AnalyzerKind &kind, TextView errorSource, Emit emit) {
    const cut::CutOutcome outcome = cut::CutFrom(src, kind, errorSource, emit, LineRef{}, SIZE_MAX);
    cut::EmitGeneral(outcome.general, emit);
}

// The byte path, each record's text handed on as `text(first, last)` makes it.
// Cut in `parts` parts (cut_in_parts.h) when more than one. Answers whether
// every line of the bytes ends in CR LF.
template <class MakeText, class Emit>
bool CutBytes(std::string_view bytes, int codePage, const AnalyzerKind &kind, TextView errorSource,
              MakeText text, Emit emit, unsigned parts) {
    auto hand = [&](Text name, com::ProcKind procKind, const LineRef *s, const LineRef &e) {
        if (!s) {
            emit(std::move(name), procKind, decltype(text(e, e))(), RecordPlace{});
            return;
        }
        emit(std::move(name), procKind, text(*s, e), Place(s->index, e.index));
    };
    if (parts < 2) {
        cut::ByteSource src(bytes, codePage);
        Cut(src, kind, errorSource, hand);
        return src.EndedCrLfOnly();
    }
    cut::PartsCut parted = cut::CutInParts(bytes, codePage, kind, errorSource, parts);
    for (std::vector<cut::CutPiece> &part : parted.pieces) {
        for (cut::CutPiece &piece : part)
            hand(std::move(piece.name), piece.kind, &piece.first, piece.last);
        // Let go of each part once handed on: a reader that keeps no record (a
        // stream) then never holds all the pieces and what it makes of them at once.
        std::vector<cut::CutPiece>().swap(part);
    }
    if (parted.error) std::rethrow_exception(parted.error);
    cut::EmitGeneral(parted.general, hand);
    return parted.crlfOnly;
}

template <class MakeText, class Emit>
bool CutBytes(std::string_view bytes, int codePage, const AnalyzerKind &kind, TextView errorSource,
              MakeText text, Emit emit) {
    return CutBytes(bytes, codePage, kind, errorSource, text, emit, cut::CutPartsFor(bytes.size()));
}

} // namespace

bool MatchHead(TextView line, uint16_t recognisers, HeadMatch &match) noexcept {
    const size_t indent = cut::Indent(line.data(), line.size());
    const std::optional<cut::Head> h =
        cut::FindHead(line.data() + indent, line.size() - indent, recognisers);
    if (!h) return false;
    match = {indent + h->length, h->kind};
    return true;
}

void CutModuleLines(std::span<const Text> lines, const AnalyzerKind &kind, TextView errorSource,
                    const RecordSink &sink) {
    CutModuleLines(lines, kind, errorSource, Unplaced(sink));
}

void CutModuleBytes(std::string_view bytes, const AnalyzerKind &kind, TextView errorSource,
                    const RecordSink &sink) {
    CutModuleBytes(bytes, kind, errorSource, Unplaced(sink));
}

void CutModuleLines(std::span<const Text> lines, const AnalyzerKind &kind, TextView errorSource,
                    const PlacedRecordSink &sink) {
    const Text one[1];
    TextSource src(lines.empty() ? std::span<const Text>(one) : lines);
    Cut(src, kind, errorSource,
        [&](Text name, com::ProcKind procKind, const LineRef *s, const LineRef &e) {
            if (!s) {
                sink(std::move(name), procKind, Text(), RecordPlace{});
                return;
            }
            sink(std::move(name), procKind, src.Join(s->index, e.index), Place(s->index, e.index));
        });
}

namespace {

void CutDetected(std::string_view file, const AnalyzerKind &kind, TextView errorSource,
                 const PlacedRecordSink &sink, std::optional<unsigned> parts) {
    const sys::SourceText detected = sys::DetectSource(file, sys::AnsiCodePage());
    const std::string_view bytes = detected.Bytes(file);
    const int cp = detected.codePage;
    if (!sys::AsciiTransparent(cp)) {
        CutModuleLines(sys::DecodeEachLine(bytes, cp), kind, errorSource, sink);
        return;
    }
    CutBytes(
        bytes, cp, kind, errorSource,
        [&](const LineRef &s, const LineRef &e) {
            return sys::DecodeLines(bytes.substr(s.begin, e.end - s.begin), cp);
        },
        sink, parts ? *parts : cut::CutPartsFor(bytes.size()));
}

} // namespace

void CutModuleBytes(std::string_view file, const AnalyzerKind &kind, TextView errorSource,
                    const PlacedRecordSink &sink) {
    CutDetected(file, kind, errorSource, sink, std::nullopt);
}

void CutModuleBytesInParts(std::string_view file, const AnalyzerKind &kind, TextView errorSource,
                           const PlacedRecordSink &sink, unsigned parts) {
    CutDetected(file, kind, errorSource, sink, parts);
}

namespace {

// `parts`: nothing for as many as the module's size asks for. `letGo`: the pages
// of a mapped file before each record are let go of once it is handed on.
void CutFile(sys::FileBytes file, const AnalyzerKind &kind, TextView errorSource,
             const CutSink &sink, std::optional<unsigned> parts, bool letGo) {
    auto source = std::make_shared<ModuleSource>();
    sys::SourceText detected = sys::DetectSource(file.view(), sys::AnsiCodePage());
    source->codePage = detected.codePage;
    if (detected.utf8) {
        // The file itself is not needed again.
        source->storage = sys::FileBytes(std::move(*detected.utf8));
        source->bytes = source->storage.view();
    } else {
        source->storage = std::move(file);
        source->bytes = source->storage.view().substr(detected.markLength);
    }
    const std::string_view bytes = source->bytes;
    if (!sys::AsciiTransparent(source->codePage)) {
        CutModuleLines(sys::DecodeEachLine(bytes, source->codePage), kind, errorSource,
                       [&](Text name, com::ProcKind procKind, Text text, RecordPlace place) {
                           sink(std::move(name), procKind, RecordText(std::move(text)), place);
                       });
        return;
    }
    const std::shared_ptr<const ModuleSource> shared = source;
    const size_t offset = static_cast<size_t>(bytes.data() - shared->storage.view().data());
    size_t begin = 0, gone = 0; // the last record's start; what was let go of
    auto hand = [&](Text name, com::ProcKind procKind, RecordText text, RecordPlace place) {
        sink(std::move(name), procKind, std::move(text), place);
        // In steps of megabytes: a call into the system for every record would cost more.
        if (letGo && begin >= gone + (size_t{4} << 20)) {
            shared->storage.LetGo(offset + gone, offset + begin);
            gone = begin;
        }
    };
    // Known only once the cut has seen every line; the records read it when asked for
    // text (a text asked for during the cut is decoded by the rule for every line end).
    source->crlfOnly = CutBytes(
        bytes, shared->codePage, kind, errorSource,
        [&](const LineRef &s, const LineRef &e) {
            begin = s.begin;
            return RecordText(shared, s.begin, e.end);
        },
        hand, parts ? *parts : cut::CutPartsFor(bytes.size()));
}

} // namespace

void CutModuleFile(sys::FileBytes file, const AnalyzerKind &kind, TextView errorSource,
                   const CutSink &sink) {
    CutFile(std::move(file), kind, errorSource, sink, std::nullopt, false);
}

void StreamModuleFile(sys::FileBytes file, const AnalyzerKind &kind, TextView errorSource,
                      const CutSink &sink, bool inOrder) {
    CutFile(std::move(file), kind, errorSource, sink,
            inOrder ? std::optional<unsigned>(1) : std::nullopt, true);
}

} // namespace qm::engine
