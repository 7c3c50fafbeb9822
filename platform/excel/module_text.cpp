#include "platform/excel/module_text.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/com/fold.h"
#include "platform/system/codepage.h"

namespace qm::xls {
namespace {

using com::Text;
using com::TextView;

// The line rules work on UTF-16 text and, for SaveAs, directly on the stored
// bytes: every character they look at is ASCII, and in the code pages VBA
// writes (single-byte, the East Asian double-byte ones, UTF-8) no byte of a
// multi-byte character is a blank, '.', '=', '(' or a line end, and none is
// a letter at the start of a line.
template <class Ch> struct Lines {
    using View = std::basic_string_view<Ch>;

    static bool IsBlank(Ch c) { return c == Ch(' ') || c == Ch('\t'); }

    static View TrimLeft(View s) {
        while (!s.empty() && IsBlank(s.front()))
            s.remove_prefix(1);
        return s;
    }

    // The next blank-separated word of `s`, removed from it.
    static View NextWord(View &s) {
        s = TrimLeft(s);
        size_t n = 0;
        while (n < s.size() && !IsBlank(s[n]) && s[n] != Ch('('))
            ++n;
        View word = s.substr(0, n);
        s.remove_prefix(n);
        return word;
    }

    // `keyword` in lower case.
    static bool WordIs(View word, std::string_view keyword) {
        return com::EqualsLower(word, keyword);
    }

    // "Sub", "Function" or "Property Get/Let/Set", after Public/Private/Friend and Static.
    static bool IsProcedureHead(View line) {
        View rest = line;
        View word = NextWord(rest);
        if (WordIs(word, "public") || WordIs(word, "private") || WordIs(word, "friend"))
            word = NextWord(rest);
        if (WordIs(word, "static")) word = NextWord(rest);
        if (WordIs(word, "sub") || WordIs(word, "function")) return !NextWord(rest).empty();
        if (WordIs(word, "property")) {
            const View kind = NextWord(rest);
            return (WordIs(kind, "get") || WordIs(kind, "let") || WordIs(kind, "set")) &&
                   !NextWord(rest).empty();
        }
        return false;
    }

    static bool IsContinued(View line) {
        while (!line.empty() && IsBlank(line.back()))
            line.remove_suffix(1);
        return line.size() >= 2 && line.back() == Ch('_') && IsBlank(line[line.size() - 2]);
    }

    static constexpr std::string_view kAttribute = "attribute ";

    static bool IsModuleAttribute(View line) {
        return com::StartsWithLower(line, kAttribute) &&
               com::StartsWithLower(TrimLeft(line.substr(kAttribute.size())), "vb_");
    }

    // "Attribute Name.VB_Description = ...", "Attribute Name.VB_ProcData.VB_Invoke_Func = ...".
    static bool IsProcedureAttribute(View line) {
        if (!com::StartsWithLower(line, kAttribute)) return false;
        View rest = TrimLeft(line.substr(kAttribute.size()));
        size_t dot = 0;
        while (dot < rest.size() && rest[dot] != Ch('.') && !IsBlank(rest[dot]) &&
               rest[dot] != Ch('='))
            ++dot;
        return dot > 0 && dot < rest.size() && rest[dot] == Ch('.') &&
               com::StartsWithLower(rest.substr(dot + 1), "vb_");
    }

    // The position of the CR or LF that ends the line starting at `start`, or the text's size.
    static size_t LineEnd(View text, size_t start) {
        if constexpr (sizeof(Ch) == 1) {
            // memchr runs far faster than a byte loop over a module's megabytes.
            const char *p = text.data() + start;
            const size_t left = text.size() - start;
            const void *lf = std::memchr(p, '\n', left);
            const size_t lfAt = lf ? static_cast<size_t>(static_cast<const char *>(lf) - p) : left;
            const void *cr = std::memchr(p, '\r', lfAt);
            return start + (cr ? static_cast<size_t>(static_cast<const char *>(cr) - p) : lfAt);
        } else {
            size_t i = start;
            while (i < text.size() && text[i] != Ch('\r') && text[i] != Ch('\n'))
                ++i;
            return i;
        }
    }

    // Calls keep(line, end) for each line the editor shows, `end` the line's own end
    // mark (empty for a last line without one). CR LF, a lone CR and a lone LF each
    // end a line; a last line without an end is a line.
    template <class Keep> static void ForEachShown(View text, Keep keep) {
        ForEachShownWithEnd(text, [&](View line, View) { keep(line); });
    }
    template <class Keep> static void ForEachShownWithEnd(View text, Keep keep) {
        enum class State { Top, Code, InHead, AfterHead };
        State state = State::Top;
        size_t start = 0;
        auto handle = [&](View line, View mark) {
            if (state == State::Top) {
                if (IsModuleAttribute(line)) return;
                state = State::Code;
            }
            if (state == State::InHead) {
                keep(line, mark);
                if (!IsContinued(line)) state = State::AfterHead;
                return;
            }
            if (state == State::AfterHead && IsProcedureAttribute(line)) return;
            keep(line, mark);
            state = State::Code;
            if (IsProcedureHead(line)) state = IsContinued(line) ? State::InHead : State::AfterHead;
        };
        while (start < text.size()) {
            const size_t end = LineEnd(text, start);
            if (end == text.size()) {
                handle(text.substr(start, end - start), View());
                break;
            }
            const size_t next =
                end + ((text[end] == Ch('\r') && end + 1 < text.size() && text[end + 1] == Ch('\n'))
                           ? 2
                           : 1);
            handle(text.substr(start, end - start), text.substr(end, next - end));
            start = next;
        }
    }
};

bool IsAscii(std::string_view bytes) {
    uint64_t any = 0;
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        any |= word;
    }
    for (; i < bytes.size(); ++i)
        any |= static_cast<unsigned char>(bytes[i]);
    return (any & 0x8080808080808080ull) == 0;
}

} // namespace

