/*
 * Turns a module's source lines into tokens whose names are interned regardless of case, and notes
 * each line's flags and first token. Run steps over the header, taking the designer and the
 * controls from the design block, then scans line by line; what a line leaves unfinished is
 * carried to the next, and an end-of-line token closes each logical line that has tokens. LineOf
 * and ColOf find positions again from these tables. PackedTokens stores a token list compactly, in
 * blocks that decode on their own. The module's name comes from its attribute line or else from
 * the file name.
 */
#include "engine_common/xref/tokens.h"

#include <algorithm>

#include "engine_common/xref/char_class.h"

namespace qm::xref {

using com::Text;
using com::TextView;

namespace {

// No position in a line equals it, so comparing one with a missing continuation simply fails.
constexpr size_t kNone = static_cast<size_t>(-1);

using com::EqualsLower;
using com::FoldAscii;

size_t SkipBlanks(TextView l, size_t p) noexcept {
    while (p < l.size() && IsBlank(l[p]))
        ++p;
    return p;
}

size_t NameEnd(TextView l, size_t p) noexcept {
    while (p < l.size() && IsNameChar(l[p]))
        ++p;
    return p;
}

// A word of the design block or a header line: up to the next blank.
TextView WordAt(TextView l, size_t &p) noexcept {
    // p is left on the blank after the word, so repeated calls walk the line; at its end the
    // result is empty.
    p = SkipBlanks(l, p);
    const size_t b = p;
    while (p < l.size() && !IsBlank(l[p]))
        ++p;
    return l.substr(b, p - b);
}

// The line begins in its first column with `lowerWord`, not followed by a letter of a name.
bool BeginsWithWord(TextView l, std::string_view lowerWord) noexcept {
    // `lowerWord` must already be in lower case. With "version", `VERSION 5` matches and
    // `Versions` does not.
    return com::StartsWithLower(l, lowerWord) &&
           (l.size() == lowerWord.size() || !IsNameChar(l[lowerWord.size()]));
}

// "Attribute VB_Name = ...": the word, blanks, then a name (so `Attribute = 1` stays code).
bool IsAttributeLine(TextView l) noexcept {
    if (!BeginsWithWord(l, "attribute")) return false;
    const size_t p = SkipBlanks(l, 9);
    return p > 9 && p < l.size() && IsNameStart(l[p]);
}

// Where the " _" that continues the line stands, or kNone.
size_t ContinuationAt(TextView l) noexcept {
    // Blanks after the underscore are ignored, but one before it is required, since `a_` is a
    // name. For `x = 1 _` the result is 6.
    size_t k = l.size();
    while (k > 0 && IsBlank(l[k - 1]))
        --k;
    if (k >= 2 && l[k - 1] == u'_' && IsBlank(l[k - 2])) return k - 1;
    return kNone;
}

bool IsBlankLine(TextView l) noexcept {
    return SkipBlanks(l, 0) == l.size();
}

bool IsDirectiveLine(TextView l) noexcept {
    // Only letters are read after the `#`, so `#End If` is known by its "end", while `#1` leaves
    // an empty word that matches nothing.
    size_t p = SkipBlanks(l, 0);
    if (p >= l.size() || l[p] != u'#') return false;
    const size_t b = ++p;
    while (p < l.size() && IsAsciiLetter(l[p]))
        ++p;
    const TextView w = l.substr(b, p - b);
    return EqualsLower(w, "if") || EqualsLower(w, "elseif") || EqualsLower(w, "else") ||
           EqualsLower(w, "end") || EqualsLower(w, "const");
}

// "#1/2/2000#", "#10:30:00 PM#": the editor writes date literals in these forms
// only, so a file number ("#1, x", "#intFile") never passes for one.
size_t DateLiteralEnd(TextView l, size_t p) noexcept {
    // Returns the position after the closing `#`: `#1/2/2000#` at 0 gives 10. A digit and a
    // separator must both come before it, and a character outside the permitted set, such as a
    // comma, ends the search.
    bool digit = false, separator = false;
    for (size_t q = p + 1; q < l.size(); ++q) {
        const char16_t c = l[q];
        if (c == u'#') return digit && separator ? q + 1 : kNone;
        if (IsDigit(c)) {
            digit = true;
        } else if (c == u'/' || c == u':' || c == u'-') {
            separator = true;
        } else if (!(c == u' ' || c == u'.' || c == u'A' || c == u'M' || c == u'P' || c == u'a' ||
                     c == u'm' || c == u'p')) {
            return kNone;
        }
    }
    return kNone;
}

// Made for one run over the lines. statementStart_ and inLogicalLine_ outlast a single ScanLine
// call, because a statement may go on over several lines.
class Tokenizer {
public:
    Tokenizer(std::span<const Text> lines, NameTable &names, TokenizedModule &out)
        : lines_(lines), names_(names), out_(out) {}

