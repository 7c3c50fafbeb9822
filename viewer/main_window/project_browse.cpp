#include "viewer/main_window/project_browse.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <mutex>

#include "client/file_helpers.h"
#include "client/file_kinds.h"
#include "client/file_walk.h"
#include "client/notice_text.h"
#include "client/project.h"
#include "client/ui_text.h"
#include "platform/com/client.h"
#include "platform/com/dispatch.h"
#include "platform/system/codepage.h"
#include "platform/system/file_read.h"
#include "platform/system/full_path.h"
#include "platform/system/native_path.h"
#include "platform/system/source_text.h"
#include "viewer/code_view/code_view.h"
#include "viewer/main_window/kind_icons.h"
#include "viewer/main_window/list_box.h"
#include "viewer/main_window/list_marks.h"
#include "viewer/main_window/missing_files.h"
#include "viewer/main_window/qt_list_box.h"
#include "viewer/main_window/window_guards.h"
#include "viewer/qt_text.h"
#include "viewer/services/component_setting.h"

namespace qm::viewer {
namespace {

// The lines of one filling go in first and are sorted once, however the filling ends.
class BulkFill {
public:
    explicit BulkFill(QmListBox &list) : list_(list) { list_.BeginBulk(); }
    ~BulkFill() { list_.EndBulk(); }
    BulkFill(const BulkFill &) = delete;
    BulkFill &operator=(const BulkFill &) = delete;

private:
    QmListBox &list_;
};

} // namespace

ProjectBrowse::ProjectBrowse(WindowHost &host)
    : host_(host), missing_(new MissingFileMarks(host.FileList(), this)) {
    host_.CommandAction(Cmd::NameOnly)->setChecked(true); // checked in the design
    allComponents_ = LoadAllComponents();
    host_.CommandAction(Cmd::AllComponents)->setChecked(allComponents_);
    host_.CommandAction(Cmd::KindMarks)->setChecked(kindMarks_);
    groupTree_ = LoadViewFlag(u"GroupTree", false);
    host_.CommandAction(Cmd::GroupTree)->setChecked(groupTree_);
    wholeModule_ = LoadViewFlag(u"WholeModule", false);
    host_.CommandAction(Cmd::WholeModule)->setChecked(wholeModule_);
    // Scrolling the whole module marks the procedure in sight.
    QObject::connect(host_.TextPane().verticalScrollBar(), &QScrollBar::valueChanged, this,
                     [this] { MarkProcedureInSight(); });
}

ProjectBrowse::~ProjectBrowse() {
    missing_->Forget();
}

void ProjectBrowse::Run(const CommandRow &row) {
    switch (row.id) {
    case Cmd::FileOpen:
        return host_.RunGuarded([this] { OpenProjectFile(); });
    case Cmd::OpenFolder:
        return host_.RunGuarded([this] { OpenFolder(); });
    case Cmd::NameOnly:
        return SetDisplayMode(0);
    case Cmd::FullPath:
        return SetDisplayMode(1);
    case Cmd::AllComponents:
        return ToggleAllComponents();
    case Cmd::KindMarks:
        // Without the marks the procedure list looks as it always did; it is filled again.
        kindMarks_ = host_.CommandAction(Cmd::KindMarks)->isChecked();
        return RefreshProcList();
    case Cmd::GroupTree: {
        groupTree_ = host_.CommandAction(Cmd::GroupTree)->isChecked();
        SaveViewFlag(u"GroupTree", groupTree_);
        const int32_t code = fileIdx_ >= 0 ? host_.FileList().ItemData(fileIdx_) : 0;
        const int32_t proc = procIdx_ >= 0 ? host_.ProcedureList().ItemData(procIdx_) : 0;
        host_.RunGuarded([&] {
            RefreshFileList();
            SelectCode(code, proc);
        });
        return;
    }
    case Cmd::WholeModule:
        // The check mark has already moved with the click: it says the new state.
        wholeModule_ = host_.CommandAction(Cmd::WholeModule)->isChecked();
        SaveViewFlag(u"WholeModule", wholeModule_);
        if (wholeModule_) {
            ShowWholeModule();
            if (const client::ProcRecord *r = ShownProcedure()) ScrollToProcedure(*r);
        } else {
            host_.RunGuarded([this] { RefreshProcedureText(); });
        }
        return;
    case Cmd::FileListClear:
        return ClearPanesAndSelections();
    case Cmd::ProcListClear:
        return ClearProcList();
    case Cmd::TextClear:
        return ClearText();
    default:
        return;
    }
}

void ProjectBrowse::Remember(Session &s) const {
    if (!project_ || walk_.Type() == com::ProjectType::None) return;
    try {
        s.project = com::Get(project_, "FileName").ToText();
    } catch (const com::Error &) {
        return;
    }
    const QmListBox &files = host_.FileList(), &procs = host_.ProcedureList();
    s.code = fileIdx_ >= 0 && fileIdx_ < files.count() ? files.ItemData(fileIdx_) : 0;
    s.procedure = procIdx_ >= 0 && procIdx_ < procs.count() ? procs.ItemData(procIdx_) : 0;
}

void ProjectBrowse::Reopen(const Session &s) {
    if (s.project.empty() || !sys::FileExists(s.project)) return;
    // As the open dialog does: relative module entries resolve against its folder.
    const com::Text folder = sys::FolderOf(s.project);
    if (!folder.empty()) sys::SetCurrentFolder(folder);
    host_.RunGuarded([&] {
        AutoFile(s.project);
        SelectCode(s.code, s.procedure);
    });
}

void ProjectBrowse::SetDisplayMode(int32_t mode) {
    nameMode_ = mode;
    host_.CommandAction(Cmd::NameOnly)->setChecked(mode == 0);
    host_.CommandAction(Cmd::FullPath)->setChecked(mode == 1);
    // The lines change their words, not what is chosen: the module and procedure stay.
    const int32_t code = fileIdx_ >= 0 ? host_.FileList().ItemData(fileIdx_) : 0;
    const int32_t proc = procIdx_ >= 0 ? host_.ProcedureList().ItemData(procIdx_) : 0;
    host_.RunGuarded([&] {
        RefreshFileList();
        SelectCode(code, proc);
    });
}

bool ProjectBrowse::SelectCode(int32_t position, int32_t procIndex) {
    if (position <= 0) return false;
    QmListBox &files = host_.FileList();
    for (int row = 0; row < files.count(); ++row) {
        if (files.ItemData(row) != position) continue;
        if (files.ListIndex() != row) files.SetListIndex(row);
        break;
    }
    if (files.ListIndex() < 0 || files.ItemData(files.ListIndex()) != position) return false;
    if (procIndex <= 0) return true;
    QmListBox &procs = host_.ProcedureList();
    for (int row = 0; row < procs.count(); ++row) {
        if (procs.ItemData(row) != procIndex) continue;
        if (procs.ListIndex() != row) procs.SetListIndex(row);
        return true;
    }
    return false;
}

void ProjectBrowse::ToggleAllComponents() {
    // The check mark has already moved with the click: it says the new state.
    allComponents_ = host_.CommandAction(Cmd::AllComponents)->isChecked();
    SaveAllComponents(allComponents_);
    // An open workbook is read again with the other list.
    if (project_ && (walk_.Type() == com::ProjectType::Workbook || folderSet_)) {
        const com::Text file = com::Get(project_, "FileName").ToText();
        host_.RunGuarded([&, set = folderSet_] { AutoFile(file, set); });
    }
}

void ProjectBrowse::ClearProcList() {
    fileIdx_ = -1; // first, so that the list's own click on deselection loads nothing
    host_.FileList().SetListIndex(-1);
    host_.HelperOf(Pane::ProcList)->ClearListBox();
    procIdx_ = -1;
    records_.clear();
    recordsOf_ = 0;
    SetPaneText({});
}

void ProjectBrowse::ClearText() {
    procIdx_ = -1;
    host_.ProcedureList().SetListIndex(-1);
    SetPaneText({});
}

bool ProjectBrowse::CheckingFiles() const {
    return missing_->Pending();
}

const client::ProcRecord *ProjectBrowse::ShownProcedure() const {
    if (shownIndex_ < 1 || shownIndex_ > static_cast<int32_t>(records_.size())) return nullptr;
    return &records_[static_cast<size_t>(shownIndex_ - 1)];
}

void ProjectBrowse::SetPaneText(const com::Text &text) {
    paneText_ = text;
    shownIndex_ = 0;
    // The pane shows lines; the text keeps its own CR LF for the output commands.
    QString shown = ToQString(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    host_.TextPane().setPlainText(shown);
    host_.Broadcast([](WindowFeature &f) { f.ChoiceChanged(); });
}

void ProjectBrowse::ClearPanesAndSelections() {
    missing_->Forget();
    host_.HelperOf(Pane::FileList)->ClearListBox();
    host_.HelperOf(Pane::ProcList)->ClearListBox();
    fileIdx_ = -1;
    procIdx_ = -1;
    records_.clear();
    recordsOf_ = 0;
    SetPaneText({});
}

void ProjectBrowse::AutoFile(com::TextView fileName, bool folderSet) {
    const com::Text full = client::strGetFullPathName(fileName);
    folderSet = folderSet && sys::FolderExists(full);
    const bool exists = sys::FileExists(full) || folderSet;
    // The file's kind as qmdump takes it (its ending, else its first bytes); a file
    // that no engine reads is refused before the open project is closed.
    const com::ProjectType type =
        exists && !folderSet ? client::ProjectTypeToOpen(full) : com::ProjectType::None;
    if (exists && !folderSet && type == com::ProjectType::None)
        com::Raise(com::err::kUnsupportedFile, u"CPrj!Analyze", client::UnsupportedFileFault(full));
    auto project = com::MakeRef<client::CProject>(host_.App().runMode, host_.Messages());
    project->SetTypeByContent(type);
    // No name at all (a bare "/f:") names no file: the project says so when it
    // reads, as for a missing one, instead of refusing the empty name (380).
    if (!full.empty()) com::Let(project, "FileName", com::Variant(full));
    com::Let(project, "AllComponents", com::Variant(allComponents_));
    if (folderSet) com::Let(project, "OpensFolder", com::Variant(true));
    // A file that is there is read before the open project goes: one its engine
    // cannot read leaves the window as it was. (A missing one is said as it reads.)
    if (exists) {
        try {
            com::Call(project, "Analyze");
        } catch (const com::Error &e) {
            if (e.number() != com::err::kObjectNotSet) throw;
        }
    }
    ClearPanesAndSelections();
    host_.Broadcast([](WindowFeature &f) { f.ProjectChanging(); });
    project_ = project; // the previous project is released here
    opened_ = project;
    folderSet_ = folderSet;
    RefreshFileList();
    const bool opened = walk_.Type() != com::ProjectType::None && exists;
    host_.Broadcast([&](WindowFeature &f) { f.ProjectOpened(opened ? full : com::Text()); });
    QCoreApplication::processEvents();
}

void ProjectBrowse::RefreshFileList() {
    if (!project_) return;
    ClearPanesAndSelections();
    walk_ = client::CodeWalk(); // until the project has read
    QmListBox &files = host_.FileList();
    CListBox &fileList = *host_.HelperOf(Pane::FileList);
    try {
        com::Call(project_, "Analyze");
        const com::ProjectType type =
            com::ProjectTypeFromCode(com::Get(project_, "PrjType").ToLong());
        walk_ = client::CodeWalk(project_, type);
        const int32_t n = walk_.CodesCount();
        if (type == com::ProjectType::None) return;
        if (groupTree_ && FillTree(type)) return;
        // A module whose file is gone is greyed, with the reason, not an empty list: the
        // files are asked for on a thread of their own, the lines greyed as it answers.
        std::optional<com::Error> stopped;
        {
            BulkFill bulk(files);
            try {
                // A plain project's titles come in one call.
                const std::optional<std::vector<com::Text>> titles =
                    nameMode_ == 0 ? walk_.Titles() : std::nullopt;
                for (int32_t i = 1; titles && i <= n; ++i)
                    fileList.AddItemWithData((*titles)[static_cast<size_t>(i - 1)], i);
                for (int32_t i = 1; !titles && i <= n; ++i) {
                    // File title (VB) or sheet name (Excel) in file-name mode; the full path
                    // otherwise.
                    client::CodeWalk::Listed code = walk_.ListEntry(i, nameMode_ == 1);
                    if (type == com::ProjectType::VbGroup)
                        code.line = GroupLine(walk_.MemberTitle(code.project), code.line);
                    fileList.AddItemWithData(code.line, i);
                }
            } catch (const com::Error &e) {
                stopped = e; // the lines so far are greyed all the same
            }
        }
        missing_->Check(walk_, analysing_);
        if (stopped) throw *stopped;
        AddUnreadProjects();
        if (type == com::ProjectType::Workbook && n == 0 && !allComponents_) OfferAllComponents();
    } catch (const com::Error &e) {
        if (e.number() == com::err::kObjectNotSet) return; // ends quietly, lines kept
        throw;
    }
}

// A workbook whose standard modules are none may still hold code in its other
// components (document modules, classes, forms): the empty list says so, and a
// click on its words turns on 表示 > すべての VBA モジュール.
void ProjectBrowse::OfferAllComponents() {
    // A file without a VBA project has said so, and has no other modules either: reading it
    // again would say it twice.
    if (opened_ && !opened_->Facts().hasVbaProject) return;
    int32_t others = 0, withCode = 0;
    bool documents = true;
    try {
        auto all = com::MakeRef<client::CProject>(host_.App().runMode, host_.Messages());
        com::Let(all, "FileName", com::Get(project_, "FileName"));
        com::Let(all, "AllComponents", com::Variant(true));
        com::Call(all, "Analyze");
        const client::CodeWalk walk(all, com::ProjectType::Workbook);
        const int32_t n = walk.CodesCount();
        for (int32_t i = 1; i <= n; ++i) {
            ++others;
            if (walk.Code(i).component != com::ComponentType::Document) documents = false;
            const client::CodeRecords read = walk.Records(i, client::RecordParts::All);
            // Code: a procedure, or declarations that are more than blank lines.
            const bool code = std::any_of(
                read.procedures.begin(), read.procedures.end(), [](const client::ProcRecord &r) {
                    if (!r.kind.IsGeneral()) return true;
                    const com::Text t = r.Text();
                    return std::any_of(t.begin(), t.end(), [](char16_t c) {
                        return c != u' ' && c != u'\t' && c != u'\r' && c != u'\n';
                    });
                });
            if (code) ++withCode;
        }
    } catch (const std::exception &) {
        return; // nothing more to say than the empty list
    }
    if (others == 0) return;
    const com::Text count = com::FromUtf8(std::to_string(withCode > 0 ? withCode : others));
    com::Text text;
    if (withCode > 0)
        text = documents ? client::TrFormat(u"%1 個のドキュメント モジュールにコードがあります"
                                            u" — すべての VBA モジュールを表示",
                                            {count})
                         : client::TrFormat(u"%1 個のほかの VBA モジュールにコードがあります"
                                            u" — すべての VBA モジュールを表示",
                                            {count});
    else
        text = client::TrFormat(u"標準モジュールはありません。ほかの %1 個の VBA モジュールにも"
                                u"コードはありません — すべての VBA モジュールを表示",
                                {count});
    host_.FileList().SetEmptyHint(ToQString(text), [this] {
        if (!host_.CommandAction(Cmd::AllComponents)->isChecked())
            host_.CommandAction(Cmd::AllComponents)->trigger();
    });
}

// A group as its projects, each with its modules under it; a workbook as the kinds of
// its components, each with its components under it. The lines keep this order (no
// sort across them), the headers carry no code, the modules their kind's mark.
bool ProjectBrowse::FillTree(com::ProjectType type) {
    if (type != com::ProjectType::VbGroup && type != com::ProjectType::Workbook) return false;
    QmListBox &files = host_.FileList();
    struct Entry {
        com::Text line;
        int32_t position;
        std::optional<com::ComponentType> component;
        com::Text missing; // a file that is gone
    };
    // The heads in their order, each with its lines.
    std::vector<std::pair<com::Text, std::vector<Entry>>> heads;
    auto headFor = [&](const com::Text &head) -> std::vector<Entry> & {
        for (auto &[h, entries] : heads)
            if (h == head) return entries;
        heads.emplace_back(head, std::vector<Entry>());
        return heads.back().second;
    };
    if (type == com::ProjectType::VbGroup)
        for (const client::CodeWalk::Member &m : walk_.Members())
            headFor(u"[" + m.fileTitle + u"]");
    else
        for (const char16_t *kind :
             {u"標準モジュール", u"クラス モジュール", u"フォーム", u"ドキュメント モジュール"})
            headFor(client::Tr(kind));
    const int32_t n = walk_.CodesCount();
    for (int32_t i = 1; i <= n; ++i) {
        const client::CodeInfo code = walk_.Code(i);
        const com::Text line = nameMode_ == 1 ? code.fileName : walk_.ListName(code);
        com::Text head;
        if (type == com::ProjectType::VbGroup) {
            head = u"[" + walk_.MemberTitle(code.project) + u"]";
        } else {
            const com::ComponentType kind = code.component.value_or(com::ComponentType::Standard);
            head = client::Tr(kind == com::ComponentType::Class  ? u"クラス モジュール"
                              : kind == com::ComponentType::Form ? u"フォーム"
                              : kind == com::ComponentType::Document ? u"ドキュメント モジュール"
                                                                     : u"標準モジュール");
        }
        const bool gone = type != com::ProjectType::Workbook && !sys::FileExists(code.fileName);
        headFor(head).push_back({line, i, code.component, gone ? code.fileName : com::Text()});
    }
    const std::vector<client::CodeWalk::Member> members = walk_.Members();
    for (auto &[head, entries] : heads) {
        std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            return QmListBox::Before(ToQString(a.line), ToQString(b.line));
        });
        if (entries.empty() && type == com::ProjectType::Workbook) continue; // a kind it lacks
        int row = files.AddLine(ToQString(head), files.count());
        files.SetItemData(row, 0);
        for (const client::CodeWalk::Member &m : members)
            if (m.error && u"[" + m.fileTitle + u"]" == head)
                files.SetItemMark(row, {}, ToQString(UnreadProjectNote(m.fileName, *m.error)),
                                  true);
        for (const Entry &e : entries) {
            row = files.AddLine(QStringLiteral("    ") + ToQString(e.line), files.count());
            files.SetItemData(row, e.position);
            const QIcon icon =
                ComponentKindIcon(e.component.value_or(com::ComponentType::Standard));
            if (!e.missing.empty())
                files.SetItemMark(row, icon, ToQString(MissingFileNote(e.missing)), true);
            else
                files.SetItemMark(row, icon, {}, false);
        }
    }
    return true;
}

