/*
 * Keeps the window's title, its recent file entries and its code page menu in step with the open
 * project, and turns drops and menu picks into requests to open a file. A dropped file and a
 * picked recent entry both go through OpenFileFromDesktop, which hands the full path to the host.
 * ProjectChanging takes the file's name out of the title, and ProjectOpened puts it back and
 * updates the recent list. That list is shared state: after a change it is saved and the menu
 * entries are rebuilt from it.
 */
#include "viewer/main_window/desktop_commands.h"

#include <QAction>
#include <QActionGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "client/file_helpers.h"
#include "client/file_kinds.h"
#include "client/file_walk.h"
#include "client/program_texts.h"
#include "client/project.h"
#include "platform/com/client.h"
#include "platform/com/message.h"
#include "platform/system/codepage.h"
#include "platform/system/full_path.h"
#include "platform/system/native_path.h"
#include "viewer/code_page_setting.h"
#include "viewer/main_window/output_text.h"
#include "viewer/main_window/qt_list_box.h"
#include "viewer/main_window/window_host.h"
#include "viewer/qt_text.h"
#include "viewer/recent_files.h"

namespace qm::viewer {
namespace {

// The first local file of a drag, or nothing.
std::optional<QString> DroppedFile(const QMimeData *data) {
    if (!data || !data->hasUrls()) return std::nullopt;
    // Other links in the drag are skipped, so a web link followed by two files gives the first of
    // the two files.
    for (const QUrl &url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) return url.toLocalFile();
    return std::nullopt;
}

// "&1 Stock.vbp  (/home/me/stock)": the file's name first, its folder after it.
QString RecentCaption(size_t index, const com::Text &path) {
    const QString full = ToQString(path);
    // Without a slash this is -1, so the name is the whole path and the folder stays empty; a file
    // directly under the root also gets an empty folder.
    const int slash = full.lastIndexOf(QLatin1Char('/'));
    QString name = full.mid(slash + 1), folder = slash > 0 ? full.left(slash) : QString();
    // A menu reads a single & as the mark of an access key, so those in the path are doubled to
    // show as themselves.
    name.replace(QLatin1Char('&'), QStringLiteral("&&"));
    folder.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // The last call fills name and folder in one pass, so a "%3" inside a file name is not taken
    // for the folder's place.
    return QStringLiteral("&%1 %2  (%3)").arg(index + 1).arg(name, folder);
}

} // namespace

DesktopCommands::DesktopCommands(WindowHost &host) : host_(host) {
    QMainWindow *window = &host_.Owner();
    window->setAcceptDrops(true);
    QMenu *const file = host_.Menu(MenuId::File), *const view = host_.Menu(MenuId::View);

    mnuCodePage_ = new QMenu(QStringLiteral("文字コード(&C)"), window);
    mnuCodePage_->setObjectName(QStringLiteral("mnuCodePage"));
    mnuCodePage_->setFont(view->font());
    // An action group is exclusive by default, so the menu shows one code page checked at a time.
    auto *group = new QActionGroup(mnuCodePage_);
    for (const CodePageItem &item : OfferedCodePages()) {
        QAction *a = mnuCodePage_->addAction(ToQString(item.caption));
        a->setObjectName(QStringLiteral("mnuCodePage_%1").arg(item.codePage));
        a->setCheckable(true);
        a->setData(item.codePage);
        group->addAction(a);
        // Taken by value, since the handler runs long after the loop's item is gone.
        const int cp = item.codePage;
        QObject::connect(a, &QAction::triggered, this, [this, cp] { ChooseCodePage(cp); });
    }
    // Below the file name submenu (before what follows it; at the end when nothing does).
    const QList<QAction *> viewItems = view->actions();
    // With the submenu last, say at 2 of three actions, value(3) gives a null action and
    // insertMenu then appends.
    view->insertMenu(
        viewItems.value(viewItems.indexOf(host_.Menu(MenuId::ViewFileName)->menuAction()) + 1),
        mnuCodePage_);
    // The check follows the code page in use, which the start-up may set after the window is made.
    QObject::connect(view, &QMenu::aboutToShow, this, [this] {
        // setChecked does not emit triggered, so updating the marks here does not run
        // ChooseCodePage.
        for (QAction *a : mnuCodePage_->actions())
            a->setChecked(a->data().toInt() == sys::AnsiCodePage());
    });

    // The separator has to exist before ShowRecentFiles runs, because the entries are inserted in
    // front of it and it is shown or hidden with them.
    recentSeparator_ = file->insertSeparator(host_.CommandAction(Cmd::ExitSystem));
    recentSeparator_->setObjectName(QStringLiteral("mnuRecentSeparator"));
    recentFiles_ = LoadRecentFiles();
    ShowRecentFiles();
}

// An empty path leaves the bare program caption and also empties the file list's tooltip.
void DesktopCommands::ShowTitle(const com::Text &projectPath) {
    QString title = ToQString(client::ProgramCaption());
    if (!projectPath.empty())
        title += QStringLiteral(" - ") + QFileInfo(ToQString(projectPath)).fileName();
    // An Office file names its kind; its project's facts and warnings are the file list's
    // tooltip.
    QStringList facts;
    if (const client::CProject *project = host_.State().opened; project && !projectPath.empty()) {
        const com::Text kind = client::HostTitle(project->Facts().host);
        if (!kind.empty()) title += QStringLiteral(" (") + ToQString(kind) + QStringLiteral(")");
        for (const com::Text &line : client::ProjectFactLines(project->Facts()))
            facts << ToQString(line);
    }
    host_.Owner().setWindowTitle(title);
    host_.FileList().setToolTip(facts.join(QLatin1Char('\n')));
}

// Rebuilds the entries from recentFiles_. Deleting an action also takes it out of the menu, so the
// old ones need no separate removal.
void DesktopCommands::ShowRecentFiles() {
    for (QAction *a : recentActions_)
        delete a;
    recentActions_.clear();
    for (size_t i = 0; i < recentFiles_.size(); ++i) {
        QMenu *file = host_.Menu(MenuId::File);
        auto *a = new QAction(RecentCaption(i, recentFiles_[i]), file);
        a->setObjectName(QStringLiteral("mnuRecentFile%1").arg(i + 1));
        a->setToolTip(ToQString(recentFiles_[i]));
        // Each entry goes directly before the separator, so the list's order is kept from top to
        // bottom.
        file->insertAction(recentSeparator_, a);
        // The position stays valid because the entries are rebuilt whenever the list changes.
        const int index = static_cast<int>(i);
        QObject::connect(a, &QAction::triggered, this, [this, index] { OpenRecentFile(index); });
        recentActions_.push_back(a);
    }
    recentSeparator_->setVisible(!recentFiles_.empty());
}

void DesktopCommands::ProjectChanging() {
    ShowTitle({}); // named again once it reads
}

void DesktopCommands::ProjectOpened(const com::Text &fullPath) {
    if (fullPath.empty()) return;
    ShowTitle(fullPath);
    recentFiles_ = WithOpened(recentFiles_, fullPath);
    SaveRecentFiles(recentFiles_);
    ShowRecentFiles();
}

void DesktopCommands::OpenFileFromDesktop(const com::Text &path) {
    // Made full before the current folder changes; a relative path would otherwise be resolved
    // against the new folder, "stock/a.vbp" ending up as stock/stock/a.vbp.
    const com::Text full = client::strGetFullPathName(path);
    // As the open dialog does: relative module entries resolve against the file's folder.
    const com::Text folder = sys::FolderOf(full);
    // A missing file leaves the current folder alone, but is still passed on to OpenProject,
    // within RunGuarded.
    if (!folder.empty() && sys::FileExists(full)) sys::SetCurrentFolder(folder);
    host_.RunGuarded([this, full] { host_.OpenProject(full); });
}

void DesktopCommands::OpenRecentFile(int index) {
    if (index < 0 || static_cast<size_t>(index) >= recentFiles_.size()) return;
    // A copy, because the list it comes from is replaced below while the path is still needed for
    // the message.
    const com::Text path = recentFiles_[static_cast<size_t>(index)];
    if (!sys::FileExists(path)) {
        // Saved and shown before the message, so the menu no longer offers the entry while the
        // message is up.
        recentFiles_ = Without(recentFiles_, path);
        SaveRecentFiles(recentFiles_);
        ShowRecentFiles();
        host_.Messages().Show(
            u"ファイルが見つからないため、最近使ったファイルの一覧から削除しました。\n\n" + path,
            client::kProgramName, com::msg::kExclamation | com::msg::kOkOnly);
        return;
    }
    OpenFileFromDesktop(path);
}

void DesktopCommands::ChooseCodePage(int codePage) {
    // A code page that cannot be set is not stored either, and the open project is left as it was
    // read.
    if (!sys::SetAnsiCodePage(codePage)) return;
    StoreCodePage(codePage);
    const com::Ref<com::Object> &project = host_.State().project;
    if (!project) return;
    // The open project is read again in the new code page.
    com::Text path;
    try {
        path = com::Get(project, "FileName").ToText();
    } catch (const com::Error &) {
        // Without a file name there is nothing to read again; the new code page stays set and
        // stored.
        return;
    }
    if (!path.empty()) host_.RunGuarded([this, path] { host_.OpenProject(path); });
}

void DesktopCommands::DragEnter(QDragEnterEvent *event) {
    // Only a file that an engine reads is shown as accepted.
    const std::optional<QString> file = DroppedFile(event->mimeData());
    if (file && client::ProjectTypeToOpen(FromQString(*file)) != com::ProjectType::None)
        event->acceptProposedAction();
}

void DesktopCommands::Drop(QDropEvent *event) {
    const std::optional<QString> file = DroppedFile(event->mimeData());
    if (!file) return;
    event->acceptProposedAction();
    OpenFileFromDesktop(FromQString(*file));
}

} // namespace qm::viewer
