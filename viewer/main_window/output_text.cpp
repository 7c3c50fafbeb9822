/*
 * Turns what a pane shows into one text, then into file bytes or clipboard form. CurrentPaneOutput
 * turns away a missing or empty pane and hands the rest to PaneOutput, which picks the builder by
 * pane and use. The resulting text goes to OutputFileBytes, by way of WriteTextFile, for a file
 * and to ClipboardText for the clipboard. No state is kept between calls, so the caller must pass
 * in the panes' contents each time.
 */
#include "viewer/main_window/output_text.h"

#include <string>

#include "client/ui_text.h"
#include "platform/system/codepage.h"
#include "platform/system/file_write.h"
#include "platform/system/full_path.h"
#include "platform/system/native_path.h"
#include "platform/system/path_title.h"

namespace qm::viewer {

using com::Text;
using com::TextView;

namespace {

constexpr TextView kCrLf = u"\r\n";

} // namespace

Text FileListText(std::span<const Text> fileLines) {
    Text out;
    for (const Text &line : fileLines) {
        out += line;
        out += kCrLf;
    }
    return out;
}

Text ProcListText(TextView selectedFileLine, std::span<const Text> procLines) {
    Text out(selectedFileLine);
    out += kCrLf;
    for (const Text &line : procLines) {
        out += u"    ";
        out += line;
        out += kCrLf;
    }
    return out;
}

Text TextPaneText(TextView wholeText, TextView selection) {
    return Text(selection.empty() ? wholeText : selection);
}

Text PaneOutput(Pane pane, OutputUse use, const PaneContents &panes) {
    switch (pane) {
    case Pane::FileList:
        return FileListText(panes.fileLines);
    case Pane::ProcList:
        return ProcListText(panes.selectedFileLine, panes.procLines);
    case Pane::Text:
        // Printing always takes the whole text; a file or the clipboard takes the selection.
        return use == OutputUse::Print ? Text(panes.text)
                                       : TextPaneText(panes.text, panes.selection);
    case Pane::None:
        return {};
    }
    // Reached only by a value that is none of the enumerators, since each case above returns.
    return {};
}

std::optional<Text> CurrentPaneOutput(Pane current, OutputUse use, const PaneContents &panes) {
    // The procedure list is judged by its lines alone. With a file line selected but no procedures
    // the answer is nullopt, while PaneOutput called directly would still give the file line and
    // CR LF.
    const bool empty = current == Pane::None ||
                       (current == Pane::FileList && panes.fileLines.empty()) ||
                       (current == Pane::ProcList && panes.procLines.empty()) ||
                       (current == Pane::Text && panes.text.empty());
    if (empty) return std::nullopt;
    return PaneOutput(current, use, panes);
}

namespace {

// A file name's title without its folder (either separator) and ending.
com::TextView Stem(com::TextView name) {
    const size_t slash = name.find_last_of(u"/\\");
    if (slash != com::TextView::npos) name.remove_prefix(slash + 1);
    return sys::TitleWithoutEnding(name);
}

} // namespace

com::Text ExportFileName(Pane pane, com::TextView projectFile, com::TextView fileLine,
                         com::TextView procLine) {
    com::Text stem;
    switch (pane) {
    case Pane::FileList:
        stem = Stem(projectFile);
        break;
    case Pane::ProcList:
        stem = Stem(fileLine);
        break;
    case Pane::Text:
        stem = Stem(fileLine);
        // A file stem "Main" with the procedure line "Load" gives "Main_Load"; without a file stem
        // the underscore is left out too.
        if (!procLine.empty()) stem += (stem.empty() ? u"" : u"_") + com::Text(procLine);
        break;
    case Pane::None:
        break;
    }
    const com::TextView blanks = u" .";
    // Spaces and dots go from both ends. In " .Main. " the first kept character is at 2 and the
    // last at 5, so 5 - 2 + 1 = 4 characters remain. A stem of blanks alone has no position to cut
    // from and must leave before the substr.
    const size_t first = stem.find_first_not_of(blanks);
    if (first == com::Text::npos) return kExportInitialName;
    stem = stem.substr(first, stem.find_last_not_of(blanks) - first + 1);
    return sys::SafeFileStem(stem) + u".txt";
}

com::Text ReplaceFileQuestion(com::TextView path) {
    const size_t slash = path.rfind(u'/');
    const com::TextView name = slash == com::TextView::npos ? path : path.substr(slash + 1);
    return client::TrFormat(u"%1 は既に存在します。\n上書きしますか?", {name});
}

OutputEncoding ExportEncodingOfFilter(int filterIndex) {
    // The index counts from 0, so 1 is the second filter. The "all files" filter and an index of
    // -1 both give the ANSI code page.
    return filterIndex == 1 ? OutputEncoding::Utf8 : OutputEncoding::Ansi;
}

Text UnwritableCharactersQuestion(int codePage) {
    (void)codePage; // the View menu shows the page in use; the lines stay translatable
    return u"このテキストには、選んだ文字コードで書けない文字があります (書くと \"?\" "
           u"になります)。\n\n"
           u"UTF-8 で保存しますか?\n"
           u"[いいえ] を選ぶと、選んだ文字コードのまま保存します。";
}

std::string OutputFileBytes(TextView text, OutputEncoding encoding) {
    // List texts already end in CR LF, so their files end with an empty line.
    Text line(text);
    line += kCrLf;
    return encoding == OutputEncoding::Utf8 ? com::ToUtf8(line) : sys::EncodeAnsi(line);
}

void WriteTextFile(TextView path, TextView text, OutputEncoding encoding) {
    sys::WriteFileBytes(path, OutputFileBytes(text, encoding), u"frmViewFunction!SaveTextToFile");
}

Text ClipboardText(TextView text) {
    Text out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // CR LF and a lone CR each become one LF, and a lone LF is copied as it is: "a\r\nb\rc"
        // gives "a\nb\nc".
        if (text[i] == u'\r') {
            out += u'\n';
            if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

} // namespace qm::viewer
