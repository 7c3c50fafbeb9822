#pragma once
// The project the window shows and its three panes' contents: opening a project,
// the file list, the procedure list of the chosen module, the chosen procedure's
// text, and the commands that change them (open, the name mode, all components,
// the kind marks, the pop-ups' clear). Everything beyond the window is read
// through the client core's walk, by member name.

#include <shared_mutex>

#include "client/project.h"
#include "viewer/main_window/window_host.h"

namespace qm::viewer {

class MissingFileMarks;

class ProjectBrowse : public WindowFeature {
public:
    explicit ProjectBrowse(WindowHost &host);
    // The file checks' thread reads the project under the window's lock: it ends first.
    ~ProjectBrowse() override;

    void Run(const CommandRow &row) override;
    void Remember(Session &s) const override;
    // Opens the remembered project, with its module and procedure, where it is still there.
    void Reopen(const Session &s);

    // The window's public methods. Errors pass out to the caller (com::Error).
    // `folderSet`: the name is a folder whose projects and workbooks open as one set.
    void AutoFile(com::TextView fileName, bool folderSet = false);
    void RefreshFileList();
    void RefreshProcList();
    void RefreshProcedureText();
    // Chooses the code at `position` in the file list and, where it is given, its
    // procedure `procIndex`, as clicks would; false where either is not listed.
    bool SelectCode(int32_t position, int32_t procIndex);
    // The list panes' clicks.
    void FileListClick();
    void ProcedureListClick();

    std::shared_mutex &AnalysisLock() { return analysing_; }

    // What it holds, for the window's state.
    const com::Ref<com::Object> &Project() const { return project_; }
    const client::CProject *Opened() const { return opened_.get(); }
    const client::CodeWalk &Walk() const { return walk_; }
    int32_t FileIdx() const { return fileIdx_; }
    int32_t ProcIdx() const { return procIdx_; }
    int32_t NameMode() const { return nameMode_; }
    const com::Text &PaneText() const { return paneText_; }
    int32_t ShownCode() const { return recordsOf_; }
    const client::ProcRecord *ShownProcedure() const;
    // The files of the listed modules are still being asked for.
    bool CheckingFiles() const;

private:
    void OpenProjectFile();
    void OpenFolder();
    void SetDisplayMode(int32_t mode);
    void ToggleAllComponents();
    void ClearPanesAndSelections();
    void ClearProcList();
    void ClearText();
    void SetPaneText(const com::Text &text);
    void FillProcList();
    // The whole module in the text pane, the procedure list its outline.
    void ShowWholeModule();
    void ScrollToProcedure(const client::ProcRecord &r);
    void MarkProcedureInSight();
    void AddUnreadProjects();
    bool FillTree(com::ProjectType type); // false where no tree is shown
    void OfferAllComponents();
    com::Text CodeFile(int32_t position) const; // a VB code's file, empty for a workbook's

    WindowHost &host_;
    MissingFileMarks *missing_; // greys the lines of files that are gone
    std::shared_mutex analysing_;
    com::Ref<com::Object> project_;
    com::Ref<client::CProject> opened_; // the same object, held by its type
    client::CodeWalk walk_;
    std::vector<client::ProcRecord> records_; // those of the module shown
    int32_t recordsOf_ = 0;                   // the code position they belong to
    int32_t shownIndex_ = 0;                  // the record the text pane shows, 0 when none
    bool allComponents_ = false;              // workbooks list every VBA component
    bool folderSet_ = false;                  // the project is a folder's set of files
    bool kindMarks_ = true;                   // procedure lines carry the mark of their kind
    bool wholeModule_ = false;
    bool groupTree_ = false; // a group's (or workbook's) file list as a tree                // the
                             // text pane shows the module, not a procedure
    bool following_ = false; // the list follows the scrolled text
    int32_t fileIdx_ = -1;
    int32_t procIdx_ = -1;
    int32_t nameMode_ = 0;
    com::Text paneText_;
    struct Busy {
        bool fileListClick = false, procListClick = false;
    } busy_;
};

} // namespace qm::viewer
