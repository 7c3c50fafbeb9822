#pragma once
// The cut's line state machine and the lines it reads, for the scanner's own files
// (module_scanner.cpp, cut_in_parts.cpp): the head and end keywords, the byte
// source of a module file and the cut from a line on.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine_common/analyzer_kinds.h"
#include "platform/com/error.h"
#include "platform/com/fold.h"
#include "platform/com/text.h"
#include "platform/com/type_library.h"
#include "platform/system/byte_lines.h"
#include "platform/system/codepage.h"

namespace qm::engine::cut {

using com::Text;
using com::TextView;

// The n units at p begin with the lower-case keyword kw, letters compared without case.
template <class Ch> constexpr bool BeginsWith(const Ch *p, size_t n, std::string_view kw) noexcept {
    return com::StartsWithLower(std::basic_string_view<Ch>(p, n), kw);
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

// A head is a modifier word or none, "static" or not, then the word of its kind.
// "Friend" heads take the codes of the "Public" forms.
struct ModifierWord {
    std::string_view lower;
    bool isPrivate;
};
inline constexpr ModifierWord kModifierWords[] = {
    {"private ", true}, {"public ", false}, {"friend ", false}};
inline constexpr std::string_view kStaticWord = "static ";

inline constexpr std::string_view kEndSub = "end sub", kEndFunction = "end function",
                                  kEndProperty = "end property";
inline constexpr std::string_view kEndKeywords[] = {kEndSub, kEndFunction, kEndProperty};

struct KindWord {
    std::string_view lower;
    com::ProcWord word;
    uint16_t recogniser;
    std::string_view end; // the keyword that ends it, in lower case
};
inline constexpr KindWord kKindWords[] = {
    {"sub ", com::ProcWord::Sub, kRecSub, kEndSub},
    {"function ", com::ProcWord::Function, kRecFunction, kEndFunction},
    {"property get ", com::ProcWord::PropertyGet, kRecPropertyGet, kEndProperty},
    {"property let ", com::ProcWord::PropertyLet, kRecPropertyLet, kEndProperty},
    {"property set ", com::ProcWord::PropertySet, kRecPropertySet, kEndProperty},
};

// Only lines beginning with one of these letters can be a head.
template <class Ch> constexpr bool MayBeHead(Ch first) noexcept {
    const Ch c = com::FoldAscii(first);
    return c == Ch('s') || c == Ch('f') || c == Ch('p');
}
constexpr bool EveryHeadWordMayBeHead() {
    for (const ModifierWord &m : kModifierWords)
        if (!MayBeHead(m.lower[0])) return false;
    for (const KindWord &w : kKindWords)
        if (!MayBeHead(w.lower[0])) return false;
    return MayBeHead(kStaticWord[0]);
}
static_assert(EveryHeadWordMayBeHead());

struct Head {
    com::ProcKind kind;
    size_t length;        // of its keywords with the blanks after them
    std::string_view end; // the end keyword, in lower case
};

// The head keywords a line begins with, read word by word: no word begins another,
// so at most one head matches.
template <class Ch>
std::optional<Head> FindHead(const Ch *p, size_t n, uint16_t recognisers) noexcept {
    if (n == 0 || !MayBeHead(p[0])) return std::nullopt;
    size_t k = 0;
    bool isPrivate = false;
    for (const ModifierWord &m : kModifierWords)
        if (BeginsWith(p, n, m.lower)) {
            isPrivate = m.isPrivate;
            k = m.lower.size();
            break;
        }
    const bool isStatic = BeginsWith(p + k, n - k, kStaticWord);
    if (isStatic) k += kStaticWord.size();
    for (const KindWord &w : kKindWords)
        if (BeginsWith(p + k, n - k, w.lower)) {
            if (!(recognisers & w.recogniser)) return std::nullopt;
            return Head{com::ProcKind(w.word, isPrivate, isStatic), k + w.lower.size(), w.end};
        }
    return std::nullopt;
}

// How a walk over the statements of a line ended.
enum class Walked { Stopped, InComment, InCode, InString };

// Walks the statements of `line` as VB splits them, at ":" outside string literals,
// up to a comment ("'", or "Rem" at a statement's start); `stop(rest)` is asked at
// each statement's start, past its blanks, and ends the walk when it answers true.
template <class Ch, class Stop>
Walked WalkStatements(std::basic_string_view<Ch> line, Stop stop) noexcept {
    size_t k = 0;
    bool quoted = false;
    while (k < line.size()) {
        k += Indent(line.data() + k, line.size() - k);
        const std::basic_string_view<Ch> rest = line.substr(k);
        if (stop(rest)) return Walked::Stopped;
        if (BeginsWith(rest.data(), rest.size(), "rem") &&
            (rest.size() == 3 || IsBlank(rest[3]) || rest[3] == ':'))
            return Walked::InComment;
        quoted = false;
        for (; k < line.size(); ++k) {
            const Ch c = line[k];
            if (c == '"') quoted = !quoted;
            if (quoted) continue;
            if (c == '\'') return Walked::InComment;
            if (c == ':') break;
        }
        ++k;
    }
    return quoted ? Walked::InString : Walked::InCode;
}

// True when one of the statements of `line` begins with `endKw`: the procedure
// ends on its head line.
template <class Ch>
bool HasEndStatement(std::basic_string_view<Ch> line, std::string_view endKw) noexcept {
    return WalkStatements(line, [endKw](std::basic_string_view<Ch> rest) {
               return BeginsWith(rest.data(), rest.size(), endKw);
           }) == Walked::Stopped;
}

// True when `line` goes on in the next one: it ends in a blank and "_" outside a
// string literal (a comment goes on too).
template <class Ch> bool Continues(std::basic_string_view<Ch> line) noexcept {
    size_t e = line.size();
    while (e > 0 && IsBlank(line[e - 1]))
        --e;
    if (e < 2 || line[e - 1] != '_' || !IsBlank(line[e - 2])) return false;
    return WalkStatements(line, [](std::basic_string_view<Ch>) { return false; }) !=
           Walked::InString;
}

// A logical line's physical lines joined as one for reading a head: each " _" and
// the blanks around it, and the next line's indent, become one blank.
template <class Ch>
void AppendContinued(std::basic_string<Ch> &joined, std::basic_string_view<Ch> next) {
    while (!joined.empty() && IsBlank(joined.back()))
        joined.pop_back();
    if (!joined.empty() && joined.back() == Ch('_')) joined.pop_back();
    while (!joined.empty() && IsBlank(joined.back()))
        joined.pop_back();
    joined += Ch(' ');
    const size_t k = Indent(next.data(), next.size());
    joined.append(next.data() + k, next.size() - k);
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
        return cut::Indent(p, n);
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

template <class Ch> bool IsLeadingCommentLine(const Ch *p, size_t n) noexcept {
    return n > 0 && (p[0] == '\'' || p[0] == '#');
}

template <class Source, class Ch>
bool IndentedBeginsWith(const Source &src, const Ch *p, size_t n, std::string_view kw) noexcept {
    const size_t k = src.Indent(p, n);
    return BeginsWith(p + k, n - k, kw);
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

// A logical line: the physical lines from one to the first that does not end in " _".
template <class Ch> struct LogicalLine {
    const Ch *first = nullptr; // its first physical line
    size_t firstSize = 0;
    const Ch *text = nullptr; // past the first line's indent: that line, or `joined`
    size_t size = 0;
    std::basic_string<Ch> joined;
};

// Reads the logical line that begins with the source's current line (`p`, `n`,
// `cur`), which are then its last physical line, and the head it begins with.
template <class Source, class Ch>
std::optional<Head> ReadHead(Source &src, const Ch *&p, size_t &n, LineRef &cur, LogicalLine<Ch> &l,
                             uint16_t recognisers) {
    using View = std::basic_string_view<Ch>;
    l.first = p;
    l.firstSize = n;
    const size_t indent = src.Indent(p, n);
    l.text = p + indent;
    l.size = n - indent;
    if (Continues(View(p, n))) {
        l.joined.assign(l.text, l.size);
        while (Continues(View(p, n)) && src.Next(p, n, cur))
            AppendContinued(l.joined, View(p, n));
        l.text = l.joined.data();
        l.size = l.joined.size();
    }
    return FindHead(l.text, l.size, recognisers);
}

// The state machine in one pass over the lines, with the inner lines of blocks
// and procedures walked as the states InBlock and In<kind> would walk them.
// `emit(name, kind, first, last)` hands on each procedure's record. Starts in
// the state Outside after `prev` (the line before the source's first); stops at
// the end of the lines, or once a procedure ends on the line that starts at
// byte `syncAt`.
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
    LogicalLine<Ch> logical;
    // From the start, never false: an empty file is one empty line.
    for (bool more = src.Next(p, n, cur); more; more = src.Next(p, n, cur)) {
        LineRef last = cur; // the last line of what this step reads
        bool comment = false;
        if (n == 0) {
            general.Untaken(cur, cur);
        } else if ((rec & kRecBegin) && BeginsWith(p, n, "begin")) {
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
            last = cur;
        } else if (((rec & kRecVersion) && BeginsWith(p, n, "version")) ||
                   ((rec & kRecAttribute) && BeginsWith(p, n, "attribute"))) {
            general.TakenFrom(cur, prev);
        } else if (const LineRef first = cur;
                   const std::optional<Head> head = ReadHead(src, p, n, cur, logical, rec)) {
            // The name is the rest of the head up to its first "(", without the
            // blanks before it.
            Text name;
            bool ended = false;
            src.WithRest(logical.text, logical.size, head->length, [&](auto rest) {
                const size_t paren = rest.find('(');
                if (paren == rest.npos) com::RaiseStd(com::err::kInvalidCall, Text(errorSource));
                auto nameView = rest.substr(0, paren);
                while (!nameView.empty() && IsBlank(nameView.back()))
                    nameView.remove_suffix(1);
                name.assign(nameView.begin(), nameView.end());
                ended = HasEndStatement(rest, head->end);
            });
            // Comment lines directly above the head belong to it.
            const LineRef s = inRun ? runStart : first;
            const LineRef beforeS = inRun ? beforeRun : prev;
            ended = ended || IndentedBeginsWith(src, logical.first, logical.firstSize, head->end);
            LineRef e = cur;
            if (!ended) ended = src.FindEnd(head->end, e);
            emit(std::move(name), head->kind, &s, e);
            general.TakenFrom(s, beforeS);
            // Without an end line the state never returns to Outside.
            if (!ended) break;
            if (e.begin == syncAt) {
                outcome.synced = true;
                outcome.end = e;
                break;
            }
            last = e;
        } else {
            general.Untaken(first, cur);
            comment = IsLeadingCommentLine(logical.first, logical.firstSize);
            if (comment && !inRun) {
                runStart = first;
                beforeRun = prev;
            }
            last = cur;
        }
        inRun = comment;
        prev = last;
    }
    return outcome;
}

// "(General)", the last record: `first` null when it is empty.
template <class Emit> void EmitGeneral(const GeneralRun &general, Emit &emit) {
    if (general.Found())
        emit(Text(u"(General)"), com::ProcKind(), &general.first(), general.last());
    else
        emit(Text(u"(General)"), com::ProcKind(), nullptr, LineRef{});
}

} // namespace qm::engine::cut
