#include "platform/excel/module_text.h"

#include "platform/system/codepage.h"

namespace qm::xls {
namespace {

using com::Text;
using com::TextView;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

TextView TrimLeft(TextView s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    return s;
}

bool StartsWithNoCase(TextView s, std::u16string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (com::FoldAscii(s[i]) != com::FoldAscii(prefix[i])) return false;
    return true;
}

// The next blank-separated word of `s`, removed from it.
TextView NextWord(TextView &s) {
    s = TrimLeft(s);
    size_t n = 0;
    while (n < s.size() && !IsBlank(s[n]) && s[n] != u'(') ++n;
    TextView word = s.substr(0, n);
    s.remove_prefix(n);
    return word;
}

bool WordIs(TextView word, std::u16string_view keyword) {
    return word.size() == keyword.size() && StartsWithNoCase(word, keyword);
}

// "Sub", "Function" or "Property Get/Let/Set", after Public/Private/Friend and Static.
bool IsProcedureHead(TextView line) {
    TextView rest = line;
    TextView word = NextWord(rest);
    if (WordIs(word, u"Public") || WordIs(word, u"Private") || WordIs(word, u"Friend")) word = NextWord(rest);
    if (WordIs(word, u"Static")) word = NextWord(rest);
    if (WordIs(word, u"Sub") || WordIs(word, u"Function")) return !NextWord(rest).empty();
    if (WordIs(word, u"Property")) {
        const TextView kind = NextWord(rest);
        return (WordIs(kind, u"Get") || WordIs(kind, u"Let") || WordIs(kind, u"Set")) &&
               !NextWord(rest).empty();
    }
    return false;
}

bool IsContinued(TextView line) {
    while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
    return line.size() >= 2 && line.back() == u'_' && IsBlank(line[line.size() - 2]);
}

constexpr std::u16string_view kAttribute = u"Attribute ";

bool IsModuleAttribute(TextView line) {
    return StartsWithNoCase(line, kAttribute) && StartsWithNoCase(TrimLeft(line.substr(kAttribute.size())), u"VB_");
}

// "Attribute Name.VB_Description = ...", "Attribute Name.VB_ProcData.VB_Invoke_Func = ...".
bool IsProcedureAttribute(TextView line) {
    if (!StartsWithNoCase(line, kAttribute)) return false;
    TextView rest = TrimLeft(line.substr(kAttribute.size()));
    size_t dot = 0;
    while (dot < rest.size() && rest[dot] != u'.' && !IsBlank(rest[dot]) && rest[dot] != u'=') ++dot;
    return dot > 0 && dot < rest.size() && rest[dot] == u'.' && StartsWithNoCase(rest.substr(dot + 1), u"VB_");
}

std::vector<TextView> SplitLines(TextView text) {
    std::vector<TextView> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

std::vector<Text> EditorLines(TextView source) {
    enum class State { Top, Code, InHead, AfterHead };
    State state = State::Top;
    std::vector<Text> out;
    for (TextView line : SplitLines(source)) {
        if (state == State::Top) {
            if (IsModuleAttribute(line)) continue;
            state = State::Code;
        }
        if (state == State::InHead) {
            out.emplace_back(line);
            if (!IsContinued(line)) state = State::AfterHead;
            continue;
        }
        if (state == State::AfterHead && IsProcedureAttribute(line)) continue;
        out.emplace_back(line);
        state = State::Code;
        if (IsProcedureHead(line)) state = IsContinued(line) ? State::InHead : State::AfterHead;
    }
    return out;
}

std::vector<Text> Excel5NoticeLines() {
    return {u"'",
            u"' このモジュールシートのコードは Excel 5.0/95 の形式で保存されているため、表示できません。",
            u"'"};
}

std::string SaveAsTextBytes(const ModuleSheet &module) {
    const std::vector<Text> lines = module.form == CodeForm::Source
                                        ? EditorLines(sys::Decode(module.source, module.codePage))
                                        : Excel5NoticeLines();
    Text text;
    for (const Text &line : lines) {
        text += line;
        text += u"\r\n";
    }
    return sys::EncodeAnsi(text);
}

}  // namespace qm::xls
