// The menu bar, the three pop-up menus, and the enabling of items each time a menu opens.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "viewer/main_window/frm_view_function.h"
#include "viewer/main_window/window_guards.h"
#include "viewer/main_window/window_look.h"
#include "viewer/services/help_window.h"
#include "viewer/services/icon_tray.h"
#include "viewer/services/topmost.h"
#include "viewer/services/version_box.h"

namespace qm::viewer {
namespace {

QMenu *NewMenu(QWidget *owner, const char *name, const QString &caption) {
    auto *m = new QMenu(caption, owner);
    m->setObjectName(QString::fromLatin1(name));
    m->setFont(DesignFont(9.0));
    return m;
}

QAction *NewItem(QMenu *menu, const char *name, const QString &caption) {
    QAction *a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
}

void NewSeparator(QMenu *menu, const char *name) {
    QAction *a = menu->addSeparator();
    a->setObjectName(QString::fromLatin1(name));
}

} // namespace

void FrmViewFunction::CreateMenus() {
    QMenuBar *bar = menuBar();
    bar->setFont(DesignFont(9.0));

    mnuFile_ = NewMenu(this, "mnuFile", QStringLiteral("ﾌｧｲﾙ(&F)"));
    mnuFileOpen_ = NewItem(mnuFile_, "mnuFileOpen", QStringLiteral("開く(&O)..."));
    mnuExport_ = NewItem(mnuFile_, "mnuExport", QStringLiteral("ｴｸｽﾎﾟｰﾄ(&E)..."));
    NewSeparator(mnuFile_, "mnuSeparate1");
    mnuPrint_ = NewItem(mnuFile_, "mnuPrint", QStringLiteral("印刷(&P)..."));
    NewSeparator(mnuFile_, "mnuSeparate2");
    mnuExitSystem_ = NewItem(mnuFile_, "mnuExitSystem", QStringLiteral("終了(&X)"));

    mnuEdit_ = NewMenu(this, "mnuEdit", QStringLiteral("編集(&E)"));
    mnuCopyToClipboard_ =
        NewItem(mnuEdit_, "mnuCopyToClipboard", QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞへｺﾋﾟｰ(&C)"));

    mnuView_ = NewMenu(this, "mnuView", QStringLiteral("表示(&V)"));
    mnuTopMost_ = NewItem(mnuView_, "mnuTopMost", QStringLiteral("常に手前に表示(&M)"));
    mnuTaskBarIcon_ = NewItem(mnuView_, "mnuTaskBarIcon", QStringLiteral("ﾀｽｸﾊﾞｰに格納(&T)"));
    mnuViewFileName_ = NewMenu(this, "mnuViewFileName", QStringLiteral("ﾌｧｲﾙ名"));
    mnuView_->addMenu(mnuViewFileName_);
    mnuViewFileName_FileNameOnly_ =
        NewItem(mnuViewFileName_, "mnuViewFileName_FileNameOnly", QStringLiteral("ﾌｧｲﾙ名のみ表示"));
    mnuViewFileName_FullPath_ =
        NewItem(mnuViewFileName_, "mnuViewFileName_FullPath", QStringLiteral("ﾌﾙﾊﾟｽ名を表示"));
    for (QAction *a : {mnuViewFileName_FileNameOnly_, mnuViewFileName_FullPath_})
        a->setCheckable(true);
    mnuViewFileName_FileNameOnly_->setChecked(true); // checked in the design
    NewSeparator(mnuView_, "mnuSeparete3");
    mnuFont_ = NewItem(mnuView_, "mnuFont", QStringLiteral("ﾌｫﾝﾄ(&F)..."));

    mnuHelp_ = NewMenu(this, "mnuHelp", QStringLiteral("ﾍﾙﾌﾟ(&H)"));
    QAction *help = NewItem(mnuHelp_, "mnuHelpContents", QStringLiteral("目次(&C)"));
    QAction *find = NewItem(mnuHelp_, "mnuFindTopic", QStringLiteral("ﾄﾋﾟｯｸの検索(&F)"));
    NewSeparator(mnuHelp_, "mnuSeparate4");
    QAction *version = NewItem(mnuHelp_, "mnuVersion", QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)..."));

    for (QMenu *m : {mnuFile_, mnuEdit_, mnuView_, mnuHelp_})
        bar->addMenu(m);

    // The pop-up menus are menus of their own that the bar never shows.
    struct PopupItems {
        QMenu **menu;
        const char *name, *caption;
        QAction **clear, **toFile, **toClip, **font;
        const char *clearName, *fileName, *clipName, *sepName, *fontName;
    };
    const PopupItems popups[] = {
        {&mnuFilePopup_, "mnuFilePopup", "ﾌｧｲﾙﾎﾟｯﾌﾟｱｯﾌﾟ", &mnuFileListClear_, &mnuFileListUpToFile_,
         &mnuFileListUpToClipBoard_, &mnuFileListFontPopup_, "mnuFileListClear",
         "mnuFileListUpToFile", "mnuFileListUpToClipBoard", "mnuSeparate6", "mnuFileListFontPopup"},
        {&mnuFunctionListPopup_, "mnuFunctionListPopup", "関数ﾎﾟｯﾌﾟｱｯﾌﾟ", &mnuFunctionListClear_,
         &mnuFunctionListUpToFile_, &mnuFunctionListUpToClipBoard_, &mnuFunctionListFontPopup_,
         "mnuFunctionListClear", "mnuFunctionListUpToFile", "mnuFunctionListUpToClipBoard",
         "mnuSeparate7", "mnuFunctionListFontPopup"},
        {&mnuFunctionContentsPopup_, "mnuFunctionContentsPopup", "関数内容ﾎﾟｯﾌﾟｱｯﾌﾟ",
         &mnuFunctionContentsClear_, &mnuFunctionContentsUpToFile_,
         &mnuFunctionContentsUpToClipBoard_, &mnuFunctionContentsFontPopup_,
         "mnuFunctionContentsClear", "mnuFunctionContentsUpToFile",
         "mnuFunctionContentsUpToClipBoard", "mnuSeparate8", "mnuFunctionContentsFontPopup"},
    };
    for (const PopupItems &p : popups) {
        QMenu *m = NewMenu(this, p.name, QString::fromUtf8(p.caption));
        *p.menu = m;
        *p.clear = NewItem(m, p.clearName, QStringLiteral("ｸﾘｱ(&C)"));
        *p.toFile = NewItem(m, p.fileName, QStringLiteral("ﾌｧｲﾙに出力(&E)..."));
        *p.toClip = NewItem(m, p.clipName, QStringLiteral("ｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰ(&B)"));
        NewSeparator(m, p.sepName);
        *p.font = NewItem(m, p.fontName, QStringLiteral("ﾌｫﾝﾄ(&F)..."));
    }

    // Menus opening.
    connect(mnuFile_, &QMenu::aboutToShow, this, [this] { mnuFile_Click(); });
    connect(mnuEdit_, &QMenu::aboutToShow, this, [this] { mnuEdit_Click(); });
    connect(mnuView_, &QMenu::aboutToShow, this, [this] { mnuView_Click(); });
    connect(mnuFilePopup_, &QMenu::aboutToShow, this, [this] { mnuFilePopup_Click(); });
    connect(mnuFunctionListPopup_, &QMenu::aboutToShow, this,
            [this] { mnuFunctionListPopup_Click(); });
    connect(mnuFunctionContentsPopup_, &QMenu::aboutToShow, this,
            [this] { mnuFunctionContentsPopup_Click(); });

    // Items.
    const std::pair<QAction *, void (FrmViewFunction::*)()> items[] = {
        {mnuFileOpen_, &FrmViewFunction::mnuFileOpen_Click},
        {mnuExport_, &FrmViewFunction::mnuExport_Click},
        {mnuPrint_, &FrmViewFunction::mnuPrint_Click},
        {mnuExitSystem_, &FrmViewFunction::mnuExitSystem_Click},
        {mnuCopyToClipboard_, &FrmViewFunction::mnuCopyToClipboard_Click},
        {mnuViewFileName_FileNameOnly_, &FrmViewFunction::mnuViewFileName_FileNameOnly_Click},
        {mnuViewFileName_FullPath_, &FrmViewFunction::mnuViewFileName_FullPath_Click},
        {mnuFont_, &FrmViewFunction::mnuFont_Click},
        {mnuFileListClear_, &FrmViewFunction::mnuFileListClear_Click},
        {mnuFileListUpToFile_, &FrmViewFunction::mnuFileListUpToFile_Click},
        {mnuFileListUpToClipBoard_, &FrmViewFunction::mnuFileListUpToClipBoard_Click},
        {mnuFileListFontPopup_, &FrmViewFunction::mnuFileListFontPopup_Click},
        {mnuFunctionListClear_, &FrmViewFunction::mnuFunctionListClear_Click},
        {mnuFunctionListUpToFile_, &FrmViewFunction::mnuFunctionListUpToFile_Click},
        {mnuFunctionListUpToClipBoard_, &FrmViewFunction::mnuFunctionListUpToClipBoard_Click},
        {mnuFunctionListFontPopup_, &FrmViewFunction::mnuFunctionListFontPopup_Click},
        {mnuFunctionContentsClear_, &FrmViewFunction::mnuFunctionContentsClear_Click},
        {mnuFunctionContentsUpToFile_, &FrmViewFunction::mnuFunctionContentsUpToFile_Click},
        {mnuFunctionContentsUpToClipBoard_,
         &FrmViewFunction::mnuFunctionContentsUpToClipBoard_Click},
        {mnuFunctionContentsFontPopup_, &FrmViewFunction::mnuFunctionContentsFontPopup_Click},
    };
    for (const auto &[action, handler] : items)
        connect(action, &QAction::triggered, this, [this, h = handler] { (this->*h)(); });

    // The window services.
    ConnectTopMostMenu(mnuTopMost_, this);
    connect(mnuTaskBarIcon_, &QAction::triggered, this, [this] {
        BusyGuard busy(busy_.taskBar);
        if (!busy) return;
        frmIconTray::Instance(this)->PutAway();
    });
    connect(help, &QAction::triggered, this, [this] { ShowHelpContext(this, AppHelpFile(), 1); });
    connect(find, &QAction::triggered, this, [this] { ShowHelpFinder(this, AppHelpFile()); });
    connect(version, &QAction::triggered, this, [this] { frmVersion::ShowModal(this); });
}

// The File menu has no busy flag of its own.
void FrmViewFunction::mnuFile_Click() {
    mnuExport_->setEnabled(HasFileLines());
    mnuPrint_->setEnabled(HasText());
}

void FrmViewFunction::mnuEdit_Click() {
    BusyGuard busy(busy_.edit);
    if (!busy) return;
    mnuCopyToClipboard_->setEnabled(HasFileLines());
}

void FrmViewFunction::mnuView_Click() {
    BusyGuard busy(busy_.view);
    if (!busy) return;
    mnuFont_->setEnabled(HasFileLines());
}

void FrmViewFunction::mnuFilePopup_Click() {
    BusyGuard busy(busy_.filePopup);
    if (!busy) return;
    const bool on = HasFileLines();
    for (QAction *a : {mnuFileListClear_, mnuFileListUpToFile_, mnuFileListUpToClipBoard_})
        a->setEnabled(on);
}

void FrmViewFunction::mnuFunctionListPopup_Click() {
    BusyGuard busy(busy_.procPopup);
    if (!busy) return;
    const bool on = HasProcLines();
    for (QAction *a :
         {mnuFunctionListClear_, mnuFunctionListUpToFile_, mnuFunctionListUpToClipBoard_})
        a->setEnabled(on);
}

void FrmViewFunction::mnuFunctionContentsPopup_Click() {
    BusyGuard busy(busy_.textPopup);
    if (!busy) return;
    const bool on = HasText();
    for (QAction *a : {mnuFunctionContentsClear_, mnuFunctionContentsUpToFile_,
                       mnuFunctionContentsUpToClipBoard_})
        a->setEnabled(on);
}

void FrmViewFunction::mnuFileOpen_Click() {
    BusyGuard busy(busy_.fileOpen);
    if (!busy) return;
    WaitPointer wait;
    RunGuarded([this] { OpenProjectFile(); });
}

void FrmViewFunction::mnuExitSystem_Click() {
    BusyGuard busy(busy_.exitSystem);
    if (!busy) return;
    WaitPointer wait;
    close();
}

void FrmViewFunction::SetDisplayMode(int32_t mode) {
    lngNameMode_ = mode;
    mnuViewFileName_FileNameOnly_->setChecked(mode == 0);
    mnuViewFileName_FullPath_->setChecked(mode == 1);
    RunGuarded([this] { RefreshFileList(); });
}

void FrmViewFunction::mnuViewFileName_FileNameOnly_Click() {
    BusyGuard busy(busy_.nameOnly);
    if (busy) SetDisplayMode(0);
}

void FrmViewFunction::mnuViewFileName_FullPath_Click() {
    BusyGuard busy(busy_.fullPath);
    if (busy) SetDisplayMode(1);
}

void FrmViewFunction::mnuFileListClear_Click() {
    BusyGuard busy(busy_.fileListClear);
    if (!busy) return;
    clsFileList_.ClearListBox();
    clsProcList_.ClearListBox();
    lngFileIdx_ = -1;
    lngProcIdx_ = -1;
    SetPaneText({});
}

void FrmViewFunction::mnuFunctionListClear_Click() {
    BusyGuard busy(busy_.procListClear);
    if (!busy) return;
    lngFileIdx_ = -1; // first, so that the list's own click on deselection loads nothing
    lstFileList_->SetListIndex(-1);
    clsProcList_.ClearListBox();
    lngProcIdx_ = -1;
    SetPaneText({});
}

void FrmViewFunction::mnuFunctionContentsClear_Click() {
    BusyGuard busy(busy_.textClear);
    if (!busy) return;
    lngProcIdx_ = -1;
    lstFunctionList_->SetListIndex(-1);
    SetPaneText({});
}

} // namespace qm::viewer
