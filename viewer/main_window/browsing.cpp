// Opening a project and filling the three panes. Everything beyond the window
// is read through the client core's walk: the project wrapper, its codes and
// their procedures, reached by member name.

#include <QCoreApplication>
#include <QPlainTextEdit>

#include "client/code_records.h"
#include "client/file_helpers.h"
#include "client/file_kinds.h"
#include "client/project.h"
#include "platform/com/client.h"
#include "platform/com/dispatch.h"
#include "platform/system/files.h"
#include "viewer/code_view/code_view.h"
#include "viewer/main_window/code_browse.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/main_window/kind_icons.h"
#include "viewer/main_window/list_marks.h"
#include "viewer/main_window/window_guards.h"

namespace qm::viewer {
namespace {

// The lines of one filling go in first and are sorted once, however the filling ends.
class BulkFill {
public:
    explicit BulkFill(QmListBox *list) : list_(list) { list_->BeginBulk(); }
    ~BulkFill() { list_->EndBulk(); }
    BulkFill(const BulkFill &) = delete;
    BulkFill &operator=(const BulkFill &) = delete;

private:
    QmListBox *list_;
};

} // namespace

void FrmViewFunction::SetPaneText(const com::Text &text) {
    paneText_ = text;
    // The pane shows lines; the text keeps its own CR LF for the output commands.
    QString shown = ToQString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    txtFunction_->setPlainText(shown);
}

void FrmViewFunction::CreateCodeBrowse() {
    codeBrowse_ = new CodeBrowse(*this, *static_cast<CodeView *>(txtFunction_));
    const ViewToggles &t = codeBrowse_->Toggles();
    CommandAction(Cmd::LineNumbers)->setChecked(t.lineNumbers);
    CommandAction(Cmd::Colouring)->setChecked(t.colouring);
    CommandAction(Cmd::Monospace)->setChecked(t.monospace);
}

void FrmViewFunction::CodeBrowseCommand(const CommandRow &row) {
    CodeBrowse &c = *codeBrowse_;
    ViewToggles t = c.Toggles();
    // A check item's mark has already moved with the click: it says the new state.
    const bool checked = CommandAction(row.id)->isChecked();
    switch (row.id) {
    case Cmd::FindInText:
        return c.FindInText();
    case Cmd::FindNext:
        return c.FindNext();
    case Cmd::FindPrevious:
        return c.FindPrevious();
    case Cmd::FindInProject:
        return c.FindInProject();
    case Cmd::GotoProcedure:
        return c.GotoProcedure();
    case Cmd::FilterProcedures:
        return c.FilterProcedures();
    case Cmd::LineNumbers:
        t.lineNumbers = checked;
        return c.SetToggles(t);
    case Cmd::Colouring:
        t.colouring = checked;
        return c.SetToggles(t);
    case Cmd::Monospace:
        t.monospace = checked;
        c.SetToggles(t);
        // The name box follows the face the text pane now shows.
        if (activePane_ == Pane::Text) ShowCurrentFont();
        return;
    default:
        return;
    }
}

void FrmViewFunction::ClearPanesAndSelections() {
    fileList_.ClearListBox();
    procList_.ClearListBox();
    fileIdx_ = -1;
    procIdx_ = -1;
    records_.clear();
    recordsOf_ = 0;
    SetPaneText({});
}

void FrmViewFunction::AutoFile(com::TextView fileName) {
    ClearPanesAndSelections();
    if (codeBrowse_) codeBrowse_->ProjectChanged();
    ShowTitle({}); // named again once it reads
    project_ = com::MakeRef<client::CProject>(app_.runMode,
                                              messages_); // the previous project is released here
    const com::Text full = client::strGetFullPathName(fileName);
    // No name at all (a bare "/f:") names no file: the project says so when it
    // reads, as for a missing one, instead of refusing the empty name (380).
    if (!full.empty()) com::Let(project_, "FileName", com::Variant(full));
    com::Let(project_, "AllComponents", com::Variant(allComponents_));
    RefreshFileList();
    NoteOpenedProject(full);
    QCoreApplication::processEvents();
}

void FrmViewFunction::RefreshFileList() {
    if (!project_) return;
    ClearPanesAndSelections();
    walk_ = client::CodeWalk(); // until the project has read
    try {
        com::Call(project_, "Analyze");
        const com::ProjectType type =
            com::ProjectTypeFromCode(com::Get(project_, "PrjType").ToLong());
        walk_ = client::CodeWalk(project_, type);
        const int32_t n = walk_.CodesCount();
        if (type == com::ProjectType::None) return;
        BulkFill bulk(lstFileList_);
        for (int32_t i = 1; i <= n; ++i) {
            const client::CodeInfo code = walk_.Code(i);
            // File title (VB) or sheet name (Excel) in file-name mode; the full path otherwise.
            com::Text line = nameMode_ == 1 ? code.fileName : walk_.ListName(code);
            if (type == com::ProjectType::VbGroup)
                line = GroupLine(walk_.MemberTitle(code.project), line);
            const int32_t row = fileList_.AddItemWithData(line, i);
            // A module whose file is gone is greyed, with the reason, not an empty list.
            if (type != com::ProjectType::Workbook && row >= 0 && !sys::FileExists(code.fileName))
                lstFileList_->SetItemMark(row, {}, ToQString(MissingFileNote(code.fileName)), true);
        }
        AddUnreadProjects();
    } catch (const com::Error &e) {
        if (e.number() == com::err::kObjectNotSet) return; // ends quietly, lines kept
        throw;
    }
}

// Each member project of a group that could not be read: a greyed line in its
// place, with the error as its tooltip, and no code behind it.
void FrmViewFunction::AddUnreadProjects() {
    for (const client::CodeWalk::Member &m : walk_.Members()) {
        if (!m.error) continue;
        const int32_t row = fileList_.AddItemWithData(GroupLine(m.fileTitle, u""), 0);
        if (row >= 0)
            lstFileList_->SetItemMark(row, {}, ToQString(UnreadProjectNote(m.fileName, *m.error)),
                                      true);
    }
}

void FrmViewFunction::RefreshProcList() {
    procList_.ClearListBox();
    procIdx_ = -1;
    records_.clear();
    recordsOf_ = 0;
    SetPaneText({});
    if (fileIdx_ == -1) return;
    BulkFill bulk(lstFunctionList_);
    try {
        const int32_t c = lstFileList_->ItemData(fileIdx_);
        if (c == 0) return; // a group's member that could not be read has no code
        client::CodeRecords read;
        {
            // A project search may be analysing other modules of the project meanwhile.
            const auto hold = codeBrowse_->HoldAnalysis();
            read = walk_.Records(c, client::RecordParts::All);
        }
        records_ = std::move(read.procedures);
        recordsOf_ = c;
        for (const client::ProcRecord &r : records_) {
            const int32_t row = procList_.AddItemWithData(r.name, r.index);
            if (kindMarks_ && row >= 0 && !r.kind.IsGeneral())
                lstFunctionList_->SetItemMark(row, ProcKindIcon(r.kind),
                                              ToQString(ProcKindText(r.kind)), false);
        }
        // A module that cannot be read lists what was read so far; its file line
        // is greyed with the error as the reason.
        if (read.error)
            lstFileList_->SetItemMark(fileIdx_, {}, ToQString(UnreadModuleNote(*read.error)), true);
    } catch (const com::Error &e) {
        lstFileList_->SetItemMark(fileIdx_, {}, ToQString(UnreadModuleNote(e)), true);
    } catch (const std::exception &) {
        // Anything else: what was added so far, and nothing said.
    }
}

void FrmViewFunction::RefreshFunctionContents() {
    com::Text text;
    int32_t firstLine = 1;
    if (lstFileList_->ListIndex() != -1 && lstFunctionList_->ListIndex() != -1 && fileIdx_ != -1 &&
        procIdx_ != -1) {
        const int32_t f = lstFileList_->ItemData(fileIdx_);
        const int32_t p = lstFunctionList_->ItemData(procIdx_);
        // A project search may be making other records' texts meanwhile.
        const auto hold = codeBrowse_->HoldAnalysis();
        if (recordsOf_ != f) {
            records_ = walk_.Records(f, client::RecordParts::All).procedures;
            recordsOf_ = f;
        }
        if (p >= 1 && p <= static_cast<int32_t>(records_.size())) {
            const client::ProcRecord &r = records_[static_cast<size_t>(p - 1)];
            text = r.Text();
            // An engine without line places: the pane counts from 1.
            if (r.line > 0) firstLine = r.line;
        } else {
            // Not a record of the list: the engine's own answer (its error, or an empty record).
            text =
                com::Get(com::Get(walk_.CodeObject(f), "Procedures", {com::Variant(p)}).ToObject(),
                         "ProcText")
                    .ToText();
        }
    }
    SetPaneText(text);
    codeBrowse_->TextShown(firstLine);
}

void FrmViewFunction::lstFileList_Click() {
    BusyGuard busy(busy_.fileListClick);
    if (!busy) return;
    WaitPointer wait;
    const int idx = lstFileList_->ListIndex();
    if (idx != -1 && idx != fileIdx_) {
        fileIdx_ = idx;
        RefreshProcList();
    }
}

void FrmViewFunction::lstFunctionList_Click() {
    BusyGuard busy(busy_.procListClick);
    if (!busy) return;
    WaitPointer wait;
    const int idx = lstFunctionList_->ListIndex();
    if (idx != -1 && idx != procIdx_) {
        procIdx_ = idx;
        RunGuarded([this] { RefreshFunctionContents(); });
    }
}

void FrmViewFunction::OpenProjectFile() {
    FileDialogSettings s;
    for (const com::Text &filter : client::OpenDialogFilters())
        s.filters.push_back(ToQString(filter));
    s.filterIndex = 0;
    s.title = QStringLiteral("ファイルを開く");
    // No initial "*.vbp" in the name field: it would hide the workbooks the first filter shows.
    std::optional<QString> chosen;
    {
        NormalPointer normal; // the dialog is the user's to work in
        chosen = dialogs_.openFile ? dialogs_.openFile(this, s) : std::nullopt;
    }
    if (!chosen) {
        QCoreApplication::processEvents();
        return;
    }
    const com::Text path = FromQString(*chosen);
    // As the Windows dialog did: relative module entries of the project resolve
    // against the chosen file's folder.
    const com::Text folder = sys::FolderOf(path);
    if (!folder.empty()) sys::SetCurrentFolder(folder);
    AutoFile(path);
}

} // namespace qm::viewer
