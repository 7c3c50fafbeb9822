/*
 * Measures procedures, modules and the project from token streams, per-line flags and the call
 * list. ComputeMetrics first tallies fan-in and fan-out for the whole project, because a callee
 * may stand in a module other than its caller's. It then visits each module's procedures, taking
 * line counts from CountLines and complexity and nesting from MeasureShape, and sums or maximises
 * them upwards. MeasureShape runs a ShapeWalker, which reads one statement after another and
 * carries the block depth between them.
 */
#include "engine_common/xref/metrics.h"

#include <algorithm>

#include "engine_common/xref/call_graph.h"
#include "engine_common/xref/statements.h"

namespace qm::xref {

// A counter added to LineCounts must be added here as well, or the project's totals will miss it.
LineCounts &LineCounts::operator+=(const LineCounts &o) {
    total += o.total;
    code += o.code;
    comment += o.comment;
    blank += o.blank;
    header += o.header;
    return *this;
}

namespace {

// Serves for one Run: shape_ and depth_ are not reset. It holds a view of the tokens, which must
// outlive it.
class ShapeWalker {
public:
    explicit ShapeWalker(std::span<const Token> t) : t_(t) {}

    ProcedureShape Run() {
        ForEachStatement(t_, [&](size_t s, size_t e, bool lineEnd) { Statement(s, e, lineEnd); });
        return shape_;
    }

private:
    // Tells a keyword from a name spelt the same: [Next] and the Next of x.Next both fail. The
    // test i > 0 keeps the look back inside the span.
    bool Is(size_t i, Kw w) const {
        return t_[i].kind == TokenKind::Word && !(t_[i].flags & kTokenBracketed) &&
               t_[i].name == WordId(w) && !(i > 0 && t_[i - 1].kind == TokenKind::Dot);
    }
    // Gives e when the word is absent, so the result can serve directly as the end of a range.
    size_t Find(size_t b, size_t e, Kw w) const {
        for (size_t i = b; i < e; ++i)
            if (Is(i, w)) return i;
        return e;
    }
    uint32_t AndOr(size_t b, size_t e) const {
        uint32_t n = 0;
        for (size_t i = b; i < e; ++i)
            n += Is(i, Kw::And) || Is(i, Kw::Or);
        return n;
    }
    void IIfs(size_t b, size_t e) {
        for (size_t i = b; i < e; ++i)
            shape_.complexity += Is(i, Kw::IIf);
    }
    void Open() {
        ++depth_;
        shape_.nesting = std::max(shape_.nesting, depth_);
    }
    // Stops at 0, so a closing statement with no opener cannot wrap the unsigned depth.
    void Close(uint32_t n = 1) { depth_ = depth_ > n ? depth_ - n : 0; }

    // A one-line If's parts and an Else's are read in their turn; past this depth
    // (a line crafted to nest without end) the decisions are only counted.
    static constexpr int kMaxDepth = 64;

    // Here depth counts recursion into one-line Ifs, while depth_ counts open blocks. In "If a
    // Then x = 1 Else y = 2" the If adds 1 and opens a level, the recursive call reads both
    // assignments, and the level closes on return.
    void Statement(size_t s, size_t e, bool lineEnd, int depth = 0) {
        while (s < e) {
            if (depth >= kMaxDepth) {
                Flat(s, e);
                return;
            }
            if (Is(s, Kw::If)) {
                const size_t then = Find(s + 1, e, Kw::Then);
                shape_.complexity += 1 + AndOr(s + 1, then);
                IIfs(s + 1, then);
                // Without a Then the decision is counted, but no level is opened.
                if (then >= e) return;
                Open(); // a block If, or a one-line If that nests what it runs
                // Nothing follows Then on the line, so this is a block If: its level stays open
                // until Simple meets End If. The one-line form closes its own level below.
                if (then + 1 == e && lineEnd) return;
                Statement(then + 1, e, false, depth + 1);
                Close();
                return;
            }
            if (Is(s, Kw::ElseIf)) {
                const size_t then = Find(s + 1, e, Kw::Then);
                shape_.complexity += 1 + AndOr(s + 1, then);
                IIfs(s + 1, then);
                return;
            }
            if (Is(s, Kw::Else)) {
                ++s;
                continue;
            }
            if (Is(s, Kw::Case)) {
                if (!(s + 1 < e && Is(s + 1, Kw::Else))) ++shape_.complexity;
                return;
            }
            // With no Else, Find gives e, so Simple gets the whole rest and s = e + 1 ends the
            // loop.
            const size_t otherwise = Find(s + 1, e, Kw::Else); // "... Else ..." of a one-line If
            Simple(s, otherwise);
            s = otherwise + 1;
        }
    }

