#pragma once
// Walking a module's tokens statement by statement, as the declarations, the
// resolver and the metrics all do: logical lines split at ":" outside strings,
// a leading line number or label passed over.

#include <span>

#include "engine_common/xref/tokens.h"

namespace qm::xref {

// The ")" that closes the "(" at `open`, or `end` when none does before it.
inline size_t MatchParen(std::span<const Token> t, size_t open, size_t end) {
    int depth = 0;
    for (size_t i = open; i < end; ++i) {
        if (t[i].kind == TokenKind::LParen) {
            ++depth;
        } else if (t[i].kind == TokenKind::RParen && --depth == 0) {
            return i;
        }
    }
    return end;
}

// statement(begin, end, lastOfLine) for each statement of the tokens, in order.
template <class F> void ForEachStatement(std::span<const Token> t, F &&statement) {
    const size_t n = t.size();
    size_t i = 0;
    while (i < n) {
        size_t eol = i;
        while (eol < n && t[eol].kind != TokenKind::EndOfLine)
            ++eol;
        size_t s = i;
        if (s < eol && t[s].kind == TokenKind::Number) {
            ++s; // a line number
        } else if (s + 1 < eol && t[s].kind == TokenKind::Word &&
                   t[s + 1].kind == TokenKind::Colon &&
                   ((t[s].flags & kTokenBracketed) || !IsReservedWord(t[s].name))) {
            s += 2; // a label
        }
        while (s < eol) {
            size_t c = s;
            while (c < eol && t[c].kind != TokenKind::Colon)
                ++c;
            if (c > s) statement(s, c, c == eol);
            s = c + 1;
        }
        i = eol + 1;
    }
}

} // namespace qm::xref
