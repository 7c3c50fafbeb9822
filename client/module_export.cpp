/*
 * Writes a project's modules out as single files that the VB editors can import. For each module
 * the text is read, a VB file's designer and attribute lines are taken off, a fresh header is put
 * before the code, and the whole is encoded and written through one folder writer. A failure
 * belongs to its module: it is kept in that module's result and the next one is still tried. The
 * folded file names already taken are shared across the run, so that two modules do not end up in
 * one file.
 */
#include "client/module_export.h"

#include <map>
#include <set>
#include <utility>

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
    // A missing opening quote leaves `close` at npos too, so one test covers either quote. An
    // empty pair gives an empty name, which CodeOfModule passes over.
    const size_t close = open == TextView::npos ? open : line.find(u'"', open + 1);
    if (close == TextView::npos) return std::nullopt;
    return Text(line.substr(open + 1, close - open - 1));
}

// A VB module file's lines without what the code window does not show: the
// VERSION line, the designer's Begin ... End blocks, Object lines and the
// Attribute lines before the code. The module's VB_Name is kept aside.
std::vector<Text> CodeLines(std::vector<Text> lines, std::optional<Text> &vbName) {
    // Counts the header lines to drop. The first line of another kind, a blank one included, ends
    // the header; what follows is kept as it is, Attribute lines inside the code too.
    size_t first = 0;
    int depth = 0;
    for (; first < lines.size(); ++first) {
        const TextView line = TrimLeft(lines[first]);
        if (depth > 0) {
            // The prefixes also match BeginProperty and EndProperty, which keeps the nesting
            // right: Begin VB.Form, BeginProperty, EndProperty, End take the depth through 1, 2,
            // 1, 0.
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

// The dot stays in the result, since ExportOfCode joins it straight to the name.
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
    // A workbook's module is kept whole; only the lines of a VB project's file go through the
    // stripping.
    if (type != com::ProjectType::Workbook && !code.inWorkbook)
        out.lines = CodeLines(std::move(out.lines), vbName);
    // The name in the module's own text wins over the one the walk gave; the file's title serves
    // when both are empty.
    if (vbName && !vbName->empty()) out.name = *vbName;
    if (out.name.empty()) out.name = Text(sys::TitleWithoutEnding(code.fileTitle));
    return out;
}

ModuleFile ExportOfCode(const CodeInfo &code, com::ProjectType type, bool ansi) {
    using enum com::ComponentType;
    const bool workbook = type == com::ProjectType::Workbook || code.inWorkbook;
    // A code whose engine does not say is a standard module.
    const com::ComponentType component = code.component.value_or(Standard);
    const Text &title = code.fileTitle;
    ModuleCode module = CodeOfModule(code, type);
    const Text &name = module.name;
    const std::vector<Text> &lines = module.lines;

    std::vector<Text> header;
    // A class module's export begins as the editor writes it, so that it imports as a class.
    if (component == Class || component == Document)
        header = {u"VERSION 1.0 CLASS", u"BEGIN", u"  MultiUse = -1  'True", u"END"};
    // CodeLines took this line off a VB module, so it is put back here, with the name that was
    // settled on. An import takes the module's name from it.
    header.push_back(u"Attribute VB_Name = \"" + name + u"\"");

    ModuleFile file;
    Text extension;
    // A workbook's module has its ending chosen by component, and whatever is neither a form nor a
    // standard module gets .cls. A VB project's module keeps the ending of its own file.
    if (workbook)
        extension = component == Form ? u".frm" : (component == Standard ? u".bas" : u".cls");
    else
        extension = Text(ExtensionOf(title));
    file.fileName = sys::SafeFileStem(name) + sys::SafeFileStem(extension);
    Text text;
    int32_t lineNumber = 0;
    for (const std::vector<Text> *part : {&std::as_const(header), &lines})
        for (const Text &line : *part) {
            ++lineNumber;
            if (ansi && file.lossyLine == 0 && !sys::Encodable(line, sys::AnsiCodePage()))
                file.lossyLine = lineNumber;
            text += line + u"\r\n";
        }
    file.bytes = ansi ? sys::EncodeAnsi(text) : com::ToUtf8(text);
    return file;
}

std::set<sys::FileIdentity> InputIdentities(const CodeWalk &project) {
    std::set<sys::FileIdentity> files;
    // A file for which no identity can be had is left out of the set.
    for (const Text &file : project.InputFiles())
        if (const std::optional<sys::FileIdentity> id = sys::IdentityOf(file)) files.insert(*id);
    return files;
}

std::vector<ExportedModule> ExportModules(const CodeWalk &project, TextView folder,
                                          const ExportOptions &options,
                                          const std::function<bool(int32_t, int32_t)> &progress) {
    std::vector<ExportedModule> out;
    const int32_t count = project.CodesCount();
    std::optional<sys::FolderWriter> writer;
    std::optional<com::Error> folderError;
    // A folder that cannot be used does not end the call: the error is kept and thrown again in
    // each module's turn, so the caller still gets one result per module.
    try {
        writer.emplace(folder, kSource);
        writer->Protect(InputIdentities(project));
    } catch (const com::Error &e) {
        folderError = e;
    }
    // The file name each module took, by its name folded: file systems of Windows and
    // macOS take Klass.cls and klass.cls for one file.
    std::map<Text, Text> taken;
    for (int32_t i = 1; i <= count; ++i) {
        // Progress is told how many modules are done, hence i - 1 for a position counted from 1.
        // An answer of false stops here, and the list returned is then shorter than the count.
        if (progress && !progress(i - 1, count)) break;
        ExportedModule m;
        m.position = i;
        try {
            if (folderError) throw *folderError;
            const ModuleFile f = ExportOfCode(project.Code(i), project.Type(), options.ansi);
            m.path = writer->PathOf(f.fileName);
            // The name is taken before anything is written, so a later klass.cls is refused after
            // Klass.cls even with `force`, and even if the first one then fails.
            const auto [other, fresh] = taken.emplace(FoldedFileName(f.fileName), f.fileName);
            if (!fresh)
                com::Raise(com::err::kFileExists, Text(kSource),
                           com::Fault(com::FaultKind::SameExportName, {m.path, other->second}));
            // With `force` the file is written despite the loss, and lossyLine in the result tells
            // of it; without it the line number is in the error.
            if (f.lossyLine != 0 && !options.force)
                com::Raise(com::err::kNotEncodable, Text(kSource),
                           com::Fault(com::FaultKind::NotInCodePage,
                                      {m.path, com::Fault::Arg::Number(sys::AnsiCodePage()),
                                       com::Fault::Arg::Number(f.lossyLine)}));
            m.lossyLine = f.lossyLine;
            writer->Write(f.fileName, f.bytes,
                          options.force ? sys::FolderWriter::Existing::Replaced
                                        : sys::FolderWriter::Existing::Kept,
                          kSource);
        } catch (const com::Error &e) {
            // The path may already be set by now, so a path in a result does not mean that its
            // file was written; the error has to be looked at.
            m.error = e;
        }
        out.push_back(std::move(m));
    }
    // Reached after a stop as well, so the files written up to then are flushed too. There is no
    // writer if the folder could not be set up.
    if (writer) writer->Flush();
    // The closing call is made only when every module had its turn, failed ones included; its
    // answer is not used.
    if (progress && static_cast<int32_t>(out.size()) == count) progress(count, count);
    return out;
}

Text FoldedFileName(TextView name) {
    // Folds unit by unit, so the length stays the same. ExportModules uses the result only as a
    // key, and the file is written under its own spelling.
    Text folded(name);
    for (char16_t &c : folded)
        c = com::FoldAsciiAndFullWidth(c);
    return folded;
}

} // namespace qm::client
