// The toolbar, the two font boxes, the four style buttons and the font dialog.

#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QToolBar>

#include "viewer/main_window/code_browse.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/main_window/window_guards.h"
#include "viewer/main_window/window_look.h"

namespace qm::viewer {
namespace {

// Design widths of the two boxes, in twips.
constexpr int kFontNameBoxWidth = 2412, kFontSizeBoxWidth = 852;

QComboBox *NewFontBox(QWidget *parent, const char *name, int widthPx) {
    auto *box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(false);
    box->setFont(DesignFont(9.0));
    box->setFixedWidth(widthPx);
    box->setFocusPolicy(Qt::TabFocus);
    return box;
}

} // namespace

void FrmViewFunction::CreateToolbar() {
    tbrFile_ = new QToolBar(QStringLiteral("tbrFile"), this);
    tbrFile_->setObjectName(QStringLiteral("tbrFile"));
    addToolBar(Qt::TopToolBarArea, tbrFile_);
    // No rearranging by the user: the bar stays put, whole, and cannot be hidden.
    tbrFile_->setMovable(false);
    tbrFile_->setFloatable(false);
    tbrFile_->toggleViewAction()->setVisible(false);
    tbrFile_->setIconSize(QSize(16, 16));
    tbrFile_->setToolButtonStyle(Qt::ToolButtonIconOnly);

    cboFontName_ = NewFontBox(this, "cboFontName", TwipsToPixels(kFontNameBoxWidth, tppX_));
    cboFontSize_ = NewFontBox(this, "cboFontSize", TwipsToPixels(kFontSizeBoxWidth, tppX_));

    for (const ToolButtonSpec &button : kToolbarButtons) {
        QAction *a = nullptr;
        switch (button.style) {
        case ToolButtonStyle::Separator:
            tbrFile_->addSeparator();
            continue;
        case ToolButtonStyle::Push:
        case ToolButtonStyle::Check:
            a = tbrFile_->addAction(ToolbarImage(button.image), ToQString(button.toolTip));
            a->setCheckable(button.style == ToolButtonStyle::Check);
            break;
        case ToolButtonStyle::Placeholder: {
            // The box sits in its placeholder's place and keeps it on every re-layout.
            QComboBox *box = button.key == u"cbofontname" ? cboFontName_ : cboFontSize_;
            box->setToolTip(ToQString(button.toolTip));
            a = tbrFile_->addWidget(box);
            break;
        }
        }
        a->setObjectName(QStringLiteral("tbr_") + ToQString(button.key));
        a->setToolTip(ToQString(button.toolTip));
        toolButtons_.emplace(std::u16string(button.key), a);
    }
    connect(tbrFile_, &QToolBar::actionTriggered, this, [this](QAction *a) {
        for (const auto &[key, action] : toolButtons_)
            if (action == a) return tbrFile_ButtonClick(key);
    });
    connect(cboFontName_, &QComboBox::activated, this, [this] { cboFontName_Click(); });
    connect(cboFontSize_, &QComboBox::activated, this, [this] { cboFontSize_Click(); });
}

void FrmViewFunction::FillFontBoxes() {
    // The screen's fonts, kept sorted as the box's own order (letter case aside).
    QStringList families = QFontDatabase::families();
    std::stable_sort(families.begin(), families.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    cboFontName_->clear();
    cboFontName_->addItems(families);
    std::vector<com::Text> entries;
    entries.reserve(static_cast<size_t>(families.size()));
    for (const QString &f : families)
        entries.push_back(FromQString(f));
    // The design font is not installed on Linux: the boxes then start at the gothic that
    // stands in for it, which is what the panes really show.
    const bool designInstalled = QFontDatabase::hasFamily(ToQString(kDesignFontName));
    const com::Text shownFamily = designInstalled ? com::Text(kDesignFontName)
                                                  : FromQString(QFontInfo(DesignFont(9)).family());
    fontMemory_.ResetAll(FindFontNamePos(entries, shownFamily));

    cboFontSize_->clear();
    for (std::u16string_view size : kFontSizeEntries)
        cboFontSize_->addItem(ToQString(size));
}

void FrmViewFunction::EnableFontTools(bool enabled) {
    const bool nameBoxEnabled = !cboFontName_->testAttribute(Qt::WA_ForceDisabled);
    if (!EnableFontToolsChanges(nameBoxEnabled, enabled)) return;
    // A box that loses its enabled state while focused would hand the focus to the
    // next pane and so make it current; the focus is let go instead.
    for (QComboBox *box : {cboFontName_, cboFontSize_})
        if (!enabled && box->hasFocus()) box->clearFocus();
    cboFontName_->setEnabled(enabled);
    cboFontSize_->setEnabled(enabled);
    for (std::u16string_view key : kFontToolButtonKeys)
        if (QAction *a = ToolButton(key)) a->setEnabled(enabled);
}

FontStyle FrmViewFunction::PaneStyle(Pane pane) const {
    const QWidget *w = PaneWidget(pane);
    if (!w) return {};
    const QFont f = w->font();
    return {f.bold(), f.italic(), f.underline(), f.strikeOut()};
}

void FrmViewFunction::ShowCurrentFont() {
    auto shown = ShowCurrentFontState(
        activePane_, !cboFontName_->testAttribute(Qt::WA_ForceDisabled),
        !cboFontSize_->testAttribute(Qt::WA_ForceDisabled), cboFontName_->count(),
        cboFontSize_->count(), fontMemory_, PaneStyle(activePane_));
    if (!shown) return;
    // While the text pane shows the monospace face in place of the remembered one,
    // the box names the face in use (blank if the box lacks it).
    if (shown->namePos && activePane_ == Pane::Text && codeBrowse_ &&
        codeBrowse_->Toggles().monospace)
        shown->namePos =
            cboFontName_->findText(QFontInfo(txtFunction_->font()).family(), Qt::MatchFixedString);
    if (shown->namePos) cboFontName_->setCurrentIndex(*shown->namePos);
    if (shown->sizePos) cboFontSize_->setCurrentIndex(*shown->sizePos);
    // Setting the check marks is no button click: only the user's click applies a style.
    ToolButton(u"bold")->setChecked(shown->pressed.bold);
    ToolButton(u"italic")->setChecked(shown->pressed.italic);
    ToolButton(u"underline")->setChecked(shown->pressed.underline);
    ToolButton(u"strikethrou")->setChecked(shown->pressed.strikeout);
}

void FrmViewFunction::ClearFontBoxes() {
    cboFontName_->setCurrentIndex(-1);
    cboFontSize_->setCurrentIndex(-1);
}

void FrmViewFunction::FontToolsForCurrentPane() {
    const PaneRecord *current = Record(activePane_);
    const bool hasContent = current && (this->*current->hasContent)();
    const FontToolsUpdate u = FontToolsAfterPaneChange(activePane_, hasContent);
    EnableFontTools(u.enable);
    if (u.clearBoxes) ClearFontBoxes();
    if (u.showCurrentFont) ShowCurrentFont();
}

CListBox *FrmViewFunction::HelperOf(Pane pane) {
    PaneRecord *r = Record(pane);
    return r ? r->helper : nullptr;
}

void FrmViewFunction::RefreshPane(Pane pane) {
    if (CListBox *helper = HelperOf(pane))
        helper->Refresh();
    else if (pane == Pane::Text)
        txtFunction_->viewport()->update();
}

void FrmViewFunction::ApplyFontName(Pane pane, const com::Text &name) {
    if (CListBox *helper = HelperOf(pane)) {
        helper->SetFontName(name);
    } else if (pane == Pane::Text) {
        QFont f = txtFunction_->font();
        f.setFamily(ToQString(name));
        txtFunction_->setFont(f);
    }
}

void FrmViewFunction::ApplyFontSize(Pane pane, float size) {
    if (size <= 0) return;
    if (CListBox *helper = HelperOf(pane)) {
        helper->SetFontSize(size);
    } else if (pane == Pane::Text) {
        QFont f = txtFunction_->font();
        f.setPointSizeF(size);
        txtFunction_->setFont(f);
    }
}

void FrmViewFunction::ApplyStyle(Pane pane, ToolCommand style, bool on) {
    QWidget *w = PaneWidget(pane);
    if (!w) return;
    CListBox *helper = HelperOf(pane);
    if (helper && style == ToolCommand::Bold) {
        helper->SetFontBold(on);
    } else if (helper && style == ToolCommand::Italic) {
        helper->SetFontItalic(on);
    } else {
        // Underline and strikethrough go to the pane directly, as do all styles of the text pane.
        QFont f = w->font();
        if (style == ToolCommand::Bold) f.setBold(on);
        if (style == ToolCommand::Italic) f.setItalic(on);
        if (style == ToolCommand::Underline) f.setUnderline(on);
        if (style == ToolCommand::Strikeout) f.setStrikeOut(on);
        w->setFont(f);
    }
    RefreshPane(pane);
}

void FrmViewFunction::cboFontName_Click() {
    if (busy_.nameBox || activePane_ == Pane::None) return;
    BusyGuard busy(busy_.nameBox);
    WaitPointer wait;
    const Pane pane = activePane_;
    RunGuarded([&] {
        if (const auto name = PickFontName(pane, cboFontName_->currentIndex(),
                                           FromQString(cboFontName_->currentText()), fontMemory_)) {
            // A face chosen for the text pane is what it is to show: the monospace
            // toggle, which would show another, goes off.
            if (pane == Pane::Text && codeBrowse_ && codeBrowse_->Toggles().monospace) {
                codeBrowse_->LeaveMonospace();
                CommandAction(Cmd::Monospace)->setChecked(false);
            }
            ApplyFontName(pane, *name);
        }
        ShowCurrentFont();
        RefreshPane(pane);
    });
}

void FrmViewFunction::cboFontSize_Click() {
    BusyGuard busy(busy_.sizeBox);
    if (!busy) return;
    WaitPointer wait;
    if (activePane_ == Pane::None) return;
    const Pane pane = activePane_;
    RunGuarded([&] {
        if (const auto size = PickFontSize(pane, cboFontSize_->currentIndex(),
                                           FromQString(cboFontSize_->currentText()), fontMemory_))
            ApplyFontSize(pane, *size);
        RefreshPane(pane);
    });
}

void FrmViewFunction::tbrFile_ButtonClick(std::u16string_view key) {
    const ToolCommand cmd = ToolCommandForKey(key);
    switch (cmd) {
    case ToolCommand::Open:
        RunGuarded([this] { OpenProjectFile(); });
        return;
    case ToolCommand::Save:
        RunCommand(Cmd::Export);
        return;
    case ToolCommand::Print:
        RunCommand(Cmd::Print);
        return;
    case ToolCommand::Bold:
    case ToolCommand::Italic:
    case ToolCommand::Underline:
    case ToolCommand::Strikeout: {
        const QAction *button = ToolButton(key);
        const Pane pane = activePane_;
        if (!button || pane == Pane::None) return;
        const bool on = button->isChecked(); // pressed: the style is to be on
        RunGuarded([&] { ApplyStyle(pane, cmd, on); });
        return;
    }
    case ToolCommand::None:
        return;
    }
}

void FrmViewFunction::SetFont(QWidget *ctrl) {
    const Pane pane = PaneOf(ctrl);
    if (pane == Pane::None) return;
    const QFont now = ctrl->font();
    FontChoice preset;
    preset.name = QFontInfo(now).family(); // the font the pane really shows
    preset.size = static_cast<float>(now.pointSizeF());
    preset.bold = now.bold();
    preset.italic = now.italic();
    preset.underline = now.underline();
    preset.strikethrough = now.strikeOut();
    preset.color = ctrl->palette().color(QPalette::Text);

    std::optional<FontChoice> choice;
    {
        NormalPointer normal;
        choice = dialogs_.chooseFont ? dialogs_.chooseFont(this, preset) : std::nullopt;
    }
    if (!choice) return; // cancelled: nothing changes

    QFont f = ctrl->font();
    f.setStrikeOut(choice->strikethrough);
    f.setUnderline(choice->underline);
    ctrl->setFont(f);
    QPalette pal = ctrl->palette();
    pal.setColor(QPalette::Text, choice->color);
    ctrl->setPalette(pal);

    const com::Text name = FromQString(choice->name);
    if (CListBox *helper = HelperOf(pane)) {
        helper->SetFontName(name);
        helper->SetFontSize(choice->size);
        helper->SetFontBold(choice->bold);
        helper->SetFontItalic(choice->italic);
        helper->Refresh();
    } else {
        f = ctrl->font();
        f.setFamily(choice->name);
        if (choice->size > 0) f.setPointSizeF(choice->size);
        f.setBold(choice->bold);
        f.setItalic(choice->italic);
        ctrl->setFont(f);
        txtFunction_->viewport()->update();
    }
}

void FrmViewFunction::ChooseFont(const CommandRow &row) {
    // The View menu's entry works on the current pane, a pop-up's on its own pane.
    if (QWidget *pane = PaneWidget(row.pane == Pane::None ? activePane_ : row.pane))
        RunGuarded([&] { SetFont(pane); });
}

} // namespace qm::viewer