// Each member project of a group that could not be read: a greyed line in its
// place, with the error as its tooltip, and no code behind it.
void ProjectBrowse::AddUnreadProjects() {
    for (const client::CodeWalk::Member &m : walk_.Members()) {
        if (!m.error) continue;
        const int32_t row =
            host_.HelperOf(Pane::FileList)->AddItemWithData(GroupLine(m.fileTitle, u""), 0);
        if (row >= 0)
            host_.FileList().SetItemMark(row, {},
                                         ToQString(UnreadProjectNote(m.fileName, *m.error)), true);
    }
}

void ProjectBrowse::RefreshProcList() {
    FillProcList();
    if (wholeModule_) ShowWholeModule();
    host_.Broadcast([](WindowFeature &f) { f.ChoiceChanged(); });
}

void ProjectBrowse::ShowWholeModule() {
    if (recordsOf_ <= 0) return;
    com::Text text;
    try {
        // The module's file as the engine read it: its own encoding, every line.
        const std::string bytes =
            sys::ReadFileBytes(walk_.Code(recordsOf_).fileName, u"Quillmap", 128u << 20);
        const sys::SourceText source = sys::DetectSource(bytes, sys::AnsiCodePage());
        text = sys::Decode(source.Bytes(bytes), source.codePage);
    } catch (const com::Error &e) {
        text = u"' " + client::ShownDescription(e);
    }
    const int32_t shown = shownIndex_;
    SetPaneText(text);
    shownIndex_ = shown;
    host_.Broadcast([](WindowFeature &f) { f.TextShown(1); });
}

