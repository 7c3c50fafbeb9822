#include "engine_common/module_scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <type_traits>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "platform/com/error.h"
#include "platform/com/fold.h"
#include "platform/system/byte_lines.h"
#include "platform/system/byte_masks.h"
#include "platform/system/codepage.h"
#include "platform/system/lines.h"
#include "platform/system/source_text.h"

namespace qm::engine {
namespace {

enum class EndKind : uint8_t { Sub, Function, Property };

struct HeadKeyword {
    std::string_view lower; // compared with the line folded to lower case
    uint16_t recogniser;
    int32_t procType;
    bool isStatic;
    EndKind end;
};

// The forty head keywords, each recogniser's in its own order. "Friend" heads
// take the codes of the "Public" forms.
constexpr HeadKeyword kHeads[] = {
    {"sub ", kRecSub, 1, false, EndKind::Sub},
    {"private sub ", kRecSub, 3, false, EndKind::Sub},
    {"public sub ", kRecSub, 1, false, EndKind::Sub},
    {"static sub ", kRecSub, 2, true, EndKind::Sub},
    {"private static sub ", kRecSub, 4, true, EndKind::Sub},
    {"public static sub ", kRecSub, 2, true, EndKind::Sub},
    {"friend sub ", kRecSub, 1, false, EndKind::Sub},
    {"friend static sub ", kRecSub, 2, true, EndKind::Sub},
    {"function ", kRecFunction, 5, false, EndKind::Function},
    {"private function ", kRecFunction, 7, false, EndKind::Function},
    {"public function ", kRecFunction, 5, false, EndKind::Function},
    {"static function ", kRecFunction, 6, true, EndKind::Function},
    {"private static function ", kRecFunction, 8, true, EndKind::Function},
    {"public static function ", kRecFunction, 6, true, EndKind::Function},
    {"friend function ", kRecFunction, 5, false, EndKind::Function},
    {"friend static function ", kRecFunction, 6, true, EndKind::Function},
    {"property get ", kRecPropertyGet, 9, false, EndKind::Property},
    {"private property get ", kRecPropertyGet, 11, false, EndKind::Property},
    {"public property get ", kRecPropertyGet, 9, false, EndKind::Property},
    {"static property get ", kRecPropertyGet, 10, true, EndKind::Property},
    {"private static property get ", kRecPropertyGet, 12, true, EndKind::Property},
    {"public static property get ", kRecPropertyGet, 10, true, EndKind::Property},
    {"friend property get ", kRecPropertyGet, 9, false, EndKind::Property},
    {"friend static property get ", kRecPropertyGet, 10, true, EndKind::Property},
    {"property let ", kRecPropertyLet, 13, false, EndKind::Property},
    {"private property let ", kRecPropertyLet, 15, false, EndKind::Property},
    {"public property let ", kRecPropertyLet, 13, false, EndKind::Property},
    {"static property let ", kRecPropertyLet, 14, true, EndKind::Property},
    {"private static property let ", kRecPropertyLet, 16, true, EndKind::Property},
    {"public static property let ", kRecPropertyLet, 14, true, EndKind::Property},
    {"friend property let ", kRecPropertyLet, 13, false, EndKind::Property},
    {"friend static property let ", kRecPropertyLet, 14, true, EndKind::Property},
    {"property set ", kRecPropertySet, 17, false, EndKind::Property},
    {"private property set ", kRecPropertySet, 19, false, EndKind::Property},
    {"public property set ", kRecPropertySet, 17, false, EndKind::Property},
    {"static property set ", kRecPropertySet, 18, true, EndKind::Property},
    {"private static property set ", kRecPropertySet, 20, true, EndKind::Property},
    {"public static property set ", kRecPropertySet, 18, true, EndKind::Property},
    {"friend property set ", kRecPropertySet, 17, false, EndKind::Property},
    {"friend static property set ", kRecPropertySet, 18, true, EndKind::Property},
};

constexpr std::string_view EndKeyword(EndKind k) {
    switch (k) {
    case EndKind::Sub:
        return "end sub";
    case EndKind::Function:
        return "end function";
    case EndKind::Property:
        return "end property";
    }
    return {};
}

// The n units at p begin with the lower-case keyword kw, letters compared without case.
template <class Ch> bool BeginsWith(const Ch *p, size_t n, std::string_view kw) noexcept {
    return com::StartsWithLower(std::basic_string_view<Ch>(p, n), kw);
}

// Only lines beginning with one of these letters can be a head.
template <class Ch> bool MayBeHead(Ch first) noexcept {
    const Ch c = com::FoldAscii(first);
    return c == Ch('s') || c == Ch('f') || c == Ch('p');
}

template <class Ch> bool IsBlank(Ch c) noexcept {
    return c == ' ' || c == '\t';
}

// The blanks and tabs a line starts with; heads and end lines are tested after them.
template <class Ch> size_t Indent(const Ch *p, size_t n) noexcept {
    size_t k = 0;
    while (k < n && IsBlank(p[k]))
        ++k;
    return k;
}

// True when one of the statements of `line` (split at ":" outside string
// literals, up to a comment) begins with `endKw`: the procedure ends on its head line.
template <class Ch>
bool HasEndStatement(std::basic_string_view<Ch> line, std::string_view endKw) noexcept {
    size_t k = 0;
    while (k < line.size()) {
        k += Indent(line.data() + k, line.size() - k);
        const std::basic_string_view<Ch> rest = line.substr(k);
        if (BeginsWith(rest.data(), rest.size(), endKw)) return true;
        if (BeginsWith(rest.data(), rest.size(), "rem") &&
            (rest.size() == 3 || IsBlank(rest[3]) || rest[3] == ':'))
            return false;
        bool quoted = false;
        for (; k < line.size(); ++k) {
            const Ch c = line[k];
            if (c == '"') quoted = !quoted;
            if (quoted) continue;
            if (c == '\'') return false;
            if (c == ':') break;
        }
        ++k;
    }
    return false;
}

// kHeads holds each kind's eight forms in this order: the place of a form
// by its modifier word (none, "private", "public", "friend") and "static".
constexpr size_t kFormSlot[4][2] = {{0, 3}, {1, 4}, {2, 5}, {6, 7}};
constexpr std::string_view kModifiers[4] = {"", "private ", "public ", "friend "};
constexpr std::string_view kKindWords[5] = {"sub ", "function ", "property get ", "property let ",
                                            "property set "};

constexpr bool HeadsInFormOrder() {
    for (size_t kind = 0; kind < 5; ++kind)
        for (size_t mod = 0; mod < 4; ++mod)
            for (size_t st = 0; st < 2; ++st) {
                const std::string_view want = kHeads[kind * 8 + kFormSlot[mod][st]].lower;
                const std::string_view m = kModifiers[mod], s = st ? "static " : "",
                                       k = kKindWords[kind];
                if (want.size() != m.size() + s.size() + k.size() ||
                    want.substr(0, m.size()) != m || want.substr(m.size(), s.size()) != s ||
                    want.substr(m.size() + s.size()) != k)
                    return false;
            }
    return true;
}
static_assert(std::size(kHeads) == 40 && HeadsInFormOrder());

// The head keyword a line begins with, read word by word: no keyword begins
// another, so at most one of kHeads matches.
template <class Ch>
const HeadKeyword *FindHead(const Ch *p, size_t n, uint16_t recognisers) noexcept {
    if (n == 0 || !MayBeHead(p[0])) return nullptr;
    size_t mod = 0, k = 0;
    for (size_t m = 1; m < 4; ++m)
        if (BeginsWith(p, n, kModifiers[m])) {
            mod = m;
            k = kModifiers[m].size();
            break;
        }
    const bool isStatic = BeginsWith(p + k, n - k, "static ");
    if (isStatic) k += 7;
    for (size_t kind = 0; kind < 5; ++kind)
        if (BeginsWith(p + k, n - k, kKindWords[kind])) {
            const HeadKeyword &h = kHeads[kind * 8 + kFormSlot[mod][isStatic ? 1 : 0]];
            return (recognisers & h.recogniser) ? &h : nullptr;
        }
    return nullptr;
}

// Where a line stands: its position and, for the byte source, its bytes.
struct LineRef {
    size_t index = 0;
    size_t begin = 0, end = 0; // offsets of the line without its end mark
};

// The module's lines one after another, as bytes of the file: only head lines
// are decoded (for their names). Relies on ASCII bytes standing for themselves
// in the code page and never occurring inside a multi-byte character at a line's
// start, and CR and LF never occurring inside one.
class ByteSource {
public:
    using Char = char;
    ByteSource(std::string_view bytes, int codePage)
        : bytes_(bytes), codePage_(codePage), cursor_(bytes) {}
    // The lines from `from` on (a line's start after the first), numbered from `index`.
    ByteSource(std::string_view bytes, int codePage, size_t from, size_t index)
        : bytes_(bytes), codePage_(codePage), cursor_(bytes, from), index_(index) {}
    bool Next(const Char *&p, size_t &n, LineRef &ref) {
        sys::ByteLineCursor::Line line;
        if (!cursor_.Next(line)) return false;
        p = bytes_.data() + line.begin;
        n = line.end - line.begin;
        ref = {index_++, line.begin, line.end};
        return true;
    }
    // Takes lines until one that begins with `endKw` after its blanks, which
    // `e` is then, or until the last line, which `e` is then (unless there
    // was none). The lines inside a procedure are most of a module: they are
    // walked here in one tight loop, its state in registers.
    bool FindEnd(std::string_view endKw, LineRef &e) noexcept {
        sys::ByteLineCursor cursor = cursor_;
        sys::ByteLineCursor::Line line;
        const char *const b = bytes_.data();
        const char first = endKw[0];
        size_t index = index_;
        bool found = false;
        for (;;) {
            index += cursor.PassLinesNotBeginning(endKw);
            if (!cursor.Next(line)) break;
            ++index;
            const char *const p = b + line.begin;
            const size_t n = line.end - line.begin;
            const size_t k = Indent(p, n);
            if (k < n && com::FoldAscii(p[k]) == first && BeginsWith(p + k, n - k, endKw)) {
                found = true;
                break;
            }
        }
        if (index != index_) e = {index - 1, line.begin, line.end};
        index_ = index;
        cursor_ = cursor;
        return found;
    }
    // True when the lines given were all there are and every end mark was CR LF.
    bool EndedCrLfOnly() const noexcept { return cursor_.EndedCrLfOnly(); }
    bool Ended() const noexcept { return cursor_.Ended(); }
    bool MetLoneEnd() const noexcept { return cursor_.MetLoneEnd(); }
    // The blanks and tabs that a line of the bytes starts with, sixteen bytes
    // at a time where the bytes go on that far.
    size_t Indent(const Char *p, size_t n) const noexcept {
        if (n == 0 || !IsBlank(p[0])) return 0;
#ifdef __SSE2__
        if (static_cast<size_t>(bytes_.data() + bytes_.size() - p) >= 16) {
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
            const auto blank = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
                _mm_cmpeq_epi8(w, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(w, _mm_set1_epi8('\t')))));
            if (blank != 0xFFFFu) return std::min(n, static_cast<size_t>(std::countr_one(blank)));
        }
#endif
        return engine::Indent(p, n);
    }
    // Hands `use` the head line's rest from `from` (past the blanks and the
    // keyword, all ASCII): as the bytes themselves when the rest is ASCII too,
    // else the line decoded. Either gives the same name and end test.
    template <class Use> void WithRest(const Char *p, size_t n, size_t from, Use use) const {
        const std::string_view rest(p + from, n - from);
        if (std::all_of(rest.begin(), rest.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            use(rest);
            return;
        }
        const Text line = sys::Decode(std::string_view(p, n), codePage_);
        use(TextView(line).substr(from));
    }

private:
    std::string_view bytes_;
    int codePage_;
    sys::ByteLineCursor cursor_;
    size_t index_ = 0;
};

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
    size_t Indent(const Char *p, size_t n) const noexcept { return engine::Indent(p, n); }
    bool FindEnd(std::string_view endKw, LineRef &e) {
        const Char *p = nullptr;
        size_t n = 0;
        LineRef cur;
        while (Next(p, n, cur)) {
            e = cur;
            const size_t k = engine::Indent(p, n);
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

template <class Ch> bool IsLeadingCommentLine(const Ch *p, size_t n) noexcept {
    return n > 0 && (p[0] == '\'' || p[0] == '#');
}

template <class Source, class Ch>
bool IndentedBeginsWith(const Source &src, const Ch *p, size_t n, std::string_view kw) noexcept {
    const size_t k = src.Indent(p, n);
    return BeginsWith(p + k, n - k, kw);
}

// Lines s..e (0-based) as a place in the file. Line numbers past 32 bits
// are held at the top.
RecordPlace Place(size_t s, size_t e) noexcept {
    constexpr size_t kTop = 0x7FFFFFFF;
    return {static_cast<int32_t>(std::min(s + 1, kTop)),
            static_cast<int32_t>(std::min(e - s + 1, kTop))};
}

PlacedRecordSink Unplaced(const RecordSink &sink) {
    return [&sink](Text name, int32_t procType, bool isStatic, Text text, RecordPlace) {
        sink(std::move(name), procType, isStatic, std::move(text));
    };
}

// "(General)", the first unbroken run of lines that nothing takes, followed
// while the cut walks the file once: a line that nothing has taken yet starts
// or lengthens the run; a line taken ends it. The only lines taken after they
// were passed are the comment lines directly above a head.
class GeneralRun {
public:
    void Untaken(const LineRef &from, const LineRef &to) {
        if (state_ == State::None) {
            state_ = State::Open;
            first_ = from;
        }
        if (state_ == State::Open) last_ = to;
    }
    // Lines from `s` on are taken; `beforeS` is the line before s.
    void TakenFrom(const LineRef &s, const LineRef &beforeS) {
        if (state_ != State::Open) return;
        if (s.index <= first_.index) {
            state_ = State::None; // the whole run was the comment above a head
            return;
        }
        last_ = beforeS;
        state_ = State::Closed;
    }
    bool Found() const noexcept { return state_ != State::None; }
    // Its lines counted on by `lines` (a run found in a later part of the file).
    void Shift(size_t lines) noexcept {
        first_.index += lines;
        last_.index += lines;
    }
    const LineRef &first() const noexcept { return first_; }
    const LineRef &last() const noexcept { return last_; }

private:
    enum class State { None, Open, Closed };
    State state_ = State::None;
    LineRef first_, last_;
};

// Where a cut stopped: the "(General)" run it followed, and whether it stopped
// just after a procedure that ended on the line starting at the `syncAt` it
// was given (`end`), where the state is Outside again.
struct CutOutcome {
    GeneralRun general;
    bool synced = false;
    LineRef end;
};

// The state machine in one pass over the lines, with the inner lines of blocks
// and procedures walked as the states InBlock and In<kind> would walk them.
// `emit(name, procType, isStatic, first, last)` hands on each procedure's
// record. Starts in the state Outside after `prev` (the line before the
// source's first); stops at the end of the lines, or once a procedure ends on
// the line that starts at byte `syncAt`.
template <class Source, class Emit>
CutOutcome CutFrom(Source &src, const AnalyzerKind &kind, TextView errorSource, Emit emit,
                   LineRef prev, size_t syncAt) {
    using Ch = typename Source::Char;
    const uint16_t rec = kind.recognisers;
    CutOutcome outcome;
    GeneralRun &general = outcome.general;
    // The comment lines directly above the current line, and the line before them.
    bool inRun = false;
    LineRef runStart, beforeRun;

    const Ch *p = nullptr;
    size_t n = 0;
    LineRef cur;
    bool more = src.Next(p, n, cur); // from the start, never false: an empty file is one empty line
    while (more) {
        if (n == 0) {
            general.Untaken(cur, cur);
            inRun = false;
            prev = cur;
            more = src.Next(p, n, cur);
            continue;
        }
        if ((rec & kRecBegin) && BeginsWith(p, n, "begin")) {
            const LineRef open = cur;
            bool closed = false;
            while (src.Next(p, n, cur))
                if (BeginsWith(p, n, "end")) {
                    closed = true;
                    break;
                }
            if (!closed) {
                // No "End": the block is not taken as one. Its lines stay
                // untaken (so they show in "(General)" rather than being lost),
                // and, as in InBlock, nothing after it is recognised.
                general.Untaken(open, cur);
                break;
            }
            general.TakenFrom(open, prev);
            inRun = false;
            prev = cur;
            more = src.Next(p, n, cur);
            continue;
        }
        if (((rec & kRecVersion) && BeginsWith(p, n, "version")) ||
            ((rec & kRecAttribute) && BeginsWith(p, n, "attribute"))) {
            general.TakenFrom(cur, prev);
            inRun = false;
            prev = cur;
            more = src.Next(p, n, cur);
            continue;
        }
        const size_t indent = src.Indent(p, n);
        const HeadKeyword *head = FindHead(p + indent, n - indent, rec);
        if (!head) {
            general.Untaken(cur, cur);
            if (!IsLeadingCommentLine(p, n)) {
                inRun = false;
            } else if (!inRun) {
                inRun = true;
                runStart = cur;
                beforeRun = prev;
            }
            prev = cur;
            more = src.Next(p, n, cur);
            continue;
        }
        // The name is the rest of the head line up to its first "(", without
        // the blanks before it.
        const std::string_view endKw = EndKeyword(head->end);
        Text name;
        bool ended = false;
        src.WithRest(p, n, indent + head->lower.size(), [&](auto rest) {
            const size_t paren = rest.find('(');
            if (paren == rest.npos) com::RaiseStd(com::err::kInvalidCall, Text(errorSource));
            auto nameView = rest.substr(0, paren);
            while (!nameView.empty() && IsBlank(nameView.back()))
                nameView.remove_suffix(1);
            name.assign(nameView.begin(), nameView.end());
            ended = HasEndStatement(rest, endKw);
        });

        // Comment lines directly above the head belong to it.
        const LineRef s = inRun ? runStart : cur;
        const LineRef beforeS = inRun ? beforeRun : prev;
        ended = ended || IndentedBeginsWith(src, p, n, endKw);
        LineRef e = cur;
        if (!ended) ended = src.FindEnd(endKw, e);
        emit(std::move(name), head->procType, head->isStatic, &s, e);
        general.TakenFrom(s, beforeS);
        // Without an end line the state never returns to Outside.
        if (!ended) break;
        if (e.begin == syncAt) {
            outcome.synced = true;
            outcome.end = e;
            break;
        }
        inRun = false;
        prev = e;
        more = src.Next(p, n, cur);
    }
    return outcome;
}

// "(General)", the last record: `first` null when it is empty.
template <class Emit> void EmitGeneral(const GeneralRun &general, Emit &emit) {
    if (general.Found())
        emit(Text(u"(General)"), 0 /* kProcGeneral */, false, &general.first(), general.last());
    else
        emit(Text(u"(General)"), 0 /* kProcGeneral */, false, nullptr, LineRef{});
}

// The whole cut of a source, "(General)" last.
template <class Source, class Emit>
void Cut(Source &src, const AnalyzerKind &kind, TextView errorSource, Emit emit) {
    const CutOutcome outcome = CutFrom(src, kind, errorSource, emit, LineRef{}, SIZE_MAX);
    EmitGeneral(outcome.general, emit);
}

// A large module is cut in parts at once, one thread each. Every part but the
// first guesses where it may begin: just after the first line at or past its
// share's start that begins with an end keyword, where the state is Outside
// again if a procedure ends there. The part before it cuts on until a
// procedure of its own ends on that very line, and then stops: the two meet
// and the next part's records follow its own. Where they do not meet (that
// line ended nothing, or the part before stopped earlier for good), the part
// before cuts on to the end and the later parts are not used. So the records
// are always those of one cut from the start.
struct CutPiece {
    Text name;
    int32_t type;
    bool isStatic;
    LineRef first, last;
};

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
    static constexpr std::string_view kEnds[] = {
        EndKeyword(EndKind::Sub), EndKeyword(EndKind::Function), EndKeyword(EndKind::Property)};
    sys::ByteLineCursor cursor(bytes, from);
    sys::ByteLineCursor::Line l;
    while (cursor.Next(l)) {
        const char *p = bytes.data() + l.begin;
        const size_t n = l.end - l.begin, k = Indent(p, n);
        for (std::string_view kw : kEnds)
            if (BeginsWith(p + k, n - k, kw)) {
                line = {0, l.begin, l.end};
                next = cursor.Position();
                return true;
            }
    }
    return false;
}

// How many parts a module of `size` bytes is cut in on this machine: 1 below
// a few megabytes, where threads would cost more than they save.
unsigned CutPartsFor(size_t size) {
    const size_t wanted = size / (size_t{3} << 20);
    if (wanted < 2) return 1;
    // Asked of the system once: most modules never get here.
    static const unsigned have = std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<size_t>({wanted, have, 8}));
}

// The byte path, each record's text handed on as `text(first, last)` makes it;
// false when the code page cannot take it. Cut in `parts` parts (see CutPart)
// when more than one. Answers whether every line of the bytes ends in CR LF.
template <class MakeText, class Emit>
bool CutBytes(std::string_view bytes, int codePage, const AnalyzerKind &kind, TextView errorSource,
              MakeText text, Emit emit, unsigned parts) {
    auto hand = [&](Text name, int32_t type, bool isStatic, const LineRef *s, const LineRef &e) {
        if (!s) {
            emit(std::move(name), type, isStatic, decltype(text(e, e))(), RecordPlace{});
            return;
        }
        emit(std::move(name), type, isStatic, text(*s, e), Place(s->index, e.index));
    };
    if (parts < 2) {
        ByteSource src(bytes, codePage);
        Cut(src, kind, errorSource, hand);
        return src.EndedCrLfOnly();
    }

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
                [&part](Text name, int32_t type, bool isStatic, const LineRef *s,
                        const LineRef &e) {
                    part.pieces.push_back({std::move(name), type, isStatic, *s, e});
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
    bool lone = false;
    const GeneralRun *general = nullptr;
    size_t shift = 0, generalShift = 0;
    for (size_t k = 0;; ++k) {
        CutPart &part = cut[k];
        auto moved = [shift](LineRef l) {
            l.index += shift;
            return l;
        };
        for (CutPiece &piece : part.pieces) {
            const LineRef first = moved(piece.first);
            hand(std::move(piece.name), piece.type, piece.isStatic, &first, moved(piece.last));
        }
        lone = lone || part.lone;
        if (part.error) std::rethrow_exception(part.error);
        // The run is the first one found: once closed it is no longer followed.
        if (!general && part.outcome.general.Found()) {
            general = &part.outcome.general;
            generalShift = shift;
        }
        if (!part.outcome.synced || k + 1 == cut.size()) {
            if (general) {
                GeneralRun at = *general;
                at.Shift(generalShift);
                EmitGeneral(at, hand);
            } else {
                EmitGeneral(GeneralRun(), hand);
            }
            return part.ended && !lone;
        }
        shift += part.outcome.end.index; // the next part's line 0
    }
}

template <class MakeText, class Emit>
bool CutBytes(std::string_view bytes, int codePage, const AnalyzerKind &kind, TextView errorSource,
              MakeText text, Emit emit) {
    return CutBytes(bytes, codePage, kind, errorSource, text, emit, CutPartsFor(bytes.size()));
}

} // namespace

bool MatchHead(TextView line, uint16_t recognisers, HeadMatch &match) noexcept {
    const size_t indent = Indent(line.data(), line.size());
    const HeadKeyword *h = FindHead(line.data() + indent, line.size() - indent, recognisers);
    if (!h) return false;
    match = {indent + h->lower.size(), h->procType, h->isStatic};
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
        [&](Text name, int32_t type, bool isStatic, const LineRef *s, const LineRef &e) {
            if (!s) {
                sink(std::move(name), type, isStatic, Text(), RecordPlace{});
                return;
            }
            sink(std::move(name), type, isStatic, src.Join(s->index, e.index),
                 Place(s->index, e.index));
        });
}

