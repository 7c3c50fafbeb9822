#include "engine_common/cut_in_parts.h"

#include <cstring>
#include <functional>
#include <system_error>
#include <thread>

#include "platform/system/byte_masks.h"

namespace qm::engine::cut {
namespace {

// A large module is cut in parts at once, one thread each. Every part but the
// first guesses where it may begin: just after the first line at or past its
// share's start that begins with an end keyword, where the state is Outside
// again if a procedure ends there. The part before it cuts on until a
// procedure of its own ends on that very line, and then stops: the two meet
// and the next part's records follow its own. Where they do not meet (that
// line ended nothing, or the part before stopped earlier for good), the part
// before cuts on to the end and the later parts are not used. So the records
// are always those of one cut from the start.
struct CutPart {
    size_t from = 0;          // its first line's start
    LineRef after;            // the end line it begins after (line 0 of its own count)
    size_t syncAt = SIZE_MAX; // where the next part begins: its `after` line's start
    std::vector<CutPiece> pieces;
    CutOutcome outcome;
    std::exception_ptr error; // raised after the pieces before it were cut
    bool ended = false, lone = false;
};

// The start of the first line at or after byte `at` (past the end when none).
size_t LineStartFrom(std::string_view bytes, size_t at) {
    const char *const p = bytes.data();
    const size_t n = bytes.size();
    if (at == 0) return 0;
    // In windows, so that a text without one of the two marks is not searched
    // to its end for it again and again.
    constexpr size_t kWindow = size_t{1} << 16;
    for (size_t j = at - 1; j < n;) {
        const size_t w = std::min(n - j, kWindow);
        const auto *lf = static_cast<const char *>(std::memchr(p + j, '\n', w));
        const auto *cr = static_cast<const char *>(
            std::memchr(p + j, '\r', lf ? static_cast<size_t>(lf - (p + j)) : w));
        const char *hit = cr ? cr : lf;
        if (!hit) {
            j += w;
            continue;
        }
        const auto k = static_cast<size_t>(hit - p);
        if (sys::bytes64::EndAt(p, n, k)) return k + 1;
        j = k + 1; // a CR whose LF follows
    }
    return n + 1;
}

// From the line starting at `from`, the first line that begins with an end
// keyword after its blanks, and where the line after it starts; false if none.
bool FindEndLine(std::string_view bytes, size_t from, LineRef &line, size_t &next) {
    sys::ByteLineCursor cursor(bytes, from);
    sys::ByteLineCursor::Line l;
    while (cursor.Next(l)) {
        const char *p = bytes.data() + l.begin;
        const size_t n = l.end - l.begin, k = Indent(p, n);
        for (std::string_view kw : kEndKeywords)
            if (BeginsWith(p + k, n - k, kw)) {
                line = {0, l.begin, l.end};
                next = cursor.Position();
                return true;
            }
    }
    return false;
}

} // namespace

unsigned CutPartsFor(size_t size) {
    const size_t wanted = size / (size_t{3} << 20);
    if (wanted < 2) return 1;
    // Asked of the system once: most modules never get here.
    static const unsigned have = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<size_t>({wanted, have, 8}));
}

PartsCut CutInParts(std::string_view bytes, int codePage, const AnalyzerKind &kind,
                    TextView errorSource, unsigned parts) {
    std::vector<CutPart> cut(1);
    for (unsigned k = 1; k < parts; ++k) {
        const size_t share = LineStartFrom(bytes, bytes.size() / parts * k);
        if (share > bytes.size()) break;
        // A share that starts before the last part's line would find that line again.
        if (cut.size() > 1 && share <= cut.back().after.begin) continue;
        CutPart part;
        if (!FindEndLine(bytes, share, part.after, part.from)) break;
        if (cut.size() > 1 && part.after.begin <= cut.back().after.begin) continue;
        cut.back().syncAt = part.after.begin;
        cut.push_back(std::move(part));
    }
    auto run = [&](CutPart &part, bool first) {
        ByteSource src =
            first ? ByteSource(bytes, codePage) : ByteSource(bytes, codePage, part.from, 1);
        try {
            part.outcome = CutFrom(
                src, kind, errorSource,
                [&part](Text name, com::ProcKind procKind, const LineRef *s, const LineRef &e) {
                    part.pieces.push_back({std::move(name), procKind, *s, e});
                },
                first ? LineRef{} : part.after, part.syncAt);
        } catch (...) {
            part.error = std::current_exception();
        }
        part.ended = src.Ended();
        part.lone = src.MetLoneEnd();
    };
    std::vector<std::thread> threads;
    size_t started = 1;
    try {
        for (; started < cut.size(); ++started)
            threads.emplace_back(run, std::ref(cut[started]), false);
    } catch (const std::system_error &) {
        // No more threads: the rest are cut here.
    }
    run(cut[0], true);
    for (size_t k = started; k < cut.size(); ++k)
        run(cut[k], false);
    for (std::thread &t : threads)
        t.join();

    // The parts one after another, as long as each meets the next; each
    // part's lines are counted on from the line the part before ended on.
    PartsCut out;
    bool lone = false, found = false;
    size_t shift = 0;
    for (size_t k = 0;; ++k) {
        CutPart &part = cut[k];
        for (CutPiece &piece : part.pieces) {
            piece.first.index += shift;
            piece.last.index += shift;
        }
        out.pieces.push_back(std::move(part.pieces));
        lone = lone || part.lone;
        if (part.error) {
            out.error = part.error;
            return out;
        }
        // The run is the first one found: once closed it is no longer followed.
        if (!found && part.outcome.general.Found()) {
            found = true;
            out.general = part.outcome.general;
            out.general.Shift(shift);
        }
        if (!part.outcome.synced || k + 1 == cut.size()) {
            out.crlfOnly = part.ended && !lone;
            return out;
        }
        shift += part.outcome.end.index; // the next part's line 0
    }
}

} // namespace qm::engine::cut
