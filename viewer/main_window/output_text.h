#pragma once
// The texts the output commands put out (file, printer, clipboard), the bytes
// written, and the temporary print file. No widgets: the window gathers the
// panes' contents, calls these, and shows dialogs and messages itself.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/com/text.h"
#include "platform/system/process.h"
#include "viewer/main_window/layout.h"

namespace qm::viewer {

// strFileListText: every line, each followed by CR LF; an empty list gives "".
com::Text FileListText(std::span<const com::Text> fileLines);
// strProcListText: the selected file line + CR LF, then "    " + line + CR LF for each procedure
// line.
com::Text ProcListText(com::TextView selectedFileLine, std::span<const com::Text> procLines);
// The text pane for a file or the clipboard: the selection when not empty, else the whole text.
com::Text TextPaneText(com::TextView wholeText, com::TextView selection);

// What the panes show at the moment of a command.
struct PaneContents {
    std::span<const com::Text> fileLines; // lstFileList, in the list's order
    com::TextView selectedFileLine;       // lstFileList's selected line ("" for none)
    std::span<const com::Text> procLines; // lstFunctionList, in the list's order
    com::TextView text;                   // txtFunction's whole text
    com::TextView selection;              // txtFunction's selected text
};

enum class OutputUse : uint8_t { Export, Print, Copy };

// The current-pane commands (mnuExport / "save", mnuPrint / "print", mnuCopyToClipboard):
// the text to put out, or nullopt when there is no current pane or it is empty
// (then the command does nothing, and the clipboard keeps its contents).
std::optional<com::Text> CurrentPaneOutput(Pane current, OutputUse use, const PaneContents &panes);
// The pane commands of the pop-up menus: their own pane's text, whichever pane is current.
com::Text PaneOutput(Pane pane, OutputUse use, const PaneContents &panes);

// Save dialog settings.
inline constexpr char16_t kExportFilterQt[] = u"テキストファイル (*.txt);;テキストファイル UTF-8 "
                                              u"(*.txt);;すべてのファイル (*.*)"; // QFileDialog
                                                                                  // form
inline constexpr char16_t kExportTitle[] = u"関数をファイルにエクスポート";
inline constexpr char16_t kExportInitialName[] = u"*.txt";

// The name the save dialog suggests for what `pane` puts out, made from the
// project file's name for the file list, the selected file line's for the
// procedure list, and that and the procedure line's for the text pane (endings
// dropped, made a safe file stem, ".txt" added); kExportInitialName when there
// is nothing to make it from.
com::Text ExportFileName(Pane pane, com::TextView projectFile, com::TextView fileLine,
                         com::TextView procLine);
// Asked before an existing file is replaced, as the Windows save dialog asked.
com::Text ReplaceFileQuestion(com::TextView path);

// The encoding of an exported file: the ANSI code page (as always), or UTF-8.
enum class OutputEncoding : uint8_t { Ansi, Utf8 };
// The QFileDialog filter chosen (its index in kExportFilterQt) says the encoding.
OutputEncoding ExportEncodingOfFilter(int filterIndex);
// The question asked before an ANSI export would put "?" for characters the code page lacks.
com::Text UnwritableCharactersQuestion(int codePage);

// The bytes a file gets: the text, one more CR LF, in the ANSI code page or UTF-8.
std::string OutputFileBytes(com::TextView text, OutputEncoding encoding = OutputEncoding::Ansi);
// Writes them, replacing the file. Raises com::Error (53, 70, 75, 57 ... with the
// path named) when the file cannot be written; nothing else is touched.
void WriteTextFile(com::TextView path, com::TextView text,
                   OutputEncoding encoding = OutputEncoding::Ansi);

// The clipboard's text: LF line ends, as Linux programs expect (the program and
// its exports keep CR LF).
com::Text ClipboardText(com::TextView text);

} // namespace qm::viewer
