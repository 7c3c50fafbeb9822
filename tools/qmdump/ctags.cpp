#include "tools/qmdump/ctags.h"

#include "platform/com/fold.h"
#include "platform/system/codepage.h"

#include <algorithm>

namespace qm::qmdump {
namespace {

char KindLetter(com::ProcKind kind) {
    switch (kind.word()) {
    case com::ProcWord::Sub:
        return 's';
    case com::ProcWord::Function:
        return 'f';
    case com::ProcWord::PropertyGet:
    case com::ProcWord::PropertyLet:
    case com::ProcWord::PropertySet:
        return 'p';
    }
    return 'p';
}

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

bool StartsWithWord(com::TextView line, std::string_view lower) {
    return line.size() > lower.size() && IsBlank(line[lower.size()]) &&
           com::StartsWithLower(line, lower);
}

// The head's own keyword decides: the kind code knows no Friend.
const char *Access(com::TextView head) {
    size_t b = 0;
    while (b < head.size() && IsBlank(head[b]))
        ++b;
    head = head.substr(b);
    if (StartsWithWord(head, "private")) return "private";
    if (StartsWithWord(head, "friend")) return "friend";
    // A head with no keyword, with another one such as Static, or with no text at all counts as
    // public.
    return "public";
}

// What a terminal would act on, or show reordered, in UTF-8 at `i`: the length of
// the character there, or 0 for anything else (a tab is the caller's to judge).
size_t ControlAt(std::string_view s, size_t i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x20 || b == 0x7F) return 1;
    if (b < 0xC2 || b > 0xE2 || i + 1 >= s.size()) return 0;
    const auto b1 = static_cast<unsigned char>(s[i + 1]);
    if (b == 0xC2) return b1 <= 0x9F ? 2 : 0; // U+0080-U+009F
    if (b == 0xD8) return b1 == 0x9C ? 2 : 0; // U+061C
    if (b != 0xE2 || i + 2 >= s.size()) return 0;
    const char32_t c =
        0x2000 + ((b1 & 0x3Fu) << 6) + (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
    return com::IsBidiControl(c) ? 3 : 0;
}

void AppendHex(std::string &out, unsigned char b) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += "\\x";
    out += kHex[b >> 4];
    out += kHex[b & 15];
}

// A field's value (also the name and the file) escaped as Universal Ctags writes
// it: \t \r \n \\ \a \b \v \f, and \xHH for every other control byte. A tab or
// line end would otherwise split the line, a NUL makes Vim refuse the whole file.
// A C1 or bidirectional control is written as the \xHH of each of its UTF-8 bytes,
// so that the file shown on a terminal neither drives it nor reorders what it
// shows; readers keep those as text, but no VB name holds such a character.
std::string EscapedValue(std::string_view value) {
    // The characters written as a letter after the backslash, and their letters.
    static constexpr std::string_view kLettered = "\\\t\n\r\a\b\v\f", kLetters = "\\tnrabvf";
    std::string s;
    s.reserve(value.size());
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (const size_t k = kLettered.find(c); k != std::string_view::npos) {
            s += '\\';
            s += kLetters[k];
            continue;
        }
        const size_t n = ControlAt(value, i);
        if (n == 0) {
            s += c;
            continue;
        }
        for (size_t k = 0; k < n; ++k)
            AppendHex(s, static_cast<unsigned char>(value[i + k]));
        i += n - 1;
    }
    return s;
}

// The name field: a value, and a leading blank or "!" as \x20 or \x21, so that no
// procedure's tag passes for a pseudo-tag line ("!_TAG_...") or sorts among them.
std::string NameField(std::string_view name) {
    std::string s;
    if (!name.empty() && (name.front() == ' ' || name.front() == '!')) {
        AppendHex(s, static_cast<unsigned char>(name.front()));
        name.remove_prefix(1);
    }
    return s + EscapedValue(name);
}

// The search pattern: "\", "/" and a "$" at its end escaped, as Universal Ctags
// writes them; it has no escape for a control character (other than the tab it
// keeps), so the pattern stops before the first one and, like a pattern ctags
// cuts at its length limit, has no "$": it still finds the head's line from the
// line: field.
std::string Pattern(com::TextView head) {
    const std::string line = com::ToUtf8(head);
    std::string s = "/^";
    bool whole = true;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c != '\t' && ControlAt(line, i) != 0) {
            whole = false;
            break;
        }
        if (c == '\\' || c == '/' || (c == '$' && i + 1 == line.size())) s += '\\';
        s += c;
    }
    return s + (whole ? "$/;\"" : "/;\"");
}

} // namespace

// Blank lines are skipped and counted too: "' note", an empty line, then "Sub A()" gives "Sub A()"
// with index 2. The result is a view into the caller's text. With no head, it is empty and the
// index is 0.
com::TextView HeadLine(com::TextView text, int32_t &index) {
    index = 0;
    size_t b = 0;
    while (b < text.size()) {
        size_t e = text.find(u'\n', b);
        if (e == com::TextView::npos) e = text.size();
        com::TextView line = text.substr(b, e - b);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        size_t f = 0;
        while (f < line.size() && IsBlank(line[f]))
            ++f;
        if (f < line.size() && line[f] != u'\'' && line[f] != u'#') return line;
        ++index;
        b = e + 1;
    }
    index = 0;
    return {};
}

