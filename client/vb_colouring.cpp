/*
 * Splits one line of VB source into coloured spans in a single pass from left to right. The
 * scanner looks at the character it stands on, hands over to the rule for that kind of token, and
 * goes on from the index the rule returns. Two things steer it besides the characters: what the
 * line before left open, and whether a statement can start here. The carry it leaves must be
 * passed in with the next line, so a text has to be coloured from its top downwards.
 */
#include "client/vb_colouring.h"
#include "platform/com/fold.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace qm::client {
namespace {

using com::TextView;

// Reserved words and the statements people read as such, lower case, sorted.
constexpr std::string_view kKeywords[] = {
    "addressof", "alias",      "and",        "any",    "as",         "boolean",  "byref",
    "byte",      "byval",      "call",       "case",   "close",      "const",    "currency",
    "date",      "declare",    "defbool",    "defint", "deflng",     "defstr",   "defvar",
    "dim",       "do",         "double",     "each",   "else",       "elseif",   "empty",
    "end",       "enum",       "eqv",        "erase",  "error",      "event",    "exit",
    "explicit",  "false",      "for",        "friend", "function",   "get",      "global",
    "gosub",     "goto",       "if",         "imp",    "implements", "in",       "input",
    "integer",   "is",         "let",        "lib",    "like",       "line",     "long",
    "loop",      "lset",       "me",         "mod",    "new",        "next",     "not",
    "nothing",   "null",       "object",     "on",     "open",       "option",   "optional",
    "or",        "paramarray", "preserve",   "print",  "private",    "property", "public",
    "put",       "raiseevent", "redim",      "resume", "return",     "rset",     "select",
    "set",       "single",     "static",     "step",   "stop",       "string",   "sub",
    "then",      "to",         "true",       "type",   "until",      "variant",  "wend",
    "while",     "with",       "withevents", "xor",
};

bool IsBlank(char16_t c) noexcept {
    return c == u' ' || c == u'\t' || c == u'\u3000';
}
bool IsDigit(char16_t c) noexcept {
    return c >= u'0' && c <= u'9';
}
bool IsHexDigit(char16_t c) noexcept {
    const char16_t f = com::FoldAscii(c);
    return IsDigit(c) || (f >= u'a' && f <= u'f');
}

// The length limit keeps the word inside `lower`, so a keyword longer than 12 letters would need
// both raised. The binary search relies on kKeywords staying sorted and in lower case.
bool IsKeyword(TextView word) {
    if (word.empty() || word.size() > 12) return false;
    char lower[12];
    for (size_t i = 0; i < word.size(); ++i) {
        const char16_t f = com::FoldAscii(word[i]);
        // Without this test the cast to char could cut a character such as U+0161 down to 0x61, an
        // "a", and match a keyword by accident.
        if (f > 0x7F) return false;
        lower[i] = static_cast<char>(f);
    }
    return std::binary_search(std::begin(kKeywords), std::end(kKeywords),
                              std::string_view(lower, word.size()));
}

bool EqualsWord(TextView word, std::string_view lower) {
    return com::EqualsLower(word, lower);
}

// A line (or its comment) ending in a blank and "_" goes on to the next line.
bool EndsContinued(TextView line) noexcept {
    // Blanks after the "_" are passed over, so "a _  " goes on. "a_" does not, as there the "_"
    // belongs to the name, and neither does a lone "_" at the start of the line.
    size_t e = line.size();
    while (e > 0 && IsBlank(line[e - 1]))
        --e;
    return e >= 2 && line[e - 1] == u'_' && IsBlank(line[e - 2]);
}

// Made for one line and run once. Each token method takes the index where its token begins and
// returns the index after what it used up, which must be larger or Run would not end.
class LineScanner {
public:
    LineScanner(TextView line, LineCarry before, LineColours &out)
        : line_(line), before_(before), out_(out) {
        // clear() keeps the vector's room, so one LineColours can serve many lines. The carry is
        // reset too, because Run sets it only when the line is continued.
        out_.spans.clear();
        out_.carry = LineCarry::None;
    }

