/*
 * Turns one file into a list of coloured tokens in line and column order, merging the names known
 * to the index with the spans the colouring rules find. The names are gathered and sorted first;
 * then the lines are walked once while a cursor moves through the names, so both inputs meet in
 * order of position. Where the two overlap, the name stays and the span is dropped. The colouring
 * hands its state from one line to the next, so the lines have to be coloured in order from the
 * first.
 */
#include <algorithm>

#include "client/vb_colouring.h"
#include "client/workspace/code_navigation.h"
#include "client/workspace/symbol_hits.h"

namespace qm::client {
namespace {

CodeTokenType TypeOf(const xref::Index &index, const xref::SymbolId &id) {
    using K = xref::SymbolKind;
    const xref::Symbol &s = index.At(id);
    switch (s.kind) {
    case K::Module:
        return index.ModuleType(id.module) == com::ComponentType::Standard
                   ? CodeTokenType::Namespace
                   : CodeTokenType::Class;
    case K::Procedure:
        // Tested before the class check, so a property procedure in a standard module is a
        // Property too, not a Function.
        if (s.procKind.IsProperty()) return CodeTokenType::Property;
        return nav::InClassModule(index, id.module) ? CodeTokenType::Method
                                                    : CodeTokenType::Function;
    case K::Declare:
        return CodeTokenType::Function;
    case K::Type:
        return CodeTokenType::Struct;
    case K::TypeField:
        return CodeTokenType::Property;
    case K::Enum:
        return CodeTokenType::Enum;
    case K::EnumMember:
        return CodeTokenType::EnumMember;
    case K::Event:
        return CodeTokenType::Event;
    case K::Parameter:
        return CodeTokenType::Parameter;
    case K::Variable:
    case K::Constant:
    case K::LocalVariable:
    case K::LocalConstant:
    case K::Control:
        return CodeTokenType::Variable;
    }
    // The switch has no default, so a compiler can warn when a kind is added; this return serves a
    // value that no case names.
    return CodeTokenType::Variable;
}

uint8_t ModifiersOf(const xref::Symbol &s) {
    // The result is a set of bits. A declaration adds kTokenDeclaration to it, so a constant
    // carries both bits where it is declared and only kTokenReadOnly where it is used.
    return s.kind == xref::SymbolKind::Constant || s.kind == xref::SymbolKind::LocalConstant ||
                   s.kind == xref::SymbolKind::EnumMember
               ? kTokenReadOnly
               : 0;
}

CodeTokenType TypeOf(CodeColour c) {
    switch (c) {
    case CodeColour::Keyword:
        return CodeTokenType::Keyword;
    case CodeColour::Comment:
        return CodeTokenType::Comment;
    case CodeColour::String:
        return CodeTokenType::String;
    case CodeColour::Number:
        return CodeTokenType::Number;
    case CodeColour::Directive:
        return CodeTokenType::Directive;
    }
    return CodeTokenType::Keyword;
}

bool Before(const CodeToken &a, const CodeToken &b) {
    return a.line != b.line ? a.line < b.line : a.col < b.col;
}

} // namespace

std::vector<CodeToken> CodeTokens(const Workspace &ws, FileId file) {
    std::vector<CodeToken> out;
    // The call to front() below needs at least one member, so this test has to come first.
    if (file >= ws.FileCount() || ws.File(file).members.empty()) return out;
    const ModuleRef r = ws.File(file).members.front();
    const xref::Index &index = ws.Project(r.project).index;
    const std::span<const com::Text> lines = index.Lines(r.module);

    // The names first: where a name is also a keyword to the colouring rules, the
    // index's reading holds.
    std::vector<CodeToken> names;
    const std::span<const xref::Symbol> syms = index.Symbols(r.module);
    for (uint32_t i = 1; i < syms.size(); ++i) {
        const xref::Symbol &s = syms[i];
        // The index counts lines from 1, and 0 means no place in the text; the subtraction below
        // would wrap it to 4294967295.
        if (s.line == 0 || s.length == 0) continue;
        names.push_back({s.line - 1, s.col - 1, s.length, TypeOf(index, {r.module, i}),
                         static_cast<uint8_t>(kTokenDeclaration | ModifiersOf(s))});
    }
    for (const xref::Reference &ref : index.References(r.module)) {
        if (ref.line == 0 || ref.length == 0) continue;
        names.push_back({ref.line - 1, ref.col - 1, ref.length, TypeOf(index, ref.target),
                         ModifiersOf(index.At(ref.target))});
    }
    std::sort(names.begin(), names.end(), Before);
    // The sort has put tokens of equal position side by side, so one token is left for each
    // position, whatever the types or lengths of the others.
    names.erase(std::unique(names.begin(), names.end(),
                            [](const CodeToken &a, const CodeToken &b) {
                                return a.line == b.line && a.col == b.col;
                            }),
                names.end());

    LineColours colours;
    LineCarry carry = LineCarry::None;
    size_t k = 0;
    for (uint32_t l = 0; l < lines.size(); ++l) {
        ColourLine(lines[l], carry, colours);
        carry = colours.carry;
        const size_t first = k;
        // Relies on the names being sorted by line: k moves only forward, and the names of line l
        // are the run from first to k.
        while (k < names.size() && names[k].line == l)
            ++k;
        const auto lineNames = std::span(names).subspan(first, k - first);
        size_t n = 0;
        uint32_t end = 0; // where the last token put out on this line ends
        // Puts out the waiting names that start before `until`. A name that starts inside the last
        // token is passed over but still consumed, so the tokens of a line do not overlap.
        auto putName = [&](size_t until) {
            for (; n < lineNames.size() && lineNames[n].col < until; ++n)
                if (lineNames[n].col >= end) {
                    out.push_back(lineNames[n]);
                    end = lineNames[n].col + lineNames[n].length;
                }
        };
        for (const ColourSpan &span : colours.spans) {
            const uint32_t b = static_cast<uint32_t>(span.start);
            const uint32_t e = static_cast<uint32_t>(span.start + span.length);
            putName(b);
            // A name can reach into the span from the left or start within it. A name at columns 4
            // to 7 is already out when a span starts at 6, and 6 < 7 drops the span. With a span
            // that also starts at 4, the name is still waiting and the loop finds it.
            bool overlaps = b < end;
            for (size_t j = n; j < lineNames.size() && lineNames[j].col < e; ++j)
                overlaps = true;
            if (overlaps || span.length == 0) continue;
            out.push_back({l, b, e - b, TypeOf(span.colour), 0});
            end = e;
        }
        // Flushes the names after the last span, or all the names of a line without spans.
        putName(UINT32_MAX);
    }
    return out;
}

} // namespace qm::client