    void Run() {
        out_.tokens.clear();
        out_.controls.clear();
        out_.wideCols.clear();
        out_.designer = kNoName;
        out_.lineFlags.assign(lines_.size(), 0);
        // One entry more than there are lines: the last gets the token count, so that a line's
        // tokens end where the next entry begins.
        out_.lineTokens.assign(lines_.size() + 1, 0);
        size_t total = 0;
        for (const Text &l : lines_)
            total += l.size();
        out_.tokens.reserve(total / 5 + lines_.size() / 2 + 16);

        // What the line before left open. Attribute and directive tests run only for None, so a
        // continued statement's line that begins with `#` is still scanned as code.
        enum class Carry { None, Statement, Comment, Directive };
        Carry carry = Carry::None;
        const size_t first = HeaderZone();
        for (size_t i = 0; i <= first && i < lines_.size(); ++i)
            out_.lineTokens[i] = 0;
        for (size_t i = first; i < lines_.size(); ++i) {
            const TextView l = lines_[i];
            line_ = static_cast<uint32_t>(i + 1);
            out_.lineTokens[i] = static_cast<uint32_t>(out_.tokens.size());
            uint8_t &flags = out_.lineFlags[i];
            switch (carry) {
            // Code before the comment belongs to the same logical line, which therefore ends only
            // when the comment does.
            case Carry::Comment:
                flags |= kLineComment;
                if (ContinuationAt(l) == kNone) carry = Carry::None, EndLogicalLine();
                continue;
            case Carry::Directive:
                flags |= kLineDirective;
                if (ContinuationAt(l) == kNone) carry = Carry::None;
                continue;
            case Carry::Statement:
                if (IsBlankLine(l)) { // a continuation into nothing ends the statement
                    carry = Carry::None;
                    EndLogicalLine();
                    continue;
                }
                break;
            case Carry::None:
                if (IsAttributeLine(l)) {
                    flags |= kLineHeader;
                    continue;
                }
                // Directives yield no tokens, so the code in both branches of an #If is tokenized
                // one after the other.
                if (IsDirectiveLine(l)) {
                    flags |= kLineDirective;
                    if (ContinuationAt(l) != kNone) carry = Carry::Directive;
                    continue;
                }
                break;
            }
            switch (ScanLine(l, flags)) {
            case LineEnd::Continued:
                carry = Carry::Statement;
                break;
            case LineEnd::CommentContinued:
                carry = Carry::Comment;
                break;
            case LineEnd::Ended:
                carry = Carry::None;
                EndLogicalLine();
                break;
            }
        }
        // Needed when the text ends in a continuation; otherwise the logical line is already
        // closed and this adds nothing.
        EndLogicalLine();
        out_.lineTokens[lines_.size()] = static_cast<uint32_t>(out_.tokens.size());
    }

private:
    enum class LineEnd { Ended, Continued, CommentContinued };

    // VERSION, Object = ..., the design block and the Attribute lines before the code.
    size_t HeaderZone() {
        // Returns the index of the first code line. Object and Begin lines count as header only
        // after a VERSION line; without one they are left to be scanned as code.
        bool version = false;
        size_t i = 0;
        while (i < lines_.size()) {
            const TextView l = lines_[i];
            if (IsBlankLine(l)) {
                ++i;
            } else if (BeginsWithWord(l, "version")) {
                version = true;
                out_.lineFlags[i++] |= kLineHeader;
            } else if (version && BeginsWithWord(l, "object") && SkipBlanks(l, 6) < l.size() &&
                       l[SkipBlanks(l, 6)] == u'=') {
                out_.lineFlags[i++] |= kLineHeader;
            } else if (version && BeginsWithWord(l, "begin")) {
                i = DesignBlock(i);
            } else if (IsAttributeLine(l)) {
                out_.lineFlags[i++] |= kLineHeader;
            } else {
                break;
            }
        }
        return i;
    }