    // A statement with no If or Else in it.
    void Simple(size_t s, size_t e) {
        // IIf is counted wherever it stands in the statement, but the tests below look at the
        // first word, so Exit For and Exit Do neither open nor close a level.
        IIfs(s, e);
        if (Is(s, Kw::End)) {
            // End With and End Sub must not close anything, as nothing was opened for them.
            if (s + 1 < e && (Is(s + 1, Kw::If) || Is(s + 1, Kw::Select))) Close();
        } else if (Is(s, Kw::For)) {
            ++shape_.complexity;
            Open();
        } else if (Is(s, Kw::Next)) {
            // One Next can end several loops: "Next j, i" has one comma and closes two levels.
            uint32_t loops = 1;
            for (size_t i = s + 1; i < e; ++i)
                loops += t_[i].kind == TokenKind::Comma;
            Close(loops);
        } else if (Is(s, Kw::Do) || Is(s, Kw::While)) {
            // "Do While a And b" adds 2: one for the loop and one for the And.
            shape_.complexity += 1 + AndOr(s + 1, e);
            Open();
        } else if (Is(s, Kw::Loop)) {
            shape_.complexity += AndOr(s + 1, e);
            Close();
        } else if (Is(s, Kw::Wend)) {
            Close();
        } else if (Is(s, Kw::Select)) {
            // Adds depth only; the decisions are counted at the Case lines.
            Open();
        } else if (Is(s, Kw::On) && s + 2 < e && t_[s + 1].kind == TokenKind::Word &&
                   t_[s + 1].name == WordId(Kw::Error) && Is(s + 2, Kw::GoTo)) {
            // The target must be a word token, so a numeric one such as 0 adds nothing.
            const bool label = s + 3 < e && t_[s + 3].kind == TokenKind::Word;
            if (label) ++shape_.complexity;
        }
    }

    // Counting only: each If and ElseIf, the And and Or after it, IIf.
    void Flat(size_t s, size_t e) {
        // True between an If or ElseIf and its Then, so that an And in an assignment is not
        // counted. "If a And b Then If c Then" adds 3.
        bool condition = false;
        for (size_t i = s; i < e; ++i) {
            if (Is(i, Kw::If) || Is(i, Kw::ElseIf)) {
                ++shape_.complexity;
                condition = true;
            } else if (Is(i, Kw::Then)) {
                condition = false;
            } else if (condition && (Is(i, Kw::And) || Is(i, Kw::Or))) {
                ++shape_.complexity;
            }
            shape_.complexity += Is(i, Kw::IIf);
        }
    }

