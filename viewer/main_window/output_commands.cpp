// Putting what a pane shows into a file, onto the printer or onto the clipboard.

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <vector>

#include "client/program_texts.h"
#include "client/ui_text.h"
#include "platform/com/client.h"
#include "platform/com/message.h"
#include "platform/system/codepage.h"
#include "platform/system/files.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/main_window/output_text.h"
#include "viewer/main_window/window_guards.h"

namespace qm::viewer {

struct FrmViewFunction::PaneSnapshot {
    std::vector<com::Text> fileLines, procLines;
    com::Text selectedFileLine, selection;
    PaneContents View(const com::Text &text) const {
        return PaneContents{fileLines, selectedFileLine, procLines, text, selection};
    }
};

FrmViewFunction::PaneSnapshot FrmViewFunction::TakeSnapshot() const {
    PaneSnapshot s;
    s.fileLines.reserve(static_cast<size_t>(lstFileList_->count()));
    for (int i = 0; i < lstFileList_->count(); ++i)
        s.fileLines.push_back(FromQString(lstFileList_->Text(i)));
    s.procLines.reserve(static_cast<size_t>(lstFunctionList_->count()));
    for (int i = 0; i < lstFunctionList_->count(); ++i)
        s.procLines.push_back(FromQString(lstFunctionList_->Text(i)));
    if (const int sel = lstFileList_->ListIndex(); sel != -1)
        s.selectedFileLine = FromQString(lstFileList_->Text(sel));
    // The pane ends its lines with paragraph separators; the output has CR LF.
    QString selected = txtFunction_->textCursor().selectedText();
    selected.replace(QChar(QChar::ParagraphSeparator), QStringLiteral("\r\n"));
    s.selection = FromQString(selected);
    return s;
}

void FrmViewFunction::RunCurrentPaneCommand(OutputUse use) {
    const PaneSnapshot snap = TakeSnapshot();
    const std::optional<com::Text> text = CurrentPaneOutput(activePane_, use, snap.View(paneText_));
    if (!text) return; // no current pane, or it is empty
    if (use == OutputUse::Export)
        SaveTextToFile(activePane_, *text);
    else if (use == OutputUse::Print)
        PrintText(*text);
    else
        CopyToClipboard(*text);
}

void FrmViewFunction::ExportCurrent(const CommandRow &) {
    RunCurrentPaneCommand(OutputUse::Export);
}

void FrmViewFunction::PrintCurrent(const CommandRow &) {
    RunCurrentPaneCommand(OutputUse::Print);
}

void FrmViewFunction::CopyCurrent(const CommandRow &) {
    RunCurrentPaneCommand(OutputUse::Copy);
}

// The pop-up menus' output: the whole of their own pane.
void FrmViewFunction::PaneToFile(const CommandRow &row) {
    SaveTextToFile(row.pane,
                   PaneOutput(row.pane, OutputUse::Export, TakeSnapshot().View(paneText_)));
}

void FrmViewFunction::PaneToClipboard(const CommandRow &row) {
    CopyToClipboard(PaneOutput(row.pane, OutputUse::Copy, TakeSnapshot().View(paneText_)));
}

com::Text FrmViewFunction::SuggestedExportName(Pane pane) const {
    com::Text project;
    if (project_) {
        try {
            project = com::Get(project_, "FileName").ToText();
        } catch (const com::Error &) {
            // No name to suggest from: the plain pattern.
        }
    }
    auto selected = [](const QmListBox *list) {
        const int row = list->ListIndex();
        return row < 0 ? com::Text() : FromQString(list->Text(row));
    };
    return ExportFileName(pane, project, selected(lstFileList_), selected(lstFunctionList_));
}

void FrmViewFunction::SaveTextToFile(Pane pane, const com::Text &text) {
    FileDialogSettings s;
    s.filters = ToQString(kExportFilterQt).split(QStringLiteral(";;"));
    s.filterIndex = 0;
    s.title = ToQString(kExportTitle);
    s.initialName = ToQString(SuggestedExportName(pane));
    std::optional<QString> chosen;
    for (;;) {
        {
            NormalPointer normal; // the dialog is the user's to work in
            chosen = dialogs_.saveFile ? dialogs_.saveFile(this, s) : std::nullopt;
        }
        if (!chosen) return; // cancelled: nothing written, nothing said
        // An existing file (a project's own source among them) is replaced only
        // when the user says so; "No" goes back to the dialog.
        if (!sys::FileExists(FromQString(*chosen))) break;
        NormalPointer normal;
        if (messages_.Show(ReplaceFileQuestion(FromQString(*chosen)), kExportTitle,
                           com::msg::kExclamation | com::msg::kYesNo) == com::msg::kYes)
            break;
        s.initialName = *chosen;
    }
    OutputEncoding encoding = ExportEncodingOfFilter(s.chosenFilter);
    if (encoding == OutputEncoding::Ansi && !sys::Encodable(text, sys::AnsiCodePage())) {
        // Told before anything is written: UTF-8 keeps every character.
        NormalPointer normal;
        const int answer =
            messages_.Show(UnwritableCharactersQuestion(sys::AnsiCodePage()), client::kProgramName,
                           com::msg::kExclamation | com::msg::kYesNoCancel);
        if (answer == com::msg::kCancel) return;
        if (answer == com::msg::kYes) encoding = OutputEncoding::Utf8;
    }
    try {
        WriteTextFile(FromQString(*chosen), text, encoding);
    } catch (const com::Error &e) {
        // The pane keeps its contents; the user learns which file and why.
        messages_.Show(u"ファイルに書き込めませんでした。\n\n" + e.description(),
                       client::kProgramName, com::msg::kCritical);
    }
}

void FrmViewFunction::PrintText(const com::Text &text) {
    const PrintResult r = ::qm::viewer::PrintText(text);
    NormalPointer normal;
    switch (r.outcome) {
    case PrintOutcome::NoTempFile:
        messages_.Show(kPrintFailMessage, client::kProgramName,
                       com::msg::kCritical | com::msg::kOkOnly);
        break;
    case PrintOutcome::PrinterMissing:
        messages_.Show(kPrinterMissingMessage, client::kProgramName,
                       com::msg::kCritical | com::msg::kOkOnly);
        break;
    case PrintOutcome::Printed:
        // lp reports a refused job (no printer set up, for instance) only on its
        // own error output, which a desktop user never sees.
        if (r.exitCode != 0)
            messages_.Show(
                client::TrFormat(u"印刷できませんでした。lp が終了コード %1 を返しました "
                                 u"(プリンタの設定を確認してください)。",
                                 {com::FromUtf8(std::to_string(r.exitCode))}),
                client::kProgramName, com::msg::kExclamation | com::msg::kOkOnly);
        break;
    }
}

void FrmViewFunction::CopyToClipboard(const com::Text &text) {
    QClipboard *clip = QGuiApplication::clipboard();
    clip->clear();
    clip->setText(ToQString(ClipboardText(text)));
}

} // namespace qm::viewer
