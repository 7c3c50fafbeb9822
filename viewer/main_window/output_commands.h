#pragma once
// Putting what a pane shows into a file, onto the printer or onto the clipboard:
// the File and Edit menus' commands on the current pane, the pop-ups' on their own.

#include "viewer/main_window/output_text.h"
#include "viewer/main_window/print_job.h"
#include "viewer/main_window/window_host.h"

namespace qm::viewer {

class OutputCommands : public WindowFeature {
public:
    explicit OutputCommands(WindowHost &host) : host_(host) {}

    void Run(const CommandRow &row) override;
    void Remember(Session &s) const override;
    void Recall(const Session &s) override;

private:
    struct PaneSnapshot;
    PaneSnapshot TakeSnapshot() const;
    void RunCurrentPaneCommand(OutputUse use);
    void SaveTextToFile(Pane pane, const com::Text &text);
    com::Text SuggestedExportName(Pane pane) const;
    // The print dialog, or the preview, of the text in the current pane's font.
    void PrintText(const com::Text &text, bool preview);
    PrintPages PagesOf(const com::Text &text) const;
    void CopyToClipboard(const com::Text &text);
    void CopySelection(); // the current pane's chosen lines or text

    WindowHost &host_;
    com::Text exportFolder_; // the folder and filter the export dialog was left at
    int exportFilter_ = -1;
};

} // namespace qm::viewer
