/*
 * Maps symbol kinds, scopes and usage rules to fixed words, and turns positions from the index
 * into labels and character columns. The English words and the Japanese captions come from
 * separate switches, so a new enumerator needs a case in each one that covers its enum. Place
 * labels are built in two steps, the module name first and then the procedure part, which can also
 * be asked for alone. No function here keeps state, so calls may come in any order.
 */
#include "client/xref/symbol_words.h"

#include "engine_common/xref/listing.h"

namespace qm::client {

using xref::SymbolKind;

std::string_view KindWord(const xref::Symbol &s) {
    if (s.kind != SymbolKind::Procedure) return xref::SymbolKindName(s.kind);
    switch (s.procKind.word()) {
    case com::ProcWord::Sub:
        return "sub";
    case com::ProcWord::Function:
        return "function";
    case com::ProcWord::PropertyGet:
        return "property get";
    case com::ProcWord::PropertyLet:
        return "property let";
    case com::ProcWord::PropertySet:
        return "property set";
    }
    // Reached only if the word is none of the five above; the answer is then still a valid word,
    // not an empty one.
    return "sub";
}

// The kind is tested before the scope, so whatever `scope` holds for a parameter or local is never
// read.
std::string_view ScopeWord(const xref::Symbol &s) {
    switch (s.kind) {
    case SymbolKind::Parameter:
    case SymbolKind::LocalVariable:
    case SymbolKind::LocalConstant:
        return "local";
    default:
        break;
    }
    switch (s.scope) {
    case xref::Scope::Public:
        return "public";
    case xref::Scope::Private:
        return "private";
    case xref::Scope::Friend:
        return "friend";
    }
    return "public";
}

std::u16string_view KindCaption(const xref::Symbol &s) {
    switch (s.kind) {
    case SymbolKind::Module:
        return u"モジュール";
    case SymbolKind::Procedure:
        return s.procKind.Keyword();
    case SymbolKind::Variable:
        return u"変数";
    case SymbolKind::Constant:
        return u"定数";
    case SymbolKind::Type:
        return u"ユーザー定義型";
    case SymbolKind::TypeField:
        return u"メンバー";
    case SymbolKind::Enum:
        return u"列挙型";
    case SymbolKind::EnumMember:
        return u"列挙型のメンバー";
    case SymbolKind::Declare:
        return u"Declare";
    case SymbolKind::Event:
        return u"イベント";
    case SymbolKind::Parameter:
        return u"引数";
    case SymbolKind::LocalVariable:
        return u"ローカル変数";
    case SymbolKind::LocalConstant:
        return u"ローカル定数";
    case SymbolKind::Control:
        return u"コントロール";
    }
    // A kind without a case gives an empty caption.
    return {};
}

std::u16string_view UsageRuleCaption(xref::UsageRule rule) {
    using xref::UsageRule;
    switch (rule) {
    case UsageRule::Referenced:
        return u"ほかのプロシージャから呼ばれています";
    case UsageRule::ControlEvent:
        return u"フォームのコントロールのイベントです";
    case UsageRule::WithEventsEvent:
        return u"WithEvents 変数のイベントです";
    case UsageRule::ModuleEvent:
        return u"モジュール自身のイベントです";
    case UsageRule::InterfaceImplementation:
        return u"Implements したインターフェイスの実装です";
    case UsageRule::SubMain:
        return u"起動時に呼ばれる Sub Main です";
    case UsageRule::AutoMacro:
        return u"自動実行マクロです";
    case UsageRule::UserMacro:
        return u"ユーザーが実行できるマクロです";
    case UsageRule::WorksheetFunction:
        return u"ワークシート関数として使えます";
    case UsageRule::RibbonCallback:
        return u"リボンのコールバックです";
    case UsageRule::ClassInterface:
        return u"クラスの公開メンバーです";
    case UsageRule::NamedInString:
        return u"文字列の中で名前が使われています";
    case UsageRule::SelfOnly:
        return u"自分自身からしか呼ばれていません";
    case UsageRule::Unreferenced:
        return u"どこからも呼ばれていません";
    }
    return {};
}

com::Text PlaceText(const xref::Index &index, uint32_t module, uint32_t place) {
    // Place 0 stands for the module level and is not looked up; any other value is used as the
    // symbol's number within `module`.
    return place == 0 ? com::Text(u"(General)") : index.Spelling(xref::SymbolId{module, place});
}

com::Text PlaceLabel(const xref::Index &index, uint32_t module, uint32_t place) {
    return com::Text(index.ModuleName(module)) + u"." + PlaceText(index, module, place);
}

// Starts from the UTF-16 column and takes one off for each surrogate pair wholly before it. With a
// pair followed by "a", column 3 gives 2. Units past the line's end count as one character each.
uint32_t CharacterColumn(com::TextView line, uint32_t col) {
    uint32_t out = col;
    // Without the test for 0, `col - 1` would wrap round and the whole line would be walked.
    const size_t end = std::min<size_t>(col > 0 ? col - 1 : 0, line.size());
    for (size_t i = 0; i < end; ++i)
        if (line[i] >= 0xDC00 && line[i] <= 0xDFFF && i > 0 && line[i - 1] >= 0xD800 &&
            line[i - 1] <= 0xDBFF)
            --out; // the second half of a pair is no character of its own
    return out;
}

} // namespace qm::client