    // Nested Begin ... End blocks; BeginProperty/EndProperty are other words and pass.
    size_t DesignBlock(size_t i) {
        // Returns the line after the End that brings the depth back to 0; if none does, the rest
        // of the text is header. The outermost Begin names the designer, and the named ones inside
        // it are controls.
        int depth = 0;
        for (; i < lines_.size(); ++i) {
            const TextView l = lines_[i];
            out_.lineFlags[i] |= kLineHeader;
            size_t p = 0;
            const TextView w1 = WordAt(l, p);
            if (EqualsLower(w1, "begin")) {
                const TextView w2 = WordAt(l, p);
                // With three blanks before `Begin VB.Label Label1` the name stands at index 18, so
                // its column is 19.
                const size_t nameAt = SkipBlanks(l, p);
                const TextView w3 = WordAt(l, p);
                const NameId type = w2.empty() ? kNoName : ClassName(w2);
                if (depth == 0) {
                    out_.designer = type;
                } else if (!w3.empty()) {
                    DesignControl c;
                    c.name = Intern(w3.data(), w3.size());
                    c.typeName = type;
                    c.line = static_cast<uint32_t>(i + 1);
                    c.col = static_cast<uint32_t>(nameAt + 1);
                    c.length = Saturate(w3.size());
                    out_.controls.push_back(c);
                }
                ++depth;
            } else if (EqualsLower(w1, "end")) {
                if (--depth <= 0) return i + 1;
            }
        }
        return i;
    }

    // "VB.CommandButton" -> "commandbutton"; "{GUID}" names no class.
    NameId ClassName(TextView w) {
        // w must not be empty, which the caller has checked.
        if (w.front() == u'{') return kNoName;
        const size_t dot = w.rfind(u'.');
        const TextView last = dot == TextView::npos ? w : w.substr(dot + 1);
        return last.empty() ? kNoName : Intern(last.data(), last.size());
    }