    void Run() {
        if (before_ == LineCarry::Comment) {
            Comment(0);
            return;
        }
        size_t i = SkipBlanks(0);
        // On a continued line the first word is in the middle of a statement, so neither "#" nor
        // "Rem" has its special meaning there.
        bool statementStart = before_ != LineCarry::Statement;
        if (i < line_.size() && line_[i] == u'#' && statementStart) i = Directive(i);
        while (i < line_.size()) {
            const char16_t c = line_[i];
            if (IsBlank(c)) {
                ++i;
            } else if (c == u'\'') {
                Comment(i);
                return;
            } else if (c == u'"') {
                i = String(i);
                statementStart = false;
            } else if (c == u':') {
                ++i;
                // After a colon a new statement begins, so in "x = 1: Rem note" the rest from
                // "Rem" is a comment.
                statementStart = true;
            } else if (IsDigit(c) || (c == u'.' && i + 1 < line_.size() && IsDigit(line_[i + 1]) &&
                                      (i == 0 || !IsNameChar(line_[i - 1])))) {
                // ".5" is one number, but in "a.5" the dot follows a name character and is passed
                // over alone, leaving "5" to be taken by itself.
                i = Number(i);
                statementStart = false;
            } else if (c == u'&' && i + 1 < line_.size() &&
                       (com::FoldAscii(line_[i + 1]) == u'h' ||
                        com::FoldAscii(line_[i + 1]) == u'o')) {
                i = RadixNumber(i);
                statementStart = false;
            } else if (IsNameChar(c)) {
                const size_t e = NameEnd(i);
                const TextView word = line_.substr(i, e - i);
                // "Rem" counts only as a whole word at a statement's start: "Remark" is a longer
                // name, and "x.Rem" comes after other text.
                if (statementStart && EqualsWord(word, "rem")) {
                    Comment(i);
                    return;
                }
                if (IsKeyword(word) && !AfterDot(i)) Add(i, e, CodeColour::Keyword);
                i = e;
                statementStart = false;
            } else {
                ++i;
                statementStart = false;
            }
        }
        // Lines that end in a comment have returned before this, with the carry set by Comment, so
        // a "_" at the end of a comment never continues the statement.
        if (EndsContinued(line_)) out_.carry = LineCarry::Statement;
        return;
    }

private:
    size_t SkipBlanks(size_t i) const noexcept {
        while (i < line_.size() && IsBlank(line_[i]))
            ++i;
        return i;
    }
    size_t NameEnd(size_t i) const noexcept {
        while (i < line_.size() && IsNameChar(line_[i]))
            ++i;
        return i;
    }
    // "x.Name": a member, not the keyword of the same spelling.
    bool AfterDot(size_t i) const noexcept { return i > 0 && line_[i - 1] == u'.'; }

    // Empty spans are dropped, as for an empty line that follows a continued comment.
    void Add(size_t b, size_t e, CodeColour colour) {
        if (e > b) out_.spans.push_back({b, e - b, colour});
    }

    // A comment runs to the line's end, so the caller has nothing left to scan and returns.
    void Comment(size_t b) {
        Add(b, line_.size(), CodeColour::Comment);
        if (EndsContinued(line_)) out_.carry = LineCarry::Comment;
    }

    // "#If", "#ElseIf", "#Else", "#End If", "#Const": the directive words.
    size_t Directive(size_t b) {
        size_t e = NameEnd(b + 1);
        // A "#" with no name right after it stays plain, and scanning goes on behind it.
        if (e == b + 1) return b + 1;
        // "#End If" becomes one span of 7 characters, blank included; "#End" before another word
        // covers just its own 4.
        if (EqualsWord(line_.substr(b + 1, e - b - 1), "end")) {
            const size_t w = SkipBlanks(e);
            const size_t we = NameEnd(w);
            if (EqualsWord(line_.substr(w, we - w), "if")) e = we;
        }
        Add(b, e, CodeColour::Directive);
        return e;
    }