namespace {

void CutDetected(std::string_view file, const AnalyzerKind &kind, TextView errorSource,
                 const PlacedRecordSink &sink, std::optional<unsigned> parts) {
    const sys::SourceText detected = sys::DetectSource(file, sys::AnsiCodePage());
    const std::string_view bytes = detected.Bytes(file);
    const int cp = detected.codePage;
    if (!sys::AsciiTransparent(cp)) {
        std::vector<Text> lines;
        for (std::string_view l : sys::SplitLines(bytes))
            lines.push_back(sys::Decode(l, cp));
        CutModuleLines(lines, kind, errorSource, sink);
        return;
    }
    CutBytes(
        bytes, cp, kind, errorSource,
        [&](const LineRef &s, const LineRef &e) {
            return sys::DecodeLines(bytes.substr(s.begin, e.end - s.begin), cp);
        },
        sink, parts ? *parts : CutPartsFor(bytes.size()));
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

void CutModuleFile(sys::FileBytes file, const AnalyzerKind &kind, TextView errorSource,
                   const CutSink &sink) {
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
        std::vector<Text> lines;
        for (std::string_view l : sys::SplitLines(bytes))
            lines.push_back(sys::Decode(l, source->codePage));
        CutModuleLines(lines, kind, errorSource,
                       [&](Text name, int32_t type, bool isStatic, Text text, RecordPlace place) {
                           sink(std::move(name), type, isStatic, RecordText(std::move(text)),
                                place);
                       });
        return;
    }
    const std::shared_ptr<const ModuleSource> shared = source;
    // Known only once the cut has seen every line; the records read it when asked for text.
    source->crlfOnly = CutBytes(
        bytes, shared->codePage, kind, errorSource,
        [&](const LineRef &s, const LineRef &e) { return RecordText(shared, s.begin, e.end); },
        sink);
}

} // namespace qm::engine
