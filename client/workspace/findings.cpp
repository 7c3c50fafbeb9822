/*
 * Lists the problems of one file in text order: the error stored with the file, the faults that
 * xref::ReadAsTheEngineDoes reports for its lines, and properties that have no Property Get. The
 * stored error does not end the search, but a file without members gives nothing beyond it. A
 * reading fault comes with a line number, and the index's symbols serve to narrow that line to a
 * procedure's name. The messages are templates whose numbered slots take keywords, names and line
 * numbers.
 */
#include <algorithm>

#include "client/ui_text.h"
#include "client/workspace/code_navigation.h"
#include "client/workspace/symbol_hits.h"
#include "engine_common/xref/reading.h"

namespace qm::client {
namespace {

com::Text Number(uint32_t n) {
    return com::FromUtf8(std::to_string(n));
}

// The line's text without its leading and trailing blanks.
TextRange LineRange(std::span<const com::Text> lines, uint32_t line) {
    const uint32_t l = line ? line - 1 : 0;
    if (l >= lines.size()) return TextRange{{l, 0}, {l, 0}};
    const com::TextView t = lines[l];
    const size_t b = t.find_first_not_of(u" \t");
    const size_t e = t.find_last_not_of(u" \t");
    if (b == com::TextView::npos) return TextRange{{l, 0}, {l, 0}};
    return TextRange{{l, static_cast<uint32_t>(b)}, {l, static_cast<uint32_t>(e + 1)}};
}

// The procedure whose head is on `line`, if the index read one there.
const xref::Symbol *HeadOn(std::span<const xref::Symbol> syms, uint32_t line, uint32_t *at) {
    // `at` is written only when a head is found. The caller needs it beside the symbol, because
    // the spelling is looked up by index.
    for (uint32_t i = 1; i < syms.size(); ++i)
        if (syms[i].kind == xref::SymbolKind::Procedure && syms[i].line == line) {
            *at = i;
            return &syms[i];
        }
    return nullptr;
}

} // namespace

std::vector<Finding> Findings(const Workspace &ws, FileId file) {
    std::vector<Finding> out;
    if (file >= ws.FileCount()) return out;
    const WorkspaceFile &wf = ws.File(file);
    // This error has no place in the text, so it takes the empty range at the very start, the
    // lowest position in the sort below.
    if (wf.error)
        out.push_back(
            {TextRange{}, FindingSeverity::Error, ShownDescription(*wf.error), wf.error->number()});
    if (wf.members.empty()) return out;
    const ModuleRef r = wf.members.front();
    const xref::Index &index = ws.Project(r.project).index;
    const std::span<const com::Text> lines = index.Lines(r.module);
    const std::span<const xref::Symbol> syms = index.Symbols(r.module);

    const xref::ModuleReading reading = xref::ReadAsTheEngineDoes(lines, index.host());
    for (const xref::ReadingFinding &f : reading.findings) {
        Finding out1{LineRange(lines, f.line), FindingSeverity::Error, {}, 0};
        switch (f.fault) {
        case xref::ReadingFault::HeadWithoutEnd: {
            uint32_t at = 0;
            // Where the index has a procedure head on the fault's line, the range shrinks to its
            // name and the message can name it. Otherwise the trimmed line set above stays, with a
            // message that names no procedure.
            if (const xref::Symbol *head = HeadOn(syms, f.line, &at)) {
                out1.range = nav::RangeOf(head->line, head->col, head->length);
                const com::Text what =
                    com::Text(head->procKind.Keyword()) + u" " + index.Spelling({r.module, at});
                // A nonzero inner is the line of a further procedure that is read as part of this
                // one. With 0 there is no line to name, and the message says that everything up to
                // the module's end is taken in.
                out1.message =
                    f.inner ? TrFormat(
                                  u"%1 に %2 がありません。%3 "
                                  u"行目のプロシージャも、このプロシージャの一部として読まれます。",
                                  {what, head->procKind.EndKeyword(), Number(f.inner)})
                            : TrFormat(u"%1 に %2 "
                                       u"がありません。モジュールの終わりまでがこのプロシージャとし"
                                       u"て読まれます。",
                                       {what, head->procKind.EndKeyword()});
            } else {
                out1.message = Tr(u"プロシージャの終わりの行がありません。モジュールの終わりまでが"
                                  u"このプロシージャとして読まれます。");
            }
            break;
        }
        case xref::ReadingFault::BlockWithoutEnd:
            out1.message =
                f.inner ? TrFormat(u"デザイン ブロックに End がありません。%1 "
                                   u"行目のプロシージャはデザイン ブロックの一部として読まれます。",
                                   {Number(f.inner)})
                        : Tr(u"デザイン ブロックに End "
                             u"がありません。ここから後のコードは読まれません。");
            break;
        case xref::ReadingFault::CutStopped:
            // The engine's own words: the module's reading stops at this head.
            out1.message = ShownDescription(*f.error);
            // This fault must come with an error, as it is dereferenced here; the other faults
            // leave the number at 0.
            out1.number = f.error->number();
            break;
        }
        out.push_back(std::move(out1));
    }

    // A property that can be set but not read.
    for (uint32_t i = 1; i < syms.size(); ++i) {
        const xref::Symbol &s = syms[i];
        // The procedures of one property share a group, and only the one whose own index is the
        // group passes, so a property is reported once. With a Let at 5 and a Set at 6, both in
        // group 5, only 5 goes on.
        if (s.kind != xref::SymbolKind::Procedure || !s.procKind.IsProperty() || s.group != i)
            continue;
        bool hasGet = false;
        // One Get among the procedures of the property is enough to leave it out.
        for (const xref::SymbolId p : index.PropertyProcedures({r.module, i}))
            hasGet = hasGet || index.At(p).procKind.word() == com::ProcWord::PropertyGet;
        if (hasGet) continue;
        out.push_back(
            {nav::RangeOf(s.line, s.col, s.length), FindingSeverity::Warning,
             TrFormat(u"%1 %2 に Property Get がありません。値を設定できても読み出せません。",
                      {s.procKind.Keyword(), index.Spelling({r.module, i})}),
             0});
    }
    // The sources were appended one after the other, so their findings are put into text order
    // here.
    std::sort(out.begin(), out.end(),
              [](const Finding &a, const Finding &b) { return a.range.start < b.range.start; });
    return out;
}

} // namespace qm::client