    // Adds the tokens of one line and tells how it ended. An underscore at the end of an unclosed
    // string is no continuation: StringEnd has then taken p past it to the line's end, and the
    // result is Ended.
    LineEnd ScanLine(TextView l, uint8_t &flags) {
        const size_t cont = ContinuationAt(l);
        const size_t n = l.size();
        size_t p = 0;
        while (p < n) {
            const char16_t c = l[p];
            if (IsBlank(c)) {
                ++p;
                continue;
            }
            if (p == cont) return LineEnd::Continued;
            if (c == u'\'') {
                flags |= kLineComment;
                return cont != kNone ? LineEnd::CommentContinued : LineEnd::Ended;
            }
            flags |= kLineCode;
            if (c == u'"') {
                Add(TokenKind::String, p);
                p = StringEnd(l, p);
            } else if (IsNameStart(c)) {
                const size_t e = NameEnd(l, p);
                // Rem opens a comment only where a statement can start. In `x = 1: Rem note` the
                // line has tokens already and stays marked as code; with Rem alone, the code flag
                // set above is taken back.
                if (statementStart_ && e - p == 3 && EqualsLower(l.substr(p, 3), "rem")) {
                    if (!HasTokensOnLine()) flags &= static_cast<uint8_t>(~kLineCode);
                    flags |= kLineComment;
                    return cont != kNone ? LineEnd::CommentContinued : LineEnd::Ended;
                }
                Token &t = Add(TokenKind::Word, p);
                t.name = Intern(l.data() + p, e - p);
                p = e;
                // A type sign is left out of the name and noted as a flag, unless a name character
                // follows: in `a!b` it becomes a token of its own.
                if (p < n && IsTypeSuffix(l[p]) && !(p + 1 < n && IsNameChar(l[p + 1]))) {
                    t.flags |= kTokenSuffix;
                    ++p;
                }
            } else if (c == u'[') {
                // A name is at most 255 characters: the search ends there.
                const size_t close = l.substr(0, std::min(n, p + 257)).find(u']', p + 1);
                // The token points at the name inside: `[My Name]` at column 1 gives column 2.
                // With `[]`, or no closing bracket in reach, the bracket becomes an operator.
                // Flags are or-ed in because Add may have set kTokenWide.
                if (close != TextView::npos && close > p + 1) {
                    Token &t = Add(TokenKind::Word, p + 1);
                    t.name = Intern(l.data() + p + 1, close - p - 1);
                    t.flags |= kTokenBracketed;
                    p = close + 1;
                } else {
                    Add(TokenKind::Operator, p);
                    ++p;
                }
            } else if (IsDigit(c) || (c == u'.' && p + 1 < n && IsDigit(l[p + 1]) &&
                                      !(p > 0 && IsNameChar(l[p - 1])))) {
                const size_t e = NumberEnd(l, p);
                Add(TokenKind::Number, p);
                p = e;
            } else if (c == u'&' && p + 1 < n &&
                       (FoldAscii(l[p + 1]) == u'h' || FoldAscii(l[p + 1]) == u'o')) {
                // `&HFF&` becomes one number, its closing sign included.
                size_t e = p + 2;
                while (e < n &&
                       (IsDigit(l[e]) || (FoldAscii(l[e]) >= u'a' && FoldAscii(l[e]) <= u'f')))
                    ++e;
                if (e < n && (l[e] == u'&' || l[e] == u'%' || l[e] == u'^')) ++e;
                Add(TokenKind::Number, p);
                p = e;
            } else if (c == u'#') {
                const size_t e = DateLiteralEnd(l, p);
                if (e != kNone) {
                    Add(TokenKind::Date, p);
                    p = e;
                } else {
                    Add(TokenKind::Hash, p);
                    ++p;
                }
            } else if (c == u':') {
                if (p + 1 < n && l[p + 1] == u'=') {
                    Add(TokenKind::NamedArg, p);
                    p += 2;
                } else {
                    Add(TokenKind::Colon, p);
                    ++p;
                    // The `continue` skips the reset at the loop's end, so the next token counts
                    // as the first of a statement.
                    statementStart_ = true;
                    continue;
                }
            } else {
                size_t len = 1;
                TokenKind kind = TokenKind::Operator;
                switch (c) {
                case u'.':
                    kind = TokenKind::Dot;
                    break;
                case u'!':
                    kind = TokenKind::Bang;
                    break;
                case u'(':
                    kind = TokenKind::LParen;
                    break;
                case u')':
                    kind = TokenKind::RParen;
                    break;
                case u',':
                    kind = TokenKind::Comma;
                    break;
                case u'=':
                    kind = TokenKind::Equals;
                    break;
                case u'<':
                    if (p + 1 < n && (l[p + 1] == u'=' || l[p + 1] == u'>')) len = 2;
                    break;
                case u'>':
                    if (p + 1 < n && l[p + 1] == u'=') len = 2;
                    break;
                default:
                    break;
                }
                Add(kind, p);
                p += len;
            }
            statementStart_ = false;
        }
        return LineEnd::Ended;
    }

    static size_t NumberEnd(TextView l, size_t p) noexcept {
        // `1.5E+3` at 0 ends at 6. An exponent letter counts only with a digit behind it or behind
        // its sign, so `12e` ends at 2. A type sign is taken too, but not `$`, and not when a name
        // character follows.
        const size_t n = l.size();
        while (p < n && IsDigit(l[p]))
            ++p;
        if (p < n && l[p] == u'.') {
            ++p;
            while (p < n && IsDigit(l[p]))
                ++p;
        }
        if (p < n && (FoldAscii(l[p]) == u'e' || FoldAscii(l[p]) == u'd')) {
            size_t q = p + 1;
            if (q < n && (l[q] == u'+' || l[q] == u'-')) ++q;
            if (q < n && IsDigit(l[q])) {
                p = q;
                while (p < n && IsDigit(l[p]))
                    ++p;
            }
        }
        if (p < n && IsTypeSuffix(l[p]) && l[p] != u'$' && !(p + 1 < n && IsNameChar(l[p + 1])))
            ++p;
        return p;
    }

    static uint16_t Saturate(size_t n) noexcept {
        return static_cast<uint16_t>(std::min<size_t>(n, UINT16_MAX));
    }

    bool HasTokensOnLine() const noexcept {
        // lineTokens holds the number of tokens before the line, and line_ is 1-based, hence the -
        // 1.
        return out_.tokens.size() > out_.lineTokens[line_ - 1];
    }