void PlaceInCopy(TagModule &m, const std::vector<com::Text> &lines) {
    for (TagProcedure &p : m.procedures) {
        int32_t index = 0;
        const com::TextView head = HeadLine(p.text, index);
        if (head.empty()) continue;
        // The copy's order is the module's: look from the line before on.
        const size_t guess = p.line > 0 ? static_cast<size_t>(p.line - 1 + index) : 0;
        auto at = [&](size_t k) { return k < lines.size() && lines[k] == head; };
        // The line count stands for "not found".
        size_t found = lines.size();
        // Enough steps to reach both ends, even when the guess lies past the copy's last line.
        const size_t reach = std::max(guess + 1, lines.size());
        for (size_t k = 0; k < reach && found == lines.size(); ++k) {
            // The nearest equal line wins, and at equal distance the later one.
            if (at(guess + k))
                found = guess + k;
            else if (k <= guess && at(guess - k))
                found = guess - k;
        }
        if (found < lines.size()) p.line = static_cast<int32_t>(found + 1) - index;
    }
}

com::Text HeadLineOfLines(std::string_view lines, int codePage, int32_t &index) {
    index = 0;
    // The lines as DecodeLines ends them: at a CR LF, a lone CR or a lone LF.
    for (size_t b = 0; b < lines.size(); ++index) {
        size_t e = b;
        while (e < lines.size() && lines[e] != '\r' && lines[e] != '\n')
            ++e;
        size_t f = b;
        while (f < e && (lines[f] == ' ' || lines[f] == '\t'))
            ++f;
        if (f < e && lines[f] != '\'' && lines[f] != '#')
            return sys::Decode(lines.substr(b, e - b), codePage);
        b = e + (e + 1 < lines.size() && lines[e] == '\r' && lines[e + 1] == '\n' ? 2 : 1);
    }
    index = 0;
    return {};
}

void TagsFile::Add(const TagModule &m, std::vector<LeftOutTag> *leftOut) {
    const std::string module = EscapedValue(com::ToUtf8(m.module));
    const std::string file = EscapedValue(m.file);
    for (const TagProcedure &p : m.procedures) {
        if (p.kind.IsGeneral()) continue;
        std::string name = com::ToUtf8(p.name);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            name.pop_back();
        int32_t index = 0;
        const com::TextView head = HeadLine(p.text, index);
        if (name.empty()) {
            if (leftOut) leftOut->push_back({m.file, p.line + index});
            continue;
        }
        std::string &l = line_;
        l.clear();
        l += NameField(name);
        l += '\t';
        l += file;
        l += '\t';
        l += Pattern(head);
        l += '\t';
        l += KindLetter(p.kind);
        l += "\tline:";
        l += std::to_string(p.line + index);
        l += "\taccess:";
        l += Access(head);
        if (!module.empty()) {
            l += "\tmodule:";
            l += module;
        }
        l += '\n';
        constexpr size_t kBlock = size_t{1} << 20;
        if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < l.size()) {
            blocks_.emplace_back();
            blocks_.back().reserve(std::max(kBlock, l.size()));
        }
        std::string &block = blocks_.back();
        const size_t begin = block.size();
        block += l; // within its capacity: the lines before stay where they are
        lines_.push_back(std::string_view(block).substr(begin));
    }
}

void TagsFile::Write(const std::function<void(std::string_view)> &put) {
    std::sort(lines_.begin(), lines_.end());
    put("!_TAG_FILE_ENCODING\tutf-8\t//\n"
        "!_TAG_FILE_FORMAT\t2\t/extended format; --format=1 will not append ;\" to "
        "lines/\n"
        "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n"
        "!_TAG_KIND_DESCRIPTION!Basic\tf,function\t/functions/\n"
        "!_TAG_KIND_DESCRIPTION!Basic\tp,property\t/properties/\n"
        "!_TAG_KIND_DESCRIPTION!Basic\ts,subroutine\t/subroutines/\n"
        "!_TAG_OUTPUT_MODE\tu-ctags\t/u-ctags or e-ctags/\n"
        "!_TAG_PROGRAM_NAME\tqmdump\t//\n");
    for (std::string_view l : lines_)
        put(l);
    lines_ = std::vector<std::string_view>();
    blocks_ = std::vector<std::string>();
}

std::string TagsFile::Take() {
    size_t size = 512;
    for (const std::string &b : blocks_)
        size += b.size();
    std::string out;
    out.reserve(size);
    Write([&out](std::string_view piece) { out += piece; });
    return out;
}

std::string CtagsFile(const std::vector<TagModule> &modules, std::vector<LeftOutTag> *leftOut) {
    TagsFile file;
    for (const TagModule &m : modules)
        file.Add(m, leftOut);
    return file.Take();
}

} // namespace qm::qmdump
