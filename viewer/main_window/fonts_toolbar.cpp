/*
 * Builds the window's toolbar from a table of button rows and keeps its font tools in step with
 * the host's active pane. The constructor makes the controls, Load fills the boxes and disables
 * the tools, and PaneChanged later enables them and shows or clears the font. A user's choice goes
 * the other way: a click method reads the active pane and an Apply method writes to it, through
 * the CListBox helper of a list pane or the QFont of the widget. ShowCurrentFont then reads the
 * widget itself, so fonts from the dialog or a session show up too.
 */
#include <QAction>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QToolBar>
#include <cmath>

#include "viewer/main_window/fonts_toolbar.h"

#include <QMainWindow>

#include "viewer/code_view/code_view.h"
#include "viewer/main_window/list_box.h"
#include "viewer/main_window/window_guards.h"
#include "viewer/main_window/window_look.h"
#include "viewer/qt_text.h"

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
    // Tab reaches the box but a click does not focus it, so picking a font with the mouse leaves
    // the keyboard focus where it was.
    box->setFocusPolicy(Qt::TabFocus);
    return box;
}

} // namespace

// Creates the controls and connects them, but leaves the boxes empty until Load. The window's
// State() reads FontMemory() from this object, which the window holds only after this constructor
// returns, so State() must not be called in here.
FontsToolbar::FontsToolbar(WindowHost &host, double tppX) : host_(host) {
    QMainWindow *window = &host_.Owner();
    tbrFile_ = new QToolBar(QStringLiteral("tbrFile"), window);
    tbrFile_->setObjectName(QStringLiteral("tbrFile"));
    window->addToolBar(Qt::TopToolBarArea, tbrFile_);
    // No rearranging by the user: the bar stays put, whole, and cannot be hidden.
    tbrFile_->setMovable(false);
    tbrFile_->setFloatable(false);
    // The main window's context menu lists this action for its toolbars; while it is invisible the
    // menu has no entry that could hide the bar.
    tbrFile_->toggleViewAction()->setVisible(false);
    tbrFile_->setIconSize(QSize(16, 16));
    tbrFile_->setToolButtonStyle(Qt::ToolButtonIconOnly);

    // The design width is divided by the twips per pixel: at 15 twips per pixel, 2412 twips come
    // to 160.8 pixels, which TwipsToPixels makes a whole number.
    cboFontName_ = NewFontBox(window, "cboFontName", TwipsToPixels(kFontNameBoxWidth, tppX));
    cboFontSize_ = NewFontBox(window, "cboFontSize", TwipsToPixels(kFontSizeBoxWidth, tppX));

    for (const ToolButtonRow &button : kToolbarButtons) {
        QAction *a = nullptr;
        switch (button.style) {
        case ToolButtonStyle::Separator:
            tbrFile_->addSeparator();
            // A separator has no key and no action to keep, so it skips the naming and
            // registration below the switch, where a null action would be dereferenced.
            continue;
        case ToolButtonStyle::Push:
        case ToolButtonStyle::Check:
            a = tbrFile_->addAction(ToolbarImage(button.image, tbrFile_->palette()),
                                    ToQString(button.toolTip));
            // Keeps the image name beside the action, because a QIcon already drawn for one
            // palette cannot be redrawn for another; eventFilter goes through this list.
            images_.emplace_back(a, button.image);
            a->setCheckable(button.style == ToolButtonStyle::Check);
            break;
        case ToolButtonStyle::Placeholder: {
            // The box sits in its placeholder's place and keeps it on every re-layout.
            QComboBox *box = button.key == u"cbofontname" ? cboFontName_ : cboFontSize_;
            box->setToolTip(ToQString(button.toolTip));
            // addWidget returns the action that stands for the box in the bar, so the box is
            // registered under its key like a button.
            a = tbrFile_->addWidget(box);
            break;
        }
        }
        a->setObjectName(QStringLiteral("tbr_") + ToQString(button.key));
        a->setToolTip(ToQString(button.toolTip));
        toolButtons_.emplace(std::u16string(button.key), a);
    }
    // One connection serves the whole bar: the action is looked up in toolButtons_ and its key
    // passed on. The signal comes from a triggered action, not from setChecked, so ShowCurrentFont
    // can set the check marks without applying a style.
    QObject::connect(tbrFile_, &QToolBar::actionTriggered, this, [this](QAction *a) {
        for (const auto &[key, action] : toolButtons_)
            if (action == a) return tbrFile_ButtonClick(key);
    });
    // A palette changed on the desktop (light to dark) draws the images again.
    tbrFile_->installEventFilter(this);
    // The activated signal is sent for a choice by the user, even of the row already shown, and
    // not for setCurrentIndex. ShowCurrentFont and ClearFontBoxes can therefore move the rows
    // without starting a font change.
    connect(cboFontName_, &QComboBox::activated, this, [this] { cboFontName_Click(); });
    connect(cboFontSize_, &QComboBox::activated, this, [this] { cboFontSize_Click(); });
}