    // Columns are 1-based. A token at p = 65534 still fits, with column 65535; at p = 65535 it
    // gets kTokenWide, and 65536 goes to wideCols under its token index. Tokens are only appended,
    // which keeps wideCols sorted for the search in ColOf. The returned reference holds until the
    // next token is added.
    Token &Add(TokenKind kind, size_t p) {
        Token &t = out_.tokens.emplace_back();
        if (p + 1 <= UINT16_MAX) {
            t.col = static_cast<uint16_t>(p + 1);
        } else {
            t.flags = kTokenWide;
            out_.wideCols.emplace_back(static_cast<uint32_t>(out_.tokens.size() - 1),
                                       static_cast<uint32_t>(p + 1));
        }
        t.kind = kind;
        inLogicalLine_ = true;
        return t;
    }

    // A logical line without tokens gets no end token, so comments and blank lines make no empty
    // statements. statementStart_ is restored before that test, in either case.
    void EndLogicalLine() {
        statementStart_ = true;
        if (!inLogicalLine_) return;
        inLogicalLine_ = false;
        out_.tokens.emplace_back().kind = TokenKind::EndOfLine;
    }

    NameId Intern(const char16_t *s, size_t n) {
        // Both the text and the hash come from the folded characters, so `Foo` and `FOO` reach the
        // table as the same key. The last shift mixes high bits into the low ones before the cut
        // to 32 bits. fold_ is a member so that its buffer is used again.
        fold_.resize(n);
        uint64_t h = 0xcbf29ce484222325ull;
        for (size_t i = 0; i < n; ++i) {
            const char16_t c = s[i] < 0x80 ? FoldAscii(s[i]) : FoldChar(s[i]);
            fold_[i] = c;
            h = (h ^ c) * 0x100000001b3ull;
        }
        return names_.Intern(fold_, static_cast<uint32_t>(h ^ (h >> 29)));
    }

    std::span<const Text> lines_;
    NameTable &names_;
    TokenizedModule &out_;
    Text fold_;
    uint32_t line_ = 0;
    bool statementStart_ = true;
    bool inLogicalLine_ = false;
};

} // namespace

// `quote` is the index of the opening quote. A doubled quote is part of the string: `"a""b"` from
// 0 gives 6. An unclosed string runs to the end of the line.
size_t StringEnd(TextView line, size_t quote) noexcept {
    const size_t n = line.size();
    size_t q = quote + 1;
    while (q < n) {
        if (line[q] == u'"') {
            if (q + 1 < n && line[q + 1] == u'"') {
                q += 2;
                continue;
            }
            return q + 1;
        }
        ++q;
    }
    return n;
}

namespace {

constexpr uint8_t kPackedName = 0x80; // a name follows

// Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
// 0x02.
void PutVarint(std::vector<uint8_t> &out, uint32_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<uint8_t>(v));
}

uint32_t GetVarint(std::span<const uint8_t> in, size_t &at) {
    // Takes at most five bytes, enough for 32 bits, and stops at the end of the input, so a number
    // cut short gives what was read.
    uint32_t v = 0;
    for (unsigned shift = 0; at < in.size() && shift < 35; shift += 7) {
        const uint8_t b = in[at++];
        v |= static_cast<uint32_t>(b & 0x7F) << shift;
        if (!(b & 0x80)) break;
    }
    return v;
}

} // namespace

// A token becomes one byte with the kind in its low four bits, three flag bits and the name bit,
// then the column's difference from the token before, then the name if it has one. Every kStride
// tokens the byte offset is noted and the column starts again from 0, so that a block can be
// decoded without the one before it.
PackedTokens::PackedTokens(std::span<const Token> tokens)
    : count_(static_cast<uint32_t>(tokens.size())) {
    static_assert(static_cast<unsigned>(TokenKind::EndOfLine) < 16);
    bytes_.reserve(tokens.size() * 4);
    starts_.reserve(tokens.size() / kStride + 1);
    int32_t col = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (i % kStride == 0) {
            starts_.push_back(static_cast<uint32_t>(bytes_.size()));
            col = 0;
        }
        const bool named = t.name != kNoName;
        bytes_.push_back(static_cast<uint8_t>(static_cast<uint8_t>(t.kind) | (t.flags & 7) << 4 |
                                              (named ? kPackedName : 0)));
        const int32_t delta = static_cast<int32_t>(t.col) - col; // zigzag: small either way
        // A difference of 4 is stored as 8 and one of -3 as 5: the lowest bit tells the sign.
        PutVarint(bytes_, delta < 0 ? ~(static_cast<uint32_t>(delta) << 1)
                                    : static_cast<uint32_t>(delta) << 1);
        col = t.col;
        if (named) PutVarint(bytes_, t.name);
    }
    bytes_.shrink_to_fit();
    starts_.shrink_to_fit();
}

