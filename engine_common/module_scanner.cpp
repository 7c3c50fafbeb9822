#include "engine_common/module_scanner.h"

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

#include "platform/com/error.h"
#include "platform/system/byte_lines.h"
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

template <class Ch> constexpr unsigned Fold(Ch c) noexcept {
    const auto u = static_cast<unsigned>(static_cast<std::make_unsigned_t<Ch>>(c));
    return u - 'A' < 26u ? u + 32u : u;
}

// bolBeginsWith: the first len(kw) characters folded to lower case equal kw.
template <class Ch> bool BeginsWith(const Ch *p, size_t n, std::string_view kw) noexcept {
    if (n < kw.size()) return false;
    for (size_t i = 0; i < kw.size(); ++i)
        if (Fold(p[i]) != static_cast<unsigned char>(kw[i])) return false;
    return true;
}

// Only lines beginning with one of these letters can be a head.
template <class Ch> bool MayBeHead(Ch first) noexcept {
    const unsigned c = Fold(first);
    return c == 's' || c == 'f' || c == 'p';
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
bool HasEndStatement(TextView line, std::string_view endKw) noexcept {
    size_t k = 0;
    while (k < line.size()) {
        k += Indent(line.data() + k, line.size() - k);
        const TextView rest = line.substr(k);
        if (BeginsWith(rest.data(), rest.size(), endKw)) return true;
        if (BeginsWith(rest.data(), rest.size(), "rem") &&
            (rest.size() == 3 || IsBlank(rest[3]) || rest[3] == ':'))
            return false;
        bool quoted = false;
        for (; k < line.size(); ++k) {
            const char16_t c = line[k];
            if (c == u'"') quoted = !quoted;
            if (quoted) continue;
            if (c == u'\'') return false;
            if (c == u':') break;
        }
        ++k;
    }
    return false;
}

template <class Ch>
const HeadKeyword *FindHead(const Ch *p, size_t n, uint16_t recognisers) noexcept {
    if (n == 0 || !MayBeHead(p[0])) return nullptr;
    for (const HeadKeyword &h : kHeads)
        if ((recognisers & h.recogniser) && BeginsWith(p, n, h.lower)) return &h;
    return nullptr;
}

class TextLines {
public:
    explicit TextLines(std::span<const Text> lines) : lines_(lines) {}
    size_t size() const noexcept { return lines_.size(); }
    const char16_t *data(size_t i) const noexcept { return lines_[i].data(); }
    size_t length(size_t i) const noexcept { return lines_[i].size(); }
    Text Line(size_t i) const { return lines_[i]; }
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
};

template <class Lines>
bool LineBeginsWith(const Lines &lines, size_t i, std::string_view kw) noexcept {
    return BeginsWith(lines.data(i), lines.length(i), kw);
}

template <class Lines>
bool IndentedLineBeginsWith(const Lines &lines, size_t i, std::string_view kw) noexcept {
    const size_t k = Indent(lines.data(i), lines.length(i));
    return BeginsWith(lines.data(i) + k, lines.length(i) - k, kw);
}

template <class Lines> bool IsLeadingCommentLine(const Lines &lines, size_t j) noexcept {
    if (lines.length(j) == 0) return false;
    const auto c = lines.data(j)[0];
    return c == '\'' || c == '#';
}

// Lines s..e (0-based) as a place in the file. Line numbers past 32 bits
// cannot come from a file the byte path takes; they are held at the top.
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

// The state machine: one pass, with the inner lines of blocks and procedures
// skipped as the states InBlock and In<kind> would walk them.
template <class Lines>
void Cut(const Lines &lines, const AnalyzerKind &kind, TextView errorSource,
         const PlacedRecordSink &sink) {
    const size_t m = lines.size(); // never 0: an empty file is one empty line
    const uint16_t rec = kind.recognisers;
    std::vector<uint8_t> consumed(m, 0);
    auto mark = [&](size_t from, size_t to) {
        std::memset(consumed.data() + from, 1, to - from + 1);
    };

    size_t i = 0;
    while (i < m) {
        if (lines.length(i) == 0) {
            ++i;
            continue;
        }
        if ((rec & kRecBegin) && LineBeginsWith(lines, i, "begin")) {
            size_t e = i + 1;
            while (e < m && !LineBeginsWith(lines, e, "end"))
                ++e;
            if (e == m) {
                // No "End": the block is not taken as one. Its lines stay
                // unconsumed (so they show in "(General)" rather than being lost),
                // and, as in InBlock, nothing after it is recognised.
                break;
            }
            mark(i, e);
            i = e + 1;
            continue;
        }
        if (((rec & kRecVersion) && LineBeginsWith(lines, i, "version")) ||
            ((rec & kRecAttribute) && LineBeginsWith(lines, i, "attribute"))) {
            consumed[i] = 1;
            ++i;
            continue;
        }
        const size_t indent = Indent(lines.data(i), lines.length(i));
        const HeadKeyword *head = FindHead(lines.data(i) + indent, lines.length(i) - indent, rec);
        if (!head) {
            ++i;
            continue;
        }
        // The name is the rest of the head line up to its first "(", without
        // the blanks before it.
        const Text line = lines.Line(i);
        const TextView rest = TextView(line).substr(indent + head->lower.size());
        const size_t paren = rest.find(u'(');
        if (paren == TextView::npos) com::RaiseStd(com::err::kInvalidCall, Text(errorSource));
        TextView name = rest.substr(0, paren);
        while (!name.empty() && IsBlank(name.back()))
            name.remove_suffix(1);

        size_t s = i;
        while (s > 0 && IsLeadingCommentLine(lines, s - 1))
            --s;
        const std::string_view endKw = EndKeyword(head->end);
        size_t e = i;
        if (!HasEndStatement(rest, endKw))
            while (e < m && !IndentedLineBeginsWith(lines, e, endKw))
                ++e;
        const bool ended = e < m;
        if (!ended) e = m - 1;

        Text text = lines.Join(s, e);
        mark(s, e);
        sink(Text(name), head->procType, head->isStatic, std::move(text), Place(s, e));
        // Without an end line the state never returns to Outside.
        if (!ended) break;
        i = e + 1;
    }

    // "(General)": the first unbroken run of unconsumed lines.
    size_t b = 0;
    while (b < m && consumed[b])
        ++b;
    Text general;
    RecordPlace place;
    if (b < m) {
        size_t e = b;
        while (e + 1 < m && !consumed[e + 1])
            ++e;
        general = lines.Join(b, e);
        place = Place(b, e);
    }
    sink(Text(u"(General)"), 0 /* kProcGeneral */, false, std::move(general), place);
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
    if (lines.empty()) {
        const Text one[1];
        Cut(TextLines(one), kind, errorSource, sink);
        return;
    }
    Cut(TextLines(lines), kind, errorSource, sink);
}

void CutModuleBytes(std::string_view file, const AnalyzerKind &kind, TextView errorSource,
                    const PlacedRecordSink &sink) {
    const sys::SourceText detected = sys::DetectSource(file, sys::AnsiCodePage());
    const std::string_view bytes = detected.Bytes(file);
    const int cp = detected.codePage;
    if (!sys::AsciiTransparent(cp) || !sys::ByteLines::Fits(bytes)) {
        std::vector<Text> lines;
        for (std::string_view l : sys::SplitLines(bytes))
            lines.push_back(sys::Decode(l, cp));
        CutModuleLines(lines, kind, errorSource, sink);
        return;
    }
    Cut(sys::ByteLines(bytes, cp), kind, errorSource, sink);
}

} // namespace qm::engine