// Redraws the icons but does not consume the event: it goes on to the base class, so the toolbar
// still handles its own palette change.
bool FontsToolbar::eventFilter(QObject *watched, QEvent *event) {
    if (watched == tbrFile_ && event->type() == QEvent::PaletteChange)
        for (const auto &[action, image] : images_)
            action->setIcon(ToolbarImage(image, tbrFile_->palette()));
    return WindowFeature::eventFilter(watched, event);
}

void FontsToolbar::Load() {
    FillFontBoxes();
    // Must follow the filling: a box that is not editable selects its first row by itself when
    // items are added to an empty list.
    ClearFontBoxes(); // no pane is current: the boxes show nothing yet
    EnableFontTools(false);
}

void FontsToolbar::FillFontBoxes() {
    // The screen's fonts, kept sorted as the box's own order (letter case aside).
    QStringList families = QFontDatabase::families();
    // Names that differ in letter case alone compare equal at first and are then ordered by the
    // exact comparison, so the rows come out the same on every run.
    std::stable_sort(families.begin(), families.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    cboFontName_->clear();
    cboFontName_->addItems(families);
    // The same names in the same order as the box, so a position found in this list is also a row
    // of the box.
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

// The name box stands for the whole group when the present state is read, so boxes and buttons
// must be switched together here and not one by one elsewhere.
void FontsToolbar::EnableFontTools(bool enabled) {
    // WA_ForceDisabled is the box's own setting from setEnabled. isEnabled() would also be false
    // while a parent is disabled, and the group's state would then be misread.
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

// Reads the style from the widget's font; a pane without a widget gives a default FontStyle.
FontStyle FontsToolbar::PaneStyle(Pane pane) const {
    const QWidget *w = host_.PaneWidget(pane);
    if (!w) return {};
    const QFont f = w->font();
    return {f.bold(), f.italic(), f.underline(), f.strikeOut()};
}

// Works in two steps: ShowCurrentFontState decides from the pane, the enabled boxes, their row
// counts and the memory what is to be shown, then the positions it gave are replaced by the rows
// of the widget's real font. A position it left empty stays empty, and that box is not touched.
void FontsToolbar::ShowCurrentFont() {
    const Pane activePane = host_.State().activePane;
    auto shown = ShowCurrentFontState(
        activePane, !cboFontName_->testAttribute(Qt::WA_ForceDisabled),
        !cboFontSize_->testAttribute(Qt::WA_ForceDisabled), cboFontName_->count(),
        cboFontSize_->count(), fontMemory_, PaneStyle(activePane));
    if (!shown) return;
    // The boxes show the font the pane really has, however it got it (the boxes,
    // the font dialog, the monospace toggle, a stored session).
    if (const QWidget *w = host_.PaneWidget(activePane)) {
        const QFont real = w->font();
        // QFontInfo names the face Qt resolved, which may differ from the family asked for. The
        // match ignores letter case; a face not in the list gives -1, which leaves the box blank.
        if (shown->namePos)
            shown->namePos = cboFontName_->findText(QFontInfo(real).family(), Qt::MatchFixedString);
        if (shown->sizePos) shown->sizePos = SizeRow(real.pointSizeF());
    }
    if (shown->namePos) cboFontName_->setCurrentIndex(*shown->namePos);
    if (shown->sizePos) cboFontSize_->setCurrentIndex(*shown->sizePos);
    // Setting the check marks is no button click: only the user's click applies a style.
    ToolButton(u"bold")->setChecked(shown->pressed.bold);
    ToolButton(u"italic")->setChecked(shown->pressed.italic);
    ToolButton(u"underline")->setChecked(shown->pressed.underline);
    ToolButton(u"strikethrou")->setChecked(shown->pressed.strikeout);
}

// Finds the row of a size and inserts one if needed, so a call can lengthen the list.
int FontsToolbar::SizeRow(double points) {
    // pointSizeF() is -1 for a font whose size was set in pixels; no row is shown for it.
    if (points <= 0) return -1;
    // Rounds to the nearest half point, as the rows are matched by text: 10.2 becomes 20.4, then
    // 20, and shows as "10", while 10.3 becomes 20.6, then 21, and shows as "10.5".
    const QString text = QString::number(std::round(points * 2) / 2);
    const int row = cboFontSize_->findText(text);
    if (row >= 0) return row;
    // A size the list lacks (from the font dialog) joins it in its place.
    int at = 0;
    // Stops at the first row that is not smaller, which keeps an ascending list ascending: 10.5
    // goes between 10 and 11. The comparison is by number, since as text "9" would come after
    // "10".
    while (at < cboFontSize_->count() && cboFontSize_->itemText(at).toDouble() < text.toDouble())
        ++at;
    cboFontSize_->insertItem(at, text);
    return at;
}

void FontsToolbar::PaneFontChanged(Pane pane) {
    // The name box follows the face the pane now shows.
    if (pane == host_.State().activePane) ShowCurrentFont();
}

void FontsToolbar::Remember(Session &s) const {
    for (Pane pane : kPanes) {
        const QWidget *w = host_.PaneWidget(pane);
        if (!w) continue;
        const QFont f = w->font();
        // Stores the face really shown, not the family asked for. A pane without a widget leaves
        // its slot unset, and Recall skips it.
        s.fonts[PaneSlot(pane)] = PaneFontMemo{FromQString(QFontInfo(f).family()),
                                               static_cast<float>(f.pointSizeF()),
                                               f.bold(),
                                               f.italic(),
                                               f.underline(),
                                               f.strikeOut()};
    }
}

// Restores the panes' fonts without touching the boxes or the font memory; the boxes follow when
// ShowCurrentFont next runs.
void FontsToolbar::Recall(const Session &s) {
    for (Pane pane : kPanes) {
        const std::optional<PaneFontMemo> &m = s.fonts[PaneSlot(pane)];
        QWidget *w = host_.PaneWidget(pane);
        if (!m || !w) continue;
        // The helper is told first, then the widget's font is written in full, because underline
        // and strikethrough are not passed to the helper.
        if (CListBox *helper = host_.HelperOf(pane)) {
            helper->SetFontName(m->family);
            helper->SetFontSize(m->size);
            helper->SetFontBold(m->bold);
            helper->SetFontItalic(m->italic);
        }
        QFont f = w->font();
        f.setFamily(ToQString(m->family));
        f.setPointSizeF(m->size);
        f.setBold(m->bold);
        f.setItalic(m->italic);
        f.setUnderline(m->underline);
        f.setStrikeOut(m->strikeout);
        w->setFont(f);
        RefreshPane(pane);
    }
}

QAction *FontsToolbar::ToolButton(std::u16string_view key) const {
    // The map's std::less<> compares a string view with the stored keys directly, so no string is
    // built for the lookup. An unknown key gives null.
    auto it = toolButtons_.find(key);
    return it == toolButtons_.end() ? nullptr : it->second;
}

void FontsToolbar::ClearFontBoxes() {
    cboFontName_->setCurrentIndex(-1);
    cboFontSize_->setCurrentIndex(-1);
}

void FontsToolbar::PaneChanged() {
    const Pane activePane = host_.State().activePane;
    const bool hasContent = activePane != Pane::None && host_.HasContent(activePane);
    const FontToolsUpdate u = FontToolsAfterPaneChange(activePane, hasContent);
    // Enabling comes before showing, because ShowCurrentFont passes the boxes' enabled state on to
    // decide what to show.
    EnableFontTools(u.enable);
    if (u.clearBoxes) ClearFontBoxes();
    if (u.showCurrentFont) ShowCurrentFont();
}

void FontsToolbar::RefreshPane(Pane pane) {
    if (CListBox *helper = host_.HelperOf(pane))
        helper->Refresh();
    else if (pane == Pane::Text)
        host_.TextPane().viewport()->update();
}

void FontsToolbar::ApplyFontName(Pane pane, const com::Text &name) {
    if (CListBox *helper = host_.HelperOf(pane)) {
        helper->SetFontName(name);
    } else if (pane == Pane::Text) {
        QFont f = host_.TextPane().font();
        f.setFamily(ToQString(name));
        host_.TextPane().setFont(f);
    }
}

void FontsToolbar::ApplyFontSize(Pane pane, float size) {
    // QFont accepts only point sizes above zero, so any other value leaves the pane's font as it
    // is.
    if (size <= 0) return;
    if (CListBox *helper = host_.HelperOf(pane)) {
        helper->SetFontSize(size);
    } else if (pane == Pane::Text) {
        QFont f = host_.TextPane().font();
        f.setPointSizeF(size);
        host_.TextPane().setFont(f);
    }
}

// For a list pane, bold and italic go through the helper; everything else changes one attribute in
// a copy of the widget's font and sets it back, which keeps the other attributes.
void FontsToolbar::ApplyStyle(Pane pane, ToolCommand style, bool on) {
    QWidget *w = host_.PaneWidget(pane);
    if (!w) return;
    CListBox *helper = host_.HelperOf(pane);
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

// The busy flag turns away a second call while the first still runs. The pane is read once at the
// start, so the whole change goes to the same pane even if another becomes active meanwhile.
void FontsToolbar::cboFontName_Click() {
    const Pane pane = host_.State().activePane;
    if (busy_.nameBox || pane == Pane::None) return;
    BusyGuard busy(busy_.nameBox);
    WaitPointer wait;
    host_.RunGuarded([&] {
        if (const auto name = PickFontName(pane, cboFontName_->currentIndex(),
                                           FromQString(cboFontName_->currentText()), fontMemory_)) {
            // A face chosen for the text pane is what it is to show: the monospace
            // toggle, which would show another, goes off.
            if (pane == Pane::Text && host_.TextPaneMonospace()) {
                // Monospace is left before the new face is applied, so the chosen face is the last
                // one set on the pane.
                host_.LeaveMonospace();
                host_.CommandAction(Cmd::Monospace)->setChecked(false);
            }
            ApplyFontName(pane, *name);
        }
        // Runs even when no name was picked, which puts the box back to the face the pane really
        // has.
        ShowCurrentFont();
        RefreshPane(pane);
    });
}

// Has its own busy flag, separate from the name box's. Unlike the name box, the row is not read
// back afterwards: the box keeps the entry the user chose.
void FontsToolbar::cboFontSize_Click() {
    BusyGuard busy(busy_.sizeBox);
    if (!busy) return;
    WaitPointer wait;
    const Pane pane = host_.State().activePane;
    if (pane == Pane::None) return;
    host_.RunGuarded([&] {
        if (const auto size = PickFontSize(pane, cboFontSize_->currentIndex(),
                                           FromQString(cboFontSize_->currentText()), fontMemory_))
            ApplyFontSize(pane, *size);
        RefreshPane(pane);
    });
}

void FontsToolbar::tbrFile_ButtonClick(std::u16string_view key) {
    const ToolCommand cmd = ToolCommandForKey(key);
    switch (cmd) {
    case ToolCommand::Open:
        host_.RunCommand(Cmd::FileOpen);
        return;
    case ToolCommand::Save:
        host_.RunCommand(Cmd::Export);
        return;
    case ToolCommand::Print:
        host_.RunCommand(Cmd::Print);
        return;
    case ToolCommand::Bold:
    case ToolCommand::Italic:
    case ToolCommand::Underline:
    case ToolCommand::Strikeout: {
        const QAction *button = ToolButton(key);
        const Pane pane = host_.State().activePane;
        if (!button || pane == Pane::None) return;
        // Qt flips a checkable action before it reports the click, so the check mark already holds
        // the wanted state, not the former one.
        const bool on = button->isChecked(); // pressed: the style is to be on
        host_.RunGuarded([&] { ApplyStyle(pane, cmd, on); });
        return;
    }
    case ToolCommand::None:
        return;
    }
}

// Offers the pane's present font and colour as the preset and writes the answer back in two parts:
// underline, strikethrough and colour to the widget, then name, size, bold and italic to the
// helper or, without one, to the widget.
void FontsToolbar::SetFont(Pane pane) {
    QWidget *ctrl = host_.PaneWidget(pane);
    if (!ctrl) return;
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
        // The block ends the normal pointer as soon as the dialog closes. With no dialog function
        // set, the result is empty and counts as a cancel.
        NormalPointer normal;
        const auto &chooseFont = host_.Dialogs().chooseFont;
        choice = chooseFont ? chooseFont(&host_.Owner(), preset) : std::nullopt;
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
    if (CListBox *helper = host_.HelperOf(pane)) {
        helper->SetFontName(name);
        helper->SetFontSize(choice->size);
        helper->SetFontBold(choice->bold);
        helper->SetFontItalic(choice->italic);
        helper->Refresh();
    } else {
        // Reads the font again so that the underline and strikethrough set above are carried
        // along.
        f = ctrl->font();
        f.setFamily(choice->name);
        if (choice->size > 0) f.setPointSizeF(choice->size);
        f.setBold(choice->bold);
        f.setItalic(choice->italic);
        ctrl->setFont(f);
        host_.TextPane().viewport()->update();
    }
    // Updates the toolbar only if this pane is the active one; a pop-up can open the dialog for
    // another pane, and the boxes then stay as they are.
    PaneFontChanged(pane);
}

void FontsToolbar::Run(const CommandRow &row) {
    // The View menu's entry works on the current pane, a pop-up's on its own pane.
    const Pane pane = row.pane == Pane::None ? host_.State().activePane : row.pane;
    // With no pane active and none named in the row, PaneWidget gives null and the command does
    // nothing.
    if (host_.PaneWidget(pane)) host_.RunGuarded([&] { SetFont(pane); });
}

} // namespace qm::viewer
