#include "tools/qmdump/ctags.h"
#include "platform/com/fold.h"

#include <algorithm>

namespace qm::qmdump {
namespace {

char KindLetter(int32_t procType) {
    if (procType >= 1 && procType <= 4) return 's';
    if (procType >= 5 && procType <= 8) return 'f';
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
    return "public";
}

// The search pattern: "\" and "/" are escaped, the rest stands for itself.
std::string Pattern(com::TextView head) {
    std::string s = "/^";
    for (char c : com::ToUtf8(head)) {
        if (c == '\\' || c == '/') s += '\\';
        s += c;
    }
    return s + "$/;\"";
}

// The file field, escaped as Universal Ctags writes it in its u-ctags mode: a tab
// or line end in a file's name would otherwise split the line into other fields.
std::string InputField(std::string_view file) {
    std::string s;
    for (char c : file) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\\')
            s += "\\\\";
        else if (c == '\t')
            s += "\\t";
        else if (c == '\n')
            s += "\\n";
        else if (c == '\r')
            s += "\\r";
        else if (u < 0x20 || u == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            s += "\\x";
            s += kHex[u >> 4];
            s += kHex[u & 15];
        } else
            s += c;
    }
    return s;
}

bool IsTagName(const std::string &name) {
    return !name.empty() && name.find_first_of("\t\r\n") == std::string::npos;
}

} // namespace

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
        size_t found = lines.size();
        const size_t reach = std::max(guess + 1, lines.size());
        for (size_t k = 0; k < reach && found == lines.size(); ++k) {
            if (at(guess + k))
                found = guess + k;
            else if (k <= guess && at(guess - k))
                found = guess - k;
        }
        if (found < lines.size()) p.line = static_cast<int32_t>(found + 1) - index;
    }
}

std::string CtagsFile(const std::vector<TagModule> &modules) {
    std::vector<std::string> lines;
    for (const TagModule &m : modules) {
        const std::string module = com::ToUtf8(m.module);
        const std::string file = InputField(m.file);
        for (const TagProcedure &p : m.procedures) {
            if (p.procType == 0) continue;
            std::string name = com::ToUtf8(p.name);
            while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
                name.pop_back();
            if (!IsTagName(name)) continue;
            int32_t index = 0;
            const com::TextView head = HeadLine(p.text, index);
            std::string line = name + "\t" + file + "\t" + Pattern(head) + "\t" +
                               KindLetter(p.procType) + "\tline:" + std::to_string(p.line + index) +
                               "\taccess:" + Access(head);
            if (IsTagName(module)) line += "\tmodule:" + module;
            lines.push_back(std::move(line) + "\n");
        }
    }
    std::sort(lines.begin(), lines.end());
    std::string out = "!_TAG_FILE_ENCODING\tutf-8\t//\n"
                      "!_TAG_FILE_FORMAT\t2\t/extended format; --format=1 will not append ;\" to "
                      "lines/\n"
                      "!_TAG_FILE_SORTED\t1\t/0=unsorted, 1=sorted, 2=foldcase/\n"
                      "!_TAG_KIND_DESCRIPTION!Basic\tf,function\t/functions/\n"
                      "!_TAG_KIND_DESCRIPTION!Basic\tp,property\t/properties/\n"
                      "!_TAG_KIND_DESCRIPTION!Basic\ts,subroutine\t/subroutines/\n"
                      "!_TAG_OUTPUT_MODE\tu-ctags\t/u-ctags or e-ctags/\n"
                      "!_TAG_PROGRAM_NAME\tqmdump\t//\n";
    for (const std::string &l : lines)
        out += l;
    return out;
}

} // namespace qm::qmdump