    // A literal runs to its closing quote; "" inside it is one quote.
    size_t String(size_t b) {
        size_t i = b + 1;
        while (i < line_.size()) {
            if (line_[i] == u'"') {
                // The doubled quote is stepped over as a pair; otherwise "a""b" would end at its
                // second quote. Its 6 characters give one span. A literal without a closing quote
                // runs to the line's end.
                if (i + 1 < line_.size() && line_[i + 1] == u'"') {
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            ++i;
        }
        Add(b, i, CodeColour::String);
        return i;
    }

    size_t TypeSuffix(size_t i) const noexcept {
        if (i < line_.size()) {
            const char16_t c = line_[i];
            if (c == u'&' || c == u'%' || c == u'!' || c == u'#' || c == u'@' || c == u'^')
                return i + 1;
        }
        return i;
    }

    // "1.5E+3#" is taken in steps: "1", then ".5", then "E+3", then the type suffix, giving one
    // span of 7.
    size_t Number(size_t b) {
        size_t i = b;
        while (i < line_.size() && IsDigit(line_[i]))
            ++i;
        if (i < line_.size() && line_[i] == u'.') {
            ++i;
            while (i < line_.size() && IsDigit(line_[i]))
                ++i;
        }
        if (i < line_.size() &&
            (com::FoldAscii(line_[i]) == u'e' || com::FoldAscii(line_[i]) == u'd')) {
            // k looks ahead so that the exponent is taken only when a digit follows. In "1E+" i
            // stays on the "E", which then counts as a letter glued to the number.
            size_t k = i + 1;
            if (k < line_.size() && (line_[k] == u'+' || line_[k] == u'-')) ++k;
            if (k < line_.size() && IsDigit(line_[k])) {
                i = k;
                while (i < line_.size() && IsDigit(line_[i]))
                    ++i;
            }
        }
        // "x1" was taken as a name before; digits glued to letters ("1st") stay plain.
        if (i < line_.size() && IsNameChar(line_[i]) && !IsDigit(line_[i])) {
            // Returning the end of the whole word keeps "st" in "1st" from being scanned again as
            // a name.
            const size_t e = NameEnd(i);
            return e;
        }
        i = TypeSuffix(i);
        Add(b, i, CodeColour::Number);
        return i;
    }

    size_t RadixNumber(size_t b) {
        const bool hex = com::FoldAscii(line_[b + 1]) == u'h';
        size_t i = b + 2;
        while (i < line_.size() &&
               (hex ? IsHexDigit(line_[i]) : (line_[i] >= u'0' && line_[i] <= u'7')))
            ++i;
        // With no digit after the prefix, the "&" is passed over alone and the letter after it is
        // scanned as part of a name. "&H1F&" has digits and gives one span of 5.
        if (i == b + 2) return b + 1;
        i = TypeSuffix(i);
        Add(b, i, CodeColour::Number);
        return i;
    }

    TextView line_;
    LineCarry before_;
    LineColours &out_;
};

} // namespace

bool IsNameChar(char16_t c) noexcept {
    // Folding first lets the one range a to z cover both cases.
    if (c < 0x80) {
        const char16_t f = com::FoldAscii(c);
        return (f >= u'a' && f <= u'z') || IsDigit(c) || c == u'_';
    }
    // Full-width blanks and punctuation separate words; other characters are letters.
    if (c == u'\u3000' || (c >= u'\u3001' && c <= u'\u303F')) return false;
    // The full-width digits, U+FF10 to U+FF19, lie between this range and the next and so count as
    // name characters.
    if (c >= u'\uFF01' && c <= u'\uFF0F') return false;
    if (c >= u'\uFF1A' && c <= u'\uFF20') return false;
    return true;
}

LineColours ColourLine(TextView line, LineCarry before) {
    LineColours out;
    ColourLine(line, before, out);
    return out;
}

void ColourLine(TextView line, LineCarry before, LineColours &out) {
    LineScanner(line, before, out).Run();
}

} // namespace qm::client