void ProjectBrowse::ScrollToProcedure(const client::ProcRecord &r) {
    if (r.line <= 0) return;
    CodeView &view = host_.TextPane();
    const QTextBlock block = view.document()->findBlockByNumber(r.line - 1);
    if (!block.isValid()) return;
    // Its first line at the top of the pane.
    const bool was = following_;
    following_ = true;
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    QTextCursor c(block);
    view.setTextCursor(c);
    view.ensureCursorVisible();
    following_ = was;
}

void ProjectBrowse::MarkProcedureInSight() {
    if (!wholeModule_ || following_ || records_.empty()) return;
    CodeView &view = host_.TextPane();
    const int line = view.cursorForPosition(QPoint(1, 1)).blockNumber() + 1;
    // The procedure whose lines hold the first line in sight; "(General)" above the first.
    int32_t index = 0;
    for (const client::ProcRecord &r : records_)
        if (r.line > 0 && r.line <= line && line < r.line + std::max(1, r.lines)) index = r.index;
    if (index == 0)
        for (const client::ProcRecord &r : records_)
            if (r.kind.IsGeneral()) index = r.index;
    QmListBox &procs = host_.ProcedureList();
    for (int row = 0; row < procs.count(); ++row) {
        if (procs.ItemData(row) != index) continue;
        if (procs.ListIndex() == row) return;
        following_ = true;
        procs.SetListIndex(row);
        following_ = false;
        return;
    }
}

