/*
 * Carries out the export, print, preview and copy commands for the panes of the main window. Most
 * commands first copy the lists and the selection into a snapshot, have one output text made from
 * it, and pass that text to the file, printer or clipboard step. Copying a selection skips the
 * snapshot and reads the pane directly. The export folder and filter are kept between exports and
 * travel to and from the session.
 */
#include "viewer/main_window/output_commands.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextCursor>
#include <vector>

#include "client/program_texts.h"
#include "client/ui_text.h"
#include "platform/com/client.h"
#include "platform/com/message.h"
#include "platform/system/codepage.h"
#include "platform/system/full_path.h"
#include "platform/system/native_path.h"
#include "viewer/code_view/code_view.h"
#include "viewer/main_window/output_text.h"
#include "viewer/main_window/print_job.h"
#include "viewer/main_window/qt_list_box.h"
#include "viewer/main_window/window_guards.h"
#include "viewer/qt_text.h"

namespace qm::viewer {

// Holds its own copies of the lines, so the output is made from one moment's contents. The pane
// text is not among them: the caller supplies it to View.
struct OutputCommands::PaneSnapshot {
    std::vector<com::Text> fileLines, procLines;
    com::Text selectedFileLine, selection;
    PaneContents View(const com::Text &text) const {
        return PaneContents{fileLines, selectedFileLine, procLines, text, selection};
    }
};

OutputCommands::PaneSnapshot OutputCommands::TakeSnapshot() const {
    const QmListBox *lstFileList_ = &host_.FileList();
    const QmListBox *lstFunctionList_ = &host_.ProcedureList();
    PaneSnapshot s;
    s.fileLines.reserve(static_cast<size_t>(lstFileList_->count()));
    for (int i = 0; i < lstFileList_->count(); ++i)
        s.fileLines.push_back(FromQString(lstFileList_->Text(i)));
    s.procLines.reserve(static_cast<size_t>(lstFunctionList_->count()));
    for (int i = 0; i < lstFunctionList_->count(); ++i)
        s.procLines.push_back(FromQString(lstFunctionList_->Text(i)));
    // With no selected row the index is -1 and the selected line stays empty.
    if (const int sel = lstFileList_->ListIndex(); sel != -1)
        s.selectedFileLine = FromQString(lstFileList_->Text(sel));
    // The pane ends its lines with paragraph separators; the output has CR LF.
    QString selected = host_.TextPane().textCursor().selectedText();
    // Each one-character separator becomes two characters, so a selection of "a", separator, "b"
    // grows from 3 to 4.
    selected.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    s.selection = FromQString(selected);
    return s;
}

void OutputCommands::RunCurrentPaneCommand(OutputUse use) {
    const PaneSnapshot snap = TakeSnapshot();
    // The state is copied once, so the pane that chooses the text is also the pane that names the
    // export, even if the active pane changes meanwhile.
    const WindowState state = host_.State();
    const std::optional<com::Text> text =
        CurrentPaneOutput(state.activePane, use, snap.View(state.paneText));
    if (!text) return; // no current pane, or it is empty
    if (use == OutputUse::Export)
        SaveTextToFile(state.activePane, *text);
    else if (use == OutputUse::Print)
        PrintText(*text, false);
    else
        CopyToClipboard(*text);
}

void OutputCommands::Run(const CommandRow &row) {
    const com::Text &paneText = host_.State().paneText;
    switch (row.id) {
    case Cmd::Export:
        return RunCurrentPaneCommand(OutputUse::Export);
    case Cmd::Print:
        return RunCurrentPaneCommand(OutputUse::Print);
    case Cmd::PrintPreview: {
        const PaneSnapshot snap = TakeSnapshot();
        const WindowState state = host_.State();
        // With no active pane the preview falls back to the text pane, whereas Print passes the
        // missing pane on and ends without output.
        if (const auto text =
                CurrentPaneOutput(state.activePane == Pane::None ? Pane::Text : state.activePane,
                                  OutputUse::Print, snap.View(state.paneText)))
            PrintText(*text, true);
        return;
    }
    case Cmd::CopyToClipboard:
        return RunCurrentPaneCommand(OutputUse::Copy);
    case Cmd::CopySelection:
        return CopySelection();
    // The pop-up menus' output: the whole of their own pane.
    case Cmd::FileListToFile:
    case Cmd::ProcListToFile:
    case Cmd::TextToFile:
        return SaveTextToFile(
            row.pane, PaneOutput(row.pane, OutputUse::Export, TakeSnapshot().View(paneText)));
    case Cmd::FileListToClip:
    case Cmd::ProcListToClip:
    case Cmd::TextToClip:
        return CopyToClipboard(
            PaneOutput(row.pane, OutputUse::Copy, TakeSnapshot().View(paneText)));
    default:
        return;
    }
}

// Gathers the project's file name and the selected line of each list for the name pattern;
// whatever is missing goes in as an empty text.
com::Text OutputCommands::SuggestedExportName(Pane pane) const {
    com::Text project;
    if (const com::Ref<com::Object> &open = host_.State().project) {
        try {
            project = com::Get(open, "FileName").ToText();
        } catch (const com::Error &) {
            // No name to suggest from: the plain pattern.
        }
    }
    auto selected = [](const QmListBox *list) {
        const int row = list->ListIndex();
        return row < 0 ? com::Text() : FromQString(list->Text(row));
    };
    return ExportFileName(pane, project, selected(&host_.FileList()),
                          selected(&host_.ProcedureList()));
}

// Runs in a fixed order: choose a path, confirm a replacement, settle the encoding, then write.
// Leaving at any earlier step means the file is not touched.
void OutputCommands::SaveTextToFile(Pane pane, const com::Text &text) {
    FileDialogSettings s;
    s.filters = ToQString(kExportFilterQt).split(QStringLiteral(";;"));
    // The remembered index can come from a session, so it is checked against the present list:
    // with three filters, 2 is kept, while -1 and 3 both become 0.
    s.filterIndex = exportFilter_ >= 0 && exportFilter_ < s.filters.size() ? exportFilter_ : 0;
    s.title = ToQString(kExportTitle);
    s.initialName = ToQString(SuggestedExportName(pane));
    // In the folder the last export went to, while it is there.
    if (!exportFolder_.empty() && sys::FolderExists(exportFolder_))
        s.initialName = ToQString(exportFolder_) + QLatin1Char('/') + s.initialName;
    std::optional<QString> chosen;
    // The loop ends with a path that is new or whose replacement was agreed to; cancelling the
    // dialog leaves the whole method.
    for (;;) {
        {
            NormalPointer normal; // the dialog is the user's to work in
            const auto &saveFile = host_.Dialogs().saveFile;
            chosen = saveFile ? saveFile(&host_.Owner(), s) : std::nullopt;
        }
        if (!chosen) return; // cancelled: nothing written, nothing said
        // An existing file (a project's own source among them) is replaced only
        // when the user says so; "No" goes back to the dialog.
        if (!sys::FileExists(FromQString(*chosen))) break;
        NormalPointer normal;
        if (host_.Messages().Show(ReplaceFileQuestion(FromQString(*chosen)), kExportTitle,
                                  com::msg::kExclamation | com::msg::kYesNo) == com::msg::kYes)
            break;
        // The dialog reopens on the refused path, so the user can alter it rather than start
        // again.
        s.initialName = *chosen;
    }
    // Folder and filter are remembered as soon as the path is settled, so they stay even if the
    // encoding question is cancelled or the write fails.
    exportFolder_ = sys::FolderOf(FromQString(*chosen));
    // A negative value means no filter was reported, and the earlier choice stands.
    if (s.chosenFilter >= 0) exportFilter_ = s.chosenFilter;
    OutputEncoding encoding = ExportEncodingOfFilter(s.chosenFilter);
    if (encoding == OutputEncoding::Ansi && !sys::Encodable(text, sys::AnsiCodePage())) {
        // Told before anything is written: UTF-8 keeps every character.
        NormalPointer normal;
        const int answer = host_.Messages().Show(UnwritableCharactersQuestion(sys::AnsiCodePage()),
                                                 client::kProgramName,
                                                 com::msg::kExclamation | com::msg::kYesNoCancel);
        // Cancel writes nothing and Yes switches to UTF-8; No falls through and writes in the ANSI
        // encoding as first chosen.
        if (answer == com::msg::kCancel) return;
        if (answer == com::msg::kYes) encoding = OutputEncoding::Utf8;
    }
    try {
        WriteTextFile(FromQString(*chosen), text, encoding);
    } catch (const com::Error &e) {
        // The pane keeps its contents; the user learns which file and why.
        host_.Messages().Show(u"ファイルに書き込めませんでした。\n\n" + client::ShownDescription(e),
                              client::kProgramName, com::msg::kCritical);
    }
}

// Adds to the text what the pages show around it. The font comes from the active pane, or from the
// text pane when none is active, the same fallback the preview uses.
PrintPages OutputCommands::PagesOf(const com::Text &text) const {
    const WindowState state = host_.State();
    PrintPages pages;
    pages.text = ToQString(text);
    const Pane pane = state.activePane == Pane::None ? Pane::Text : state.activePane;
    if (const QWidget *w = host_.PaneWidget(pane)) pages.font = w->font();
    if (state.project) {
        try {
            // Only the last part of the path is kept: "C:/work/App.vbp" gives "App.vbp".
            pages.project =
                QFileInfo(ToQString(com::Get(state.project, "FileName").ToText())).fileName();
        } catch (const com::Error &) {
            // A project without a name: the header names the module alone.
        }
    }
    const QmListBox &files = host_.FileList();
    if (files.ListIndex() >= 0) pages.module = files.Text(files.ListIndex());
    return pages;
}

// Preview and printing share the page data, printer set-up and PaintPages, so a change to the
// layout there reaches both.
void OutputCommands::PrintText(const com::Text &text, bool preview) {
    const PrintPages pages = PagesOf(text);
    QPrinter printer(QPrinter::HighResolution);
    // The job is named after the selected module, or after the project when no file line is
    // selected.
    printer.setDocName(pages.module.isEmpty() ? pages.project : pages.module);
    printer.setFullPage(false);
    // A printed page keeps room at its edges, a PDF one too.
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    const WindowDialogs &dialogs = host_.Dialogs();
    NormalPointer normal; // the dialogs are the user's to work in
    if (preview) {
        if (dialogs.preview)
            dialogs.preview(&host_.Owner(), printer,
                            [&pages](QPrinter &target) { PaintPages(target, pages); });
        return;
    }
    if (!dialogs.print || !dialogs.print(&host_.Owner(), printer)) return; // cancelled
    // A result of zero is treated as failure, and the message names the output file if one is set,
    // otherwise the printer.
    if (PaintPages(printer, pages) == 0)
        host_.Messages().Show(client::TrFormat(u"印刷できませんでした (%1)。",
                                               {FromQString(printer.outputFileName().isEmpty()
                                                                ? printer.printerName()
                                                                : printer.outputFileName())}),
                              client::kProgramName, com::msg::kExclamation | com::msg::kOkOnly);
}

void OutputCommands::Remember(Session &s) const {
    s.exportFolder = exportFolder_;
    s.exportFilter = exportFilter_;
}

// Takes the session's values unchecked; SaveTextToFile tests the folder and the filter index when
// it uses them.
void OutputCommands::Recall(const Session &s) {
    exportFolder_ = s.exportFolder;
    exportFilter_ = s.exportFilter;
}

void OutputCommands::CopySelection() {
    // The text pane copies its own selection (its Ctrl+C never reaches here).
    const Pane pane = host_.State().activePane;
    if (pane == Pane::Text) return host_.TextPane().copy();
    if (pane != Pane::FileList && pane != Pane::ProcList) return;
    const QmListBox &list = pane == Pane::FileList ? host_.FileList() : host_.ProcedureList();
    QStringList lines;
    for (const QModelIndex &row : list.selectionModel()->selectedRows())
        lines << list.Text(row.row());
    // With nothing selected the clipboard keeps what it had.
    if (lines.isEmpty()) return;
    QGuiApplication::clipboard()->setText(lines.join(QStringLiteral("\r\n")));
}

// Whole-pane copies from the menu bar and the pop-up menus both end here; a copied selection does
// not pass through ClipboardText.
void OutputCommands::CopyToClipboard(const com::Text &text) {
    QClipboard *clip = QGuiApplication::clipboard();
    clip->clear();
    clip->setText(ToQString(ClipboardText(text)));
}

} // namespace qm::viewer
