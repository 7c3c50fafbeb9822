#pragma once
// Size and complexity figures from the index's tokens, and fan-in/fan-out from
// its calls.
//
// Cyclomatic complexity of a procedure: 1, plus one for each
//   If and ElseIf (a one-line If ... Then ... Else counts once: its Else is
//     no decision of its own; an If inside it counts on its own),
//   Case other than Case Else (one per Case line, however many values it lists),
//   For and For Each,
//   Do (Do While, Do Until, Do ... Loop While are one loop: the Do counts, the
//     While, Until and Loop after it do not), While ... Wend,
//   And and Or in a condition: between If or ElseIf and Then, after the While
//     or Until of a Do or Loop, after While (an And in an assignment is arithmetic),
//   On Error GoTo a label (not GoTo 0),
//   IIf.
// End If, Else, Select Case, Loop, Next, GoTo and Exit count nothing.
// Nesting: the depth of If (block or one-line), For, Do, While and Select Case
// blocks; a procedure without any has depth 0. With is no control flow and does
// not count.
// Lines: a procedure's lines run from its head to its end line; a line is code
// when it holds a token or a directive, comment when it holds only a comment,
// blank when it holds nothing. The comments above a head are the module's.

#include <span>
#include <vector>

#include "engine_common/xref/index.h"

namespace qm::xref {

struct LineCounts {
    uint32_t total = 0, code = 0, comment = 0, blank = 0;
    uint32_t header = 0; // VERSION, design block, Attribute lines
    LineCounts &operator+=(const LineCounts &o);
    friend bool operator==(const LineCounts &, const LineCounts &) = default;
};

struct ProcedureShape {
    uint32_t complexity = 1;
    uint32_t nesting = 0;
    friend bool operator==(const ProcedureShape &, const ProcedureShape &) = default;
};

struct ProcedureMetrics {
    SymbolId procedure;
    LineCounts lines;
    ProcedureShape shape;
    uint32_t fanIn = 0;  // distinct procedures (or module levels) that call it
    uint32_t fanOut = 0; // distinct procedures and Declares it calls
};

struct ModuleMetrics {
    uint32_t module = 0;
    LineCounts lines;
    uint32_t complexity = 0, maxComplexity = 0, maxNesting = 0;
    std::vector<ProcedureMetrics> procedures;
};

struct ProjectMetrics {
    LineCounts lines;
    uint32_t procedures = 0, complexity = 0, maxComplexity = 0, maxNesting = 0;
    std::vector<ModuleMetrics> modules;
};

// The complexity and nesting of a procedure's tokens, head to end statement.
ProcedureShape MeasureShape(std::span<const Token> tokens);
LineCounts CountLines(std::span<const uint8_t> lineFlags, uint32_t firstLine, uint32_t lastLine);

ProjectMetrics ComputeMetrics(const Index &index);

} // namespace qm::xref
