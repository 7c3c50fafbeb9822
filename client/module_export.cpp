#include "client/module_export.h"

#include <set>

#include "platform/com/client.h"
#include "platform/com/fold.h"
#include "platform/system/codepage.h"
#include "platform/system/file_write.h"
#include "platform/system/lines.h"
#include "platform/system/path_title.h"

namespace qm::client {
namespace {

using com::Text;
using com::TextView;

constexpr TextView kSource = u"Quillmap!Export";

TextView TrimLeft(TextView s) {
    while (!s.empty() && (s.front() == u' ' || s.front() == u'\t'))
        s.remove_prefix(1);
    return s;
}

// The quoted value of `Attribute VB_Name = "X"`, or nothing.
std::optional<Text> VbNameOf(TextView line) {
    if (!com::StartsWithNoCase(line, u"Attribute VB_Name")) return std::nullopt;
    const size_t open = line.find(u'"');
    const size_t close = open == TextView::npos ? open : line.find(u'"', open + 1);
    if (close == TextView::npos) return std::nullopt;
    return Text(line.substr(open + 1, close - open - 1));
}

// A VB module file's lines without what the code window does not show: the
// VERSION line, the designer's Begin ... End blocks, Object lines and the
// Attribute lines before the code. The module's VB_Name is kept aside.
std::vector<Text> CodeLines(std::vector<Text> lines, std::optional<Text> &vbName) {
    size_t first = 0;
    int depth = 0;
    for (; first < lines.size(); ++first) {
        const TextView line = TrimLeft(lines[first]);
        if (depth > 0) {
            if (com::StartsWithNoCase(line, u"Begin"))
                ++depth;
            else if (com::StartsWithNoCase(line, u"End"))
                --depth;
            continue;
        }
        if (com::StartsWithNoCase(line, u"Begin")) {
            ++depth;
        } else if (com::StartsWithNoCase(line, u"Attribute ")) {
            if (auto name = VbNameOf(line)) vbName = std::move(name);
        } else if (!com::StartsWithNoCase(line, u"VERSION ") &&
                   !com::StartsWithNoCase(line, u"Object")) {
            break;
        }
    }
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(first));
    return lines;
}

TextView ExtensionOf(TextView title) {
    const size_t dot = title.rfind(u'.');
    return dot == TextView::npos ? TextView() : title.substr(dot);
}

} // namespace

ModuleCode CodeOfModule(const CodeInfo &code, com::ProjectType type) {
    ModuleCode out;
    out.name = code.name;
    out.lines = sys::ReadTextLines(code.fileName, kSource);
    if (out.lines.size() == 1 && out.lines[0].empty())
        out.lines.clear(); // no line in an empty file
    std::optional<Text> vbName;
    if (type != com::ProjectType::Workbook) out.lines = CodeLines(std::move(out.lines), vbName);
    if (vbName && !vbName->empty()) out.name = *vbName;
    if (out.name.empty()) out.name = Text(sys::TitleWithoutEnding(code.fileTitle));
    return out;
}

ModuleFile ExportOfCode(const CodeInfo &code, com::ProjectType type, bool ansi) {
    using enum com::ComponentType;
    const bool workbook = type == com::ProjectType::Workbook;
    // A code whose engine does not say is a standard module.
    const com::ComponentType component = code.component.value_or(Standard);
    const Text &title = code.fileTitle;
    ModuleCode module = CodeOfModule(code, type);
    const Text &name = module.name;
    const std::vector<Text> &lines = module.lines;

    Text text;
    // A class module's export begins as the editor writes it, so that it imports as a class.
    if (component == Class || component == Document)
        text += u"VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n";
    text += u"Attribute VB_Name = \"" + name + u"\"\r\n";
    for (const Text &line : lines)
        text += line + u"\r\n";

    Text extension;
    if (workbook)
        extension = component == Form ? u".frm" : (component == Standard ? u".bas" : u".cls");
    else
        extension = Text(ExtensionOf(title));
    return {sys::SafeFileStem(name) + extension, ansi ? sys::EncodeAnsi(text) : com::ToUtf8(text)};
}

std::vector<ExportedModule> ExportModules(const CodeWalk &project, TextView folder,
                                          const ExportOptions &options,
                                          const std::function<bool(int32_t, int32_t)> &progress) {
    std::vector<ExportedModule> out;
    const int32_t count = project.CodesCount();
    std::set<Text> written;
    for (int32_t i = 1; i <= count; ++i) {
        if (progress && !progress(i - 1, count)) return out;
        ExportedModule m;
        m.position = i;
        try {
            const ModuleFile f = ExportOfCode(project.Code(i), project.Type(), options.ansi);
            m.path = Text(folder) + u"/" + f.fileName;
            // Two codes of one name would replace each other's file.
            if (!written.insert(f.fileName).second)
                com::RaiseStd(com::err::kFileExists, Text(kSource));
            if (options.force)
                sys::WriteFileBytes(m.path, f.bytes, kSource);
            else
                sys::WriteNewFileBytes(m.path, f.bytes, kSource);
        } catch (const com::Error &e) {
            m.error = e;
        }
        out.push_back(std::move(m));
    }
    if (progress) progress(count, count);
    return out;
}

} // namespace qm::client