void ProjectBrowse::FillProcList() {
    CListBox &procList = *host_.HelperOf(Pane::ProcList);
    procList.ClearListBox();
    procIdx_ = -1;
    records_.clear();
    recordsOf_ = 0;
    SetPaneText({});
    if (fileIdx_ == -1) return;
    QmListBox &files = host_.FileList();
    QmListBox &procs = host_.ProcedureList();
    BulkFill bulk(procs);
    try {
        const int32_t c = files.ItemData(fileIdx_);
        if (c == 0) return; // a group's member that could not be read has no code
        client::CodeRecords read;
        {
            // A project search may be analysing other modules of the project meanwhile.
            const std::unique_lock hold(analysing_);
            read = walk_.Records(c, client::RecordParts::All);
        }
        records_ = std::move(read.procedures);
        recordsOf_ = c;
        for (const client::ProcRecord &r : records_) {
            const int32_t row = procList.AddItemWithData(r.name, r.index);
            if (kindMarks_ && row >= 0 && !r.kind.IsGeneral())
                procs.SetItemMark(row, ProcKindIcon(r.kind), ProcKindTip(r.kind), false);
        }
        // A module that cannot be read lists what was read so far; its file line
        // is greyed with the error as the reason.
        if (read.error)
            files.SetItemMark(fileIdx_, {}, ToQString(UnreadModuleNote(*read.error, CodeFile(c))),
                              true);
    } catch (const com::Error &e) {
        files.SetItemMark(fileIdx_, {},
                          ToQString(UnreadModuleNote(e, CodeFile(files.ItemData(fileIdx_)))), true);
    } catch (const std::exception &) {
        // Anything else: what was added so far, and nothing said.
    }
}

