/*
 * Plans the renaming of the symbol at a place in a file and gives back either a refusal text or
 * the list of edits. PlanRename takes one symbol per project that reads the file, and each of them
 * must pass. The first checks look for a name bound from outside the code, for a word the index
 * could not resolve and for a string naming a procedure. Then the declarations and uses become
 * edits, and ResolvesAsBefore applies them to a copy of the project to see that each reference
 * keeps its target.
 */
#include <algorithm>
#include <map>
#include <set>

#include "client/ui_text.h"
#include "client/vb_colouring.h"
#include "client/workspace/code_navigation.h"
#include "client/workspace/symbol_hits.h"
#include "engine_common/xref/names.h"
#include "engine_common/xref/usage.h"

namespace qm::client {
namespace {

using nav::SymbolHit;

constexpr size_t kLongestName = 255; // as VB allows

com::Text Number(uint32_t n) {
    return com::FromUtf8(std::to_string(n));
}

// Length counts UTF-16 units, so 255 pass and 256 fail. The first character has the stricter rule:
// "x_1" passes, while "_x" and "1x" do not.
bool IsValidName(com::TextView name) {
    if (name.empty() || name.size() > kLongestName) return false;
    const char16_t c = name[0];
    if (!IsNameChar(c) || c == u'_' || (c >= u'0' && c <= u'9')) return false;
    return std::all_of(name.begin(), name.end(), [](char16_t ch) { return IsNameChar(ch); });
}

// Why something outside the code binds this symbol's name, if it does.
com::Text BoundBecause(const Workspace &ws, const SymbolHit &hit) {
    // An empty text means the name is free to change. The switch settles the other kinds by
    // itself; only procedures leave it and go on to the checks below.
    const xref::Index &index = ws.Project(hit.project).index;
    const xref::Symbol &s = index.At(hit.id);
    using K = xref::SymbolKind;
    switch (s.kind) {
    case K::Module:
        return Tr(u"モジュールの名前は VB_Name の行とプロジェクト "
                  u"ファイルが決めるため、ここでは変えられません。");
    case K::Control:
        return Tr(u"コントロールの名前はフォームのデザインが決めるため、ここでは変えられません。");
    case K::Event:
        return Tr(u"イベントの名前はそれを受け取るプロシージャの名前にも入っているため、ここでは変"
                  u"えられません。");
    case K::Variable:
        if (s.flags & xref::kSymbolWithEvents)
            return Tr(u"WithEvents 変数の名前はそのイベント "
                      u"プロシージャの名前にも入っているため、ここでは変えられません。");
        return {};
    case K::Declare: {
        const xref::TokenizedModule &t = index.Tokens(hit.id.module);
        // "Alias" is no keyword the tokenizer knows: a word on the declaration's line.
        const uint32_t alias = index.FindName(u"alias");
        // When the index knows no name "alias" the loop does not run at all, and the declaration
        // counts as having none.
        for (size_t i = 0; alias != xref::kNoName && i < t.tokens.size(); ++i)
            if (t.LineOf(i) == s.line && t.tokens[i].kind == xref::TokenKind::Word &&
                t.tokens[i].name == alias)
                return {};
        return Tr(
            u"Alias のない Declare の名前は DLL の関数の名前そのものなので、変えられません。");
    }
    case K::Procedure:
        break;
    default:
        return {};
    }
    // Both ids are made canonical before comparing, because `procedure` may be another id for the
    // same symbol.
    for (const xref::ProcedureUsage &u : xref::ClassifyProcedures(index)) {
        if (index.Canonical(u.procedure) != index.Canonical(hit.id)) continue;
        const char16_t *why = nullptr;
        switch (u.rule) {
        case xref::UsageRule::ControlEvent:
        case xref::UsageRule::WithEventsEvent:
        case xref::UsageRule::ModuleEvent:
            why = u"イベント "
                  u"プロシージャの名前は、そのオブジェクトとイベントの名前で決まるため、変えられま"
                  u"せん。";
            break;
        case xref::UsageRule::InterfaceImplementation:
            why = u"Implements するインターフェイスのメンバーの名前は、変えられません。";
            break;
        case xref::UsageRule::SubMain:
            why = u"Sub Main はプロジェクトの起動時に呼ばれるため、名前を変えられません。";
            break;
        case xref::UsageRule::AutoMacro:
        case xref::UsageRule::RibbonCallback:
        case xref::UsageRule::NamedInString:
            why = u"この名前はコードの外から呼ばれるため、変えられません。";
            break;
        // The remaining rules do not tie the name to anything, so the search goes on: a later
        // entry for the same procedure may still do so.
        default:
            break;
        }
        if (why) return Tr(why);
    }
    // A class's public member that another module implements as "Class_Member".
    if (s.scope != xref::Scope::Private && s.parent == xref::kNoIndex)
        for (uint32_t m = 0; m < index.ModuleCount(); ++m) {
            // One implementing module is enough to refuse, and the first one found is the one
            // named in the message.
            const std::vector<uint32_t> impl = index.Implemented(m);
            if (std::find(impl.begin(), impl.end(), hit.id.module) != impl.end())
                return TrFormat(
                    u"%1 が Implements するクラスのメンバーなので、名前を変えられません。",
                    {index.ModuleName(m)});
        }
    return {};
}

// A name that only its module can see.
bool SeenInItsModuleOnly(const xref::Symbol &s) {
    using K = xref::SymbolKind;
    // These kinds count as local whatever their scope field says.
    if (s.kind == K::Parameter || s.kind == K::LocalVariable || s.kind == K::LocalConstant)
        return true;
    // A private symbol that has a parent gives false here, so PlanRename looks through every
    // module for it.
    return s.parent == xref::kNoIndex && s.scope == xref::Scope::Private;
}

// A place counted from 1, as the index counts. The defaulted comparison orders by line and then
// column, which std::set needs.
struct Pos {
    uint32_t line, col;
    friend auto operator<=>(const Pos &, const Pos &) = default;
};

// Every word of the module spelled as the name that the index read neither as a
// reference nor as a declaration: the first, if there is one.
std::optional<Pos> UnresolvedUse(const xref::Index &index, uint32_t module, xref::NameId name) {
    const xref::TokenizedModule &t = index.Tokens(module);
    // Holds the places of all references and declarations, whatever their name, so one lookup
    // settles each word.
    std::set<Pos> known;
    for (const xref::Reference &r : index.References(module))
        known.insert({r.line, r.col});
    for (const xref::Symbol &s : index.Symbols(module))
        known.insert({s.line, s.col});
    for (size_t i = 0; i < t.tokens.size(); ++i) {
        const xref::Token &tok = t.tokens[i];
        if (tok.kind != xref::TokenKind::Word || tok.name != name) continue;
        const Pos p{t.LineOf(i), t.ColOf(i)};
        // A rename would leave this word with the old spelling although it may mean the renamed
        // symbol, so PlanRename refuses because of it.
        if (!known.count(p)) return p;
    }
    return std::nullopt;
}

// A string of the module whose text names the procedure ("Module.Name" or "Name"),
// as Application.Run, OnAction and OnTime take them.
std::optional<uint32_t> NamedInString(const xref::Index &index, uint32_t module,
                                      com::TextView folded) {
    const xref::TokenizedModule &t = index.Tokens(module);
    const std::span<const com::Text> lines = index.Lines(module);
    for (size_t i = 0; i < t.tokens.size(); ++i) {
        if (t.tokens[i].kind != xref::TokenKind::String) continue;
        const uint32_t line = t.LineOf(i), col = t.ColOf(i);
        // Places count from 1. One that falls outside the text is skipped, since it would index
        // past the lines or the line.
        if (line == 0 || line > lines.size()) continue;
        const com::TextView l = lines[line - 1];
        if (col == 0 || col > l.size()) continue;
        // The quote's 1-based column is also the 0-based offset just after it. For x =
        // "Module1.Run" the quote has column 5, so the text runs from offset 5 to the closing
        // quote at 16.
        const size_t b = col; // after the opening quote
        const size_t e = l.find(u'"', b);
        if (e == com::TextView::npos) continue;
        const com::Text inner = xref::Folded(l.substr(b, e - b));
        // Only the part after the last dot or exclamation mark counts: "module1.run" gives "run".
        // A string with neither is compared whole.
        const size_t bang = inner.find_last_of(u".!");
        const com::TextView last =
            bang == com::Text::npos ? com::TextView(inner) : com::TextView(inner).substr(bang + 1);
        if (last == folded) return line;
    }
    return std::nullopt;
}

// One replacement in a project's module, with line and column counted from 1 in the text before
// any edit. It sorts by module, line and column, the order the edits are applied from.
struct EditAt {
    uint32_t module;
    uint32_t line, col, length;
    friend auto operator<=>(const EditAt &, const EditAt &) = default;
};

// The project read again with the edits made: every reference must find what it
// found before, at its place moved by the edits on its line.
bool ResolvesAsBefore(const xref::Index &index, const std::vector<EditAt> &edits,
                      com::TextView newName) {
    const size_t newLength = newName.size();
    std::map<uint32_t, std::vector<EditAt>> byModule;
    for (const EditAt &e : edits)
        byModule[e.module].push_back(e);
    // The trial works on copies of the lines, so the index passed in stays as it is. Modules keep
    // their numbers, which lets targets of the two indexes be compared directly.
    std::vector<xref::ModuleSource> modules;
    for (uint32_t m = 0; m < index.ModuleCount(); ++m) {
        xref::ModuleSource src;
        src.name = com::Text(index.ModuleName(m));
        src.type = index.ModuleType(m);
        const std::span<const com::Text> lines = index.Lines(m);
        src.lines.assign(lines.begin(), lines.end());
        modules.push_back(std::move(src));
    }
    // Each edit's place in the new text: edits further left on its line moved it.
    auto shifted = [&](uint32_t m, uint32_t line, uint32_t col) {
        // The sum is signed because a shorter name moves text left. With a 3-letter name becoming
        // 5 letters at columns 1 and 10, a reference at 20 is expected at 24, and the one at 10 at
        // 12: its own edit does not move it.
        int64_t c = col;
        for (const EditAt &e : byModule[m])
            if (e.line == line && e.col < col)
                c += static_cast<int64_t>(newLength) - static_cast<int64_t>(e.length);
        return static_cast<uint32_t>(c);
    };
    for (auto &[m, list] : byModule) {
        std::sort(list.begin(), list.end());
        // Going from the last edit to the first keeps the columns of the edits still to come
        // valid.
        for (auto it = list.rbegin(); it != list.rend(); ++it)
            modules[m].lines[it->line - 1].replace(it->col - 1, it->length, newName);
    }
    xref::Index again(index.host(), {});
    again.Build(std::move(modules));
    for (uint32_t m = 0; m < index.ModuleCount(); ++m) {
        const std::span<const xref::Reference> a = index.References(m);
        const std::span<const xref::Reference> b = again.References(m);
        // A changed count already shows that some word is read differently now, and the pairwise
        // loop below needs equal lengths.
        if (a.size() != b.size() || index.Symbols(m).size() != again.Symbols(m).size())
            return false;
        // Edits keep the order of references, so the k-th of each list belong together. If a
        // module variable `a` became `b` where a procedure has its own local `b`, the use there
        // would now target the local, and the comparison fails.
        for (size_t k = 0; k < a.size(); ++k)
            if (a[k].target != b[k].target || a[k].line != b[k].line ||
                shifted(m, a[k].line, a[k].col) != b[k].col)
                return false;
    }
    return true;
}

} // namespace

// With an empty `newName` it only answers whether the symbol can be renamed, giving its range and
// spelling but no edits. Edits enter the plan at the very end, so a plan with a refusal holds
// none.
RenamePlan PlanRename(const Workspace &ws, FileId file, TextPos pos, com::TextView newName) {
    RenamePlan plan;
    const std::vector<SymbolHit> hits = nav::SymbolsAt(ws, file, pos);
    if (hits.empty()) {
        plan.refusal = Tr(u"ここには名前を変えられるものがありません。");
        return plan;
    }
    {
        // Range and spelling describe what stands at the cursor, so the first hit serves for all
        // projects.
        const SymbolHit &h = hits.front();
        const xref::Index &index = ws.Project(h.project).index;
        const xref::Reference *ref = nullptr;
        for (const ModuleRef r : ws.File(file).members)
            if (r.project == h.project && !ref) ref = nav::ReferenceAt(index, r.module, pos);
        // Without a reference at the place, the cursor is on the declaration itself.
        plan.range =
            ref ? nav::RangeOf(ref->line, ref->col, ref->length) : nav::DeclarationOf(ws, h).range;
        plan.spelling = index.Spelling(index.Canonical(h.id));
    }
    std::vector<FileRange> edits;
    // A file shared by several projects has a hit in each, and one project that refuses stops the
    // whole rename.
    for (const SymbolHit &hit0 : hits) {
        const WorkspaceProject &wp = ws.Project(hit0.project);
        const xref::Index &index = wp.index;
        // From here on the canonical id stands for the symbol, so the checks and the usages do not
        // depend on which of its declarations was under the cursor.
        const SymbolHit hit{hit0.project, index.Canonical(hit0.id)};
        const xref::Symbol &s = index.At(hit.id);
        if (wp.kind == ProjectKind::Workbook) {
            plan.refusal = Tr(u"ブックのモジュールは読み取り専用です。");
            return plan;
        }
        if (com::Text why = BoundBecause(ws, hit); !why.empty()) {
            plan.refusal = why;
            return plan;
        }
        std::vector<uint32_t> scan;
        // A name that only its module can see need not be looked for elsewhere; the same spelling
        // in another module means something else.
        if (SeenInItsModuleOnly(s)) {
            scan.push_back(hit.id.module);
        } else {
            for (uint32_t m = 0; m < index.ModuleCount(); ++m)
                scan.push_back(m);
        }
        for (const uint32_t m : scan)
            if (auto p = UnresolvedUse(index, m, s.name)) {
                plan.refusal = TrFormat(
                    u"%1 の %2 行目の %3 がどの宣言を指すか確かでないため、名前を変えられません。",
                    {index.ModuleName(m), Number(p->line), plan.spelling});
                return plan;
            }
        if (s.kind == xref::SymbolKind::Procedure)
            for (const uint32_t m : scan)
                if (auto line = NamedInString(index, m, index.NameText(s.name))) {
                    plan.refusal = TrFormat(
                        u"%1 の %2 行目の文字列がこの名前を指しているため、名前を変えられません。",
                        {index.ModuleName(m), Number(*line)});
                    return plan;
                }
        // The question "can this be renamed" is answered for this project; what follows needs the
        // new name.
        if (newName.empty()) continue;

        std::vector<EditAt> at;
        // Each procedure of a property has its own declaration, and all of them must change
        // together.
        for (const xref::SymbolId id : index.PropertyProcedures(hit.id)) {
            const xref::Symbol &d = index.At(id);
            at.push_back({id.module, d.line, d.col, d.length});
        }
        for (const xref::Usage &u : index.Usages(hit.id))
            at.push_back({u.module, u.ref.line, u.ref.col, u.ref.length});
        std::sort(at.begin(), at.end());
        // A place listed twice would be replaced twice in the trial, the second time over text
        // already changed.
        at.erase(std::unique(at.begin(), at.end()), at.end());
        for (const EditAt &e : at) {
            // `files` runs parallel to the project's modules: entry m is the file of module m.
            const FileId f = wp.files[e.module];
            if (ws.File(f).ReadOnly()) {
                plan.refusal = Tr(u"ブックのモジュールは読み取り専用です。");
                return plan;
            }
            edits.push_back({f, nav::RangeOf(e.line, e.col, e.length)});
        }
        if (!IsValidName(newName)) {
            plan.refusal = TrFormat(u"%1 は Visual Basic の名前として使えません。", {newName});
            return plan;
        }
        // A name the index has never met has no id, so there is nothing to test against the
        // reserved words.
        const xref::NameId id = index.FindName(newName);
        if (id != xref::kNoName && xref::IsReservedWord(id)) {
            plan.refusal = TrFormat(u"%1 は予約語です。", {newName});
            return plan;
        }
        // Comes last because it reads the whole project again. It takes this project's edits
        // alone, not those gathered from other projects.
        if (!ResolvesAsBefore(index, at, newName)) {
            plan.refusal = TrFormat(
                u"%1 にすると、ほかの名前の指す先が変わるため、名前を変えられません。", {newName});
            return plan;
        }
    }
    // Projects sharing a file each contribute the same edits to it; one of each must remain.
    nav::SortUnique(edits);
    for (const FileRange &e : edits)
        plan.edits.push_back({e.file, e.range});
    return plan;
}

} // namespace qm::client