    std::span<const Token> t_;
    ProcedureShape shape_;
    uint32_t depth_ = 0;
};

} // namespace

ProcedureShape MeasureShape(std::span<const Token> tokens) {
    return ShapeWalker(tokens).Run();
}

LineCounts CountLines(std::span<const uint8_t> flags, uint32_t firstLine, uint32_t lastLine) {
    LineCounts c;
    // Both ends are included and lines count from 1. A first line of 0 is raised to 1, and a last
    // line past the flags is cut off.
    for (uint32_t l = std::max<uint32_t>(firstLine, 1); l <= lastLine && l <= flags.size(); ++l) {
        const uint8_t f = flags[l - 1];
        ++c.total;
        // The order of the tests ranks the flags: code with a comment behind it is code. Each line
        // lands in one class, so the four classes add up to total.
        if (f & (kLineCode | kLineDirective)) {
            ++c.code;
        } else if (f & kLineComment) {
            ++c.comment;
        } else if (f & kLineHeader) {
            ++c.header;
        } else {
            ++c.blank;
        }
    }
    return c;
}

ProjectMetrics ComputeMetrics(const Index &index) {
    // Fan-in and fan-out from the distinct caller-callee pairs. A procedure's calls
    // stand together (its text is one run), so each run is made distinct alone.
    std::vector<std::vector<uint32_t>> fanIn(index.ModuleCount()), fanOut(index.ModuleCount());
    for (uint32_t m = 0; m < index.ModuleCount(); ++m) {
        fanIn[m].assign(index.Symbols(m).size(), 0);
        fanOut[m].assign(index.Symbols(m).size(), 0);
    }
    std::vector<Call> calls = AllCalls(index);
    // Calls b to e - 1 share a caller. Sorting within the run brings equal callees together: A, B,
    // A becomes A, A, B, which adds 2 to the caller's fan-out and 1 to the fan-in of A and of B.
    for (size_t b = 0, e; b < calls.size(); b = e) {
        for (e = b + 1; e < calls.size() && calls[e].caller == calls[b].caller;)
            ++e;
        std::sort(calls.begin() + b, calls.begin() + e,
                  [](const Call &x, const Call &y) { return x.callee < y.callee; });
        for (size_t i = b; i < e; ++i) {
            if (i > b && calls[i].callee == calls[i - 1].callee) continue;
            ++fanOut[calls[i].caller.module][calls[i].caller.index];
            ++fanIn[calls[i].callee.module][calls[i].callee.index];
        }
    }

    ProjectMetrics project;
    for (uint32_t m = 0; m < index.ModuleCount(); ++m) {
        ModuleMetrics &mm = project.modules.emplace_back();
        mm.module = m;
        const TokenizedModule &tokens = index.Tokens(m);
        mm.lines = CountLines(tokens.lineFlags, 1, static_cast<uint32_t>(tokens.lineFlags.size()));
        std::span<const Symbol> syms = index.Symbols(m);
        for (uint32_t i = 1; i < syms.size(); ++i) {
            const Symbol &s = syms[i];
            if (s.kind != SymbolKind::Procedure) continue;
            ProcedureMetrics &pm = mm.procedures.emplace_back();
            pm.procedure = SymbolId{m, i};
            // When the token array does not reach the procedure's first token, its line comes from
            // the symbol, and the shape below keeps its defaults of complexity 1 and nesting 0.
            const uint32_t first =
                s.firstToken < tokens.tokens.size() ? tokens.LineOf(s.firstToken) : s.line;
            pm.lines = CountLines(tokens.lineFlags, first, s.endLine);
            const size_t end = std::min<size_t>(s.endToken, tokens.tokens.size());
            if (s.firstToken < end)
                pm.shape = MeasureShape(
                    std::span(tokens.tokens).subspan(s.firstToken, end - s.firstToken));
            pm.fanIn = fanIn[m][i];
            pm.fanOut = fanOut[m][i];
            mm.complexity += pm.shape.complexity;
            mm.maxComplexity = std::max(mm.maxComplexity, pm.shape.complexity);
            mm.maxNesting = std::max(mm.maxNesting, pm.shape.nesting);
        }
        // The module's lines cover its whole text, not just its procedures, whereas its complexity
        // is the sum over its procedures.
        project.lines += mm.lines;
        project.procedures += static_cast<uint32_t>(mm.procedures.size());
        project.complexity += mm.complexity;
        project.maxComplexity = std::max(project.maxComplexity, mm.maxComplexity);
        project.maxNesting = std::max(project.maxNesting, mm.maxNesting);
    }
    return project;
}

} // namespace qm::xref