std::vector<Text> EditorLines(TextView source) {
    std::vector<Text> out;
    Lines<char16_t>::ForEachShown(source, [&](TextView line) { out.emplace_back(line); });
    return out;
}

std::vector<Text> Excel5NoticeLines() {
    return {u"'",
            u"' このモジュールシートのコードは Excel 5.0/95 "
            u"の形式で保存されているため、表示できません。",
            u"'"};
}

std::vector<Text> CodeModuleLines(const ModuleSheet &module) {
    if (module.form == CodeForm::Excel5Tokenized) return Excel5NoticeLines();
    return EditorLines(sys::Decode(module.source, module.codePage));
}

std::string SaveAsTextBytes(const ModuleSheet &module) {
    if (module.form == CodeForm::Excel5Tokenized) {
        Text text;
        for (const Text &line : Excel5NoticeLines())
            text += line + u"\r\n";
        return sys::EncodeAnsi(text);
    }
    // The shown lines in the project's code page, each ended by CR LF.
    std::string shown;
    shown.reserve(module.source.size() + module.source.size() / 16);
    // Lines kept one after another with CR LF ends lie as they are in the source: each
    // run of them is copied whole.
    const char *run = nullptr;
    size_t runLength = 0;
    Lines<char>::ForEachShownWithEnd(module.source,
                                     [&](std::string_view line, std::string_view mark) {
                                         if (run && line.data() == run + runLength) {
                                             runLength += line.size();
                                         } else {
                                             shown.append(run ? run : "", runLength);
                                             run = line.data();
                                             runLength = line.size();
                                         }
                                         if (mark == "\r\n") {
                                             runLength += 2;
                                         } else {
                                             shown.append(run, runLength);
                                             shown.append("\r\n");
                                             run = nullptr;
                                             runLength = 0;
                                         }
                                     });
    if (run) shown.append(run, runLength);
    // ASCII source (the usual case) needs no transcoding between ASCII-transparent code pages.
    if (IsAscii(module.source) && sys::AsciiTransparent(module.codePage) &&
        sys::AsciiTransparent(sys::AnsiCodePage()))
        return shown;
    // Text the ANSI code page cannot hold (a 1252 workbook read under 932) goes out as
    // UTF-8 with a byte-order mark rather than with "?" in it; the reader knows the mark.
    return sys::EncodeAnsiOrMarkedUtf8(sys::Decode(shown, module.codePage));
}

} // namespace qm::xls