com::Text ProjectBrowse::CodeFile(int32_t position) const {
    if (position <= 0 || walk_.Type() == com::ProjectType::Workbook) return {};
    try {
        return walk_.Code(position).fileName;
    } catch (const com::Error &) {
        return {};
    }
}

void ProjectBrowse::RefreshProcedureText() {
    com::Text text;
    int32_t firstLine = 1;
    int32_t shown = 0;
    QmListBox &files = host_.FileList();
    QmListBox &procs = host_.ProcedureList();
    if (files.ListIndex() != -1 && procs.ListIndex() != -1 && fileIdx_ != -1 && procIdx_ != -1) {
        const int32_t f = files.ItemData(fileIdx_);
        const int32_t p = procs.ItemData(procIdx_);
        // A project search may be making other records' texts meanwhile.
        const std::unique_lock hold(analysing_);
        if (recordsOf_ != f) {
            records_ = walk_.Records(f, client::RecordParts::All).procedures;
            recordsOf_ = f;
        }
        if (p >= 1 && p <= static_cast<int32_t>(records_.size())) {
            const client::ProcRecord &r = records_[static_cast<size_t>(p - 1)];
            // An engine's note in place of code reads in the interface's language.
            text = client::ShownModuleText(r.Text());
            shown = p;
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
    shownIndex_ = shown;
    host_.Broadcast([firstLine](WindowFeature &feature) {
        feature.TextShown(firstLine);
        feature.ChoiceChanged();
    });
}

void ProjectBrowse::FileListClick() {
    BusyGuard busy(busy_.fileListClick);
    if (!busy) return;
    WaitPointer wait;
    const int idx = host_.FileList().ListIndex();
    if (idx != -1 && idx != fileIdx_) {
        fileIdx_ = idx;
        RefreshProcList();
    }
}

void ProjectBrowse::ProcedureListClick() {
    BusyGuard busy(busy_.procListClick);
    if (!busy) return;
    WaitPointer wait;
    const int idx = host_.ProcedureList().ListIndex();
    if (idx != -1 && idx != procIdx_) {
        procIdx_ = idx;
        if (wholeModule_) {
            // The module stays in the pane: its procedure comes into sight (unless the
            // list only follows the scrolled text).
            const int32_t p = host_.ProcedureList().ItemData(idx);
            if (p >= 1 && p <= static_cast<int32_t>(records_.size())) {
                shownIndex_ = p;
                if (!following_) ScrollToProcedure(records_[static_cast<size_t>(p - 1)]);
                host_.Broadcast([](WindowFeature &f) { f.ChoiceChanged(); });
            }
            return;
        }
        host_.RunGuarded([this] { RefreshProcedureText(); });
    }
}

void ProjectBrowse::OpenProjectFile() {
    FileDialogSettings s;
    for (const com::Text &filter : client::OpenDialogFilters())
        s.filters.push_back(ToQString(filter));
    s.filterIndex = 0;
    s.title = QStringLiteral("ファイルを開く");
    // No initial "*.vbp" in the name field: it would hide the workbooks the first filter shows.
    std::optional<QString> chosen;
    {
        NormalPointer normal; // the dialog is the user's to work in
        const auto &open = host_.Dialogs().openFile;
        chosen = open ? open(&host_.Owner(), s) : std::nullopt;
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

// Every project and workbook of a folder and its folders, as one set grouped by file.
void ProjectBrowse::OpenFolder() {
    std::optional<QString> chosen;
    {
        NormalPointer normal;
        const auto &choose = host_.Dialogs().chooseFolder;
        chosen = choose ? choose(&host_.Owner(), QStringLiteral("フォルダーを開く")) : std::nullopt;
    }
    if (!chosen) return;
    WaitPointer wait;
    AutoFile(FromQString(*chosen), true);
}

} // namespace qm::viewer