namespace {

// One token at `at`, after a token at column `col`.
Token NextPacked(std::span<const uint8_t> in, size_t &at, int32_t &col) {
    // Undoes what the constructor writes, so the two must change together: 5 is odd and gives ~2,
    // which is -3. `at` and `col` are left ready for the next token.
    Token t;
    const uint8_t head = at < in.size() ? in[at++] : 0;
    t.kind = static_cast<TokenKind>(head & 0x0F);
    t.flags = static_cast<uint8_t>(head >> 4 & 7);
    const uint32_t z = GetVarint(in, at);
    col += static_cast<int32_t>(z & 1 ? ~(z >> 1) : z >> 1);
    t.col = static_cast<uint16_t>(col);
    t.name = head & kPackedName ? GetVarint(in, at) : kNoName;
    return t;
}

} // namespace

// i must be below count_. Columns are differences, so decoding starts at the first token of the
// block and runs up to i, the last one read.
Token PackedTokens::At(uint32_t i) const noexcept {
    size_t at = starts_[i / kStride];
    int32_t col = 0;
    Token t;
    for (uint32_t k = i - i % kStride; k <= i; ++k)
        t = NextPacked(bytes_, at, col);
    return t;
}

void PackedTokens::Unpack(std::vector<Token> &out) const {
    out.resize(count_);
    // Blocks lie one after another, so `at` just runs on, while col returns to 0 at the same
    // indices as in packing.
    size_t at = 0;
    int32_t col = 0;
    for (uint32_t i = 0; i < count_; ++i) {
        if (i % kStride == 0) col = 0;
        out[i] = NextPacked(bytes_, at, col);
    }
}

void Tokenize(std::span<const Text> lines, NameTable &names, TokenizedModule &out) {
    Tokenizer(lines, names, out).Run();
}

uint32_t TokenizedModule::LineOf(size_t i) const {
    // The last line whose first token is at or before i; lines without tokens share it.
    auto it = std::upper_bound(lineTokens.begin(), lineTokens.end() - 1, static_cast<uint32_t>(i));
    return static_cast<uint32_t>(it - lineTokens.begin());
}

uint32_t TokenizedModule::ColOf(size_t i) const {
    return ColOf(i, tokens[i]);
}

// Does not read `tokens`, so it also serves a token kept in another list. The search runs only for
// wide tokens; 0 means that no entry was found.
uint32_t TokenizedModule::ColOf(size_t i, const Token &token) const {
    if (!(token.flags & kTokenWide)) return token.col;
    auto it =
        std::lower_bound(wideCols.begin(), wideCols.end(), std::pair<uint32_t, uint32_t>(i, 0));
    return it != wideCols.end() && it->first == i ? it->second : 0;
}

// Lines that fall short of `Attribute VB_Name = "..."` are passed over and the search goes on. The
// text between the quotes is returned with its case kept.
std::optional<Text> FindVbName(std::span<const Text> lines) {
    for (const Text &l : lines) {
        if (!IsAttributeLine(l)) continue;
        size_t p = SkipBlanks(l, 9);
        const size_t e = NameEnd(l, p);
        if (!EqualsLower(TextView(l).substr(p, e - p), "vb_name")) continue;
        p = SkipBlanks(l, e);
        if (p >= l.size() || l[p] != u'=') continue;
        p = SkipBlanks(l, p + 1);
        if (p >= l.size() || l[p] != u'"') continue;
        const size_t close = l.find(u'"', p + 1);
        if (close == Text::npos) continue;
        return l.substr(p + 1, close - p - 1);
    }
    return std::nullopt;
}

// Without the attribute, `forms\Main.v2.frm` gives `Main.v2`: the folder and the last extension
// go. A name whose only dot is its first character is kept whole.
Text ModuleNameOf(std::span<const Text> lines, TextView fileName) {
    if (std::optional<Text> name = FindVbName(lines)) return *name;
    const size_t slash = fileName.find_last_of(u"/\\");
    TextView title = slash == TextView::npos ? fileName : fileName.substr(slash + 1);
    const size_t dot = title.rfind(u'.');
    if (dot != TextView::npos && dot > 0) title = title.substr(0, dot);
    return Text(title);
}

} // namespace qm::xref
