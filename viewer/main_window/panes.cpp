// The frame with its three panes and two splitters: geometry in twips, dragging
// the splitters, Alt+arrow keys, the current pane, and the pop-up menus on the panes.

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRubberBand>
#include <QScrollBar>

#include "viewer/code_view/code_view.h"
#include "viewer/main_window/compare_view.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/main_window/kind_icons.h"
#include "viewer/main_window/project_browse.h"
#include "viewer/main_window/window_guards.h"
#include "viewer/main_window/window_look.h"

namespace qm::viewer {
namespace {

// Hides the frame's painting while the panes move (the frame itself stays, so
// the focus does not move as hiding it would).
class FrameHidden {
public:
    // frame_ stays null when no hiding is asked for or when updates are already off. A guard made
    // inside another one therefore leaves switching them on again to the outer guard.
    FrameHidden(QWidget *frame, bool hide)
        : frame_(hide && frame->updatesEnabled() ? frame : nullptr) {
        if (frame_) frame_->setUpdatesEnabled(false);
    }
    ~FrameHidden() {
        // Switching updates on again makes Qt schedule a repaint, so the moved panes are drawn
        // once in their final places.
        if (frame_) frame_->setUpdatesEnabled(true);
    }

private:
    QWidget *frame_;
};

// Gives 0 for a key that is not an arrow, which KeyPreview takes as a key it need not report.
int VbKeyCode(int qtKey) {
    switch (qtKey) {
    case Qt::Key_Left:
        return key::kLeft;
    case Qt::Key_Up:
        return key::kUp;
    case Qt::Key_Right:
        return key::kRight;
    case Qt::Key_Down:
        return key::kDown;
    default:
        return 0;
    }
}

int VbShift(Qt::KeyboardModifiers m) {
    int s = 0;
    if (m & Qt::ShiftModifier) s |= key::kShiftMask;
    if (m & Qt::ControlModifier) s |= key::kCtrlMask;
    if (m & Qt::AltModifier) s |= key::kAltMask;
    return s;
}

// Key preview: the window sees a key first, and the focused control receives it as well.
class KeyPreview : public QObject {
public:
    // The window is also the QObject parent, so the filter is deleted with it and window_ does not
    // outlive its target.
    explicit KeyPreview(FrmViewFunction *window) : QObject(window), window_(window) {}

protected:
    // As a filter on the application this runs before the filters installed on the widgets.
    // KeyDown has thus moved the splitter by the time eventFilter swallows the Alt+arrow for a
    // pane. Each path returns false, so the key still travels on.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto *w = qobject_cast<QWidget *>(watched);
        QWidget *focus = QApplication::focusWidget();
        // Only once per key: at the focused widget (or the window when nothing has the focus).
        if (!w || w->window() != window_ || !(w == focus || (!focus && w == window_))) return false;
        auto *ke = static_cast<QKeyEvent *>(event);
        // Arrow keys may carry the keypad modifier, which is taken out so that it cannot upset the
        // comparison with the Shift, Ctrl and Alt masks.
        if (const int code = VbKeyCode(ke->key()))
            window_->KeyDown(code, VbShift(ke->modifiers() & ~Qt::KeypadModifier));
        return false;
    }

private:
    FrmViewFunction *window_;
};

} // namespace

void FrmViewFunction::InstallKeyPreview() {
    keyPreview_ = new KeyPreview(this);
    qApp->installEventFilter(keyPreview_);
}

void FrmViewFunction::CreatePanes() {
    picFrame_ = new QWidget(this);
    picFrame_->setObjectName(QStringLiteral("picFrame"));
    picFrame_->setFont(DesignFont(9.0));
    setCentralWidget(picFrame_);

    lstFileList_ = new QmListBox(picFrame_);
    lstFileList_->setObjectName(QStringLiteral("lstFileList"));
    lstFileList_->setIconSize(kKindIconSize); // the kinds of the tree view
    lstFunctionList_ = new QmListBox(picFrame_);
    lstFunctionList_->setObjectName(QStringLiteral("lstFunctionList"));
    lstFunctionList_->setIconSize(kKindIconSize);

    txtFunction_ = new CodeView(picFrame_);
    txtFunction_->setObjectName(QStringLiteral("txtFunction"));
    txtFunction_->setReadOnly(true);
    txtFunction_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtFunction_->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtFunction_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtFunction_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Keeps the editor's standard menu away; PaneMouse opens the pane's own pop-up instead.
    txtFunction_->setContextMenuPolicy(Qt::NoContextMenu);
    txtFunction_->setUndoRedoEnabled(false);

    picSplit1_ = new QWidget(picFrame_);
    picSplit1_->setObjectName(QStringLiteral("picSplit1"));
    picSplit2_ = new QWidget(picFrame_);
    picSplit2_->setObjectName(QStringLiteral("picSplit2"));
    // Only the thickness of 5 pixels lasts: CurrentLayout reads it back from the bar, and
    // ArrangeSplit1 and ArrangeSplit2 keep it while they replace the length.
    picSplit1_->setGeometry(0, 0, 5, 100);
    picSplit2_->setGeometry(0, 0, 100, 5);

    dragOutline_ = new QRubberBand(QRubberBand::Rectangle, picFrame_);
    dragOutline_->setAttribute(Qt::WA_TransparentForMouseEvents);
    dragOutline_->hide();

    // The table must be filled before the filters are installed below, because eventFilter walks
    // it to find out which pane an event belongs to. Place later stores each pane's rectangle in
    // its record.
    panes_ = {{
        {Pane::FileList, lstFileList_, &fileList_, MenuId::FilePopup, {}},
        {Pane::ProcList, lstFunctionList_, &procList_, MenuId::ProcPopup, {}},
        {Pane::Text, txtFunction_, nullptr, MenuId::TextPopup, {}},
    }};

    // A click gives a pane the focus only after the pop-up menus had their turn,
    // so the filters below decide when; Tab still reaches every pane.
    for (const PaneRecord &r : panes_) {
        r.widget->setFocusPolicy(Qt::TabFocus);
        r.widget->installEventFilter(this);
    }
    // In a scroll area the mouse events arrive at the viewport, while focus and key events arrive
    // at the widget itself, so both need the filter.
    for (const PaneRecord &r : panes_)
        r.widget->viewport()->installEventFilter(this);
    txtFunction_->horizontalScrollBar()->installEventFilter(this);
    txtFunction_->verticalScrollBar()->installEventFilter(this);
    picSplit1_->installEventFilter(this);
    picSplit2_->installEventFilter(this);
    picFrame_->installEventFilter(this);

    // The browsing is made after the panes; their clicks reach it once it is there.
    // While a comparison is shown its lists are its own.
    connect(lstFileList_, &QmListBox::itemSelectionChanged, this, [this] {
        if (compare_ && compare_->Active())
            compare_->FileListClick();
        else if (browse_)
            browse_->FileListClick();
    });
    connect(lstFunctionList_, &QmListBox::itemSelectionChanged, this, [this] {
        if (compare_ && compare_->Active())
            compare_->ProcedureListClick();
        else if (browse_)
            browse_->ProcedureListClick();
    });
}

// Works from the stored splitter positions and the widgets' present sizes, so a new position must
// be stored before this is called. The factors are twips per pixel: at 15, a bar 5 pixels wide
// counts as 75 twips.
PaneLayout FrmViewFunction::CurrentLayout() const {
    return ComputeLayout(split1Pos_, split2Pos_, PixelsToTwips(picFrame_->width(), tppX_),
                         PixelsToTwips(picFrame_->height(), tppY_),
                         PixelsToTwips(picSplit1_->width(), tppX_),
                         PixelsToTwips(picSplit2_->height(), tppY_));
}

void FrmViewFunction::PlaceInTwips(QWidget *w, const TwipRect &r) const {
    w->setGeometry(TwipsToPixels(r.left, tppX_), TwipsToPixels(r.top, tppY_),
                   TwipsToPixels(r.width, tppX_), TwipsToPixels(r.height, tppY_));
}

void FrmViewFunction::Place(Pane pane, const TwipRect &r) {
    PaneRecord &rec = *Record(pane);
    PlaceInTwips(rec.widget, r);
    // The rectangle is kept in twips as asked for, not as rounded to pixels. DragDrop reads it
    // back as the base of the drop point.
    rec.placed = r;
}

// Moving the vertical bar changes all three panes, so all three are placed again. Callers set
// split1Pos_ first, because the layout is computed from it.
void FrmViewFunction::ArrangeSplit1() {
    const PaneLayout l = CurrentLayout();
    picSplit1_->setGeometry(TwipsToPixels(l.split1.left, tppX_), TwipsToPixels(l.split1.top, tppY_),
                            picSplit1_->width(), TwipsToPixels(l.split1.height, tppY_));
    Place(Pane::FileList, l.fileList);
    Place(Pane::ProcList, l.procList);
    Place(Pane::Text, l.text);
    // The text pane has to stay in front where panes overlap; PaneAtFramePoint tests it first for
    // the same reason.
    txtFunction_->raise();
}

// Places the horizontal bar and the two lists; the text pane keeps its rectangle and is only
// brought to the front again.
void FrmViewFunction::ArrangeSplit2() {
    const PaneLayout l = CurrentLayout();
    picSplit2_->setGeometry(TwipsToPixels(l.split2.left, tppX_), TwipsToPixels(l.split2.top, tppY_),
                            TwipsToPixels(l.split2.width, tppX_), picSplit2_->height());
    Place(Pane::FileList, l.fileList);
    Place(Pane::ProcList, l.procList);
    txtFunction_->raise();
}

// The drop point counts from the target pane's corner, so the pane's own left or top goes to
// SplitterDrop with it. A target that is no pane is turned away before its record is looked up.
void FrmViewFunction::DragDrop(QWidget *target, QWidget *source, double xTwips, double yTwips) {
    const Pane pane = PaneOf(target);
    if (pane == Pane::None) return;
    // This refers into the record itself, which the arranging below overwrites, so the old
    // position must be read before that.
    const TwipRect &at = Record(pane)->placed;
    if (source == picSplit1_) {
        const auto change = SplitterDrop(Splitter::Vertical, pane, at.left, xTwips,
                                         PixelsToTwips(picFrame_->width(), tppX_));
        // Without a change the stored position and the panes stay as they are.
        if (!change) return;
        split1Pos_ = change->newPos;
        // Lives to the end of the block, so painting is off for the whole rearrangement.
        FrameHidden hidden(picFrame_, change->hideFrame);
        ArrangeSplit1();
    } else if (source == picSplit2_) {
        const auto change = SplitterDrop(Splitter::Horizontal, pane, at.top, yTwips,
                                         PixelsToTwips(picFrame_->height(), tppY_));
        if (!change) return;
        split2Pos_ = change->newPos;
        FrameHidden hidden(picFrame_, change->hideFrame);
        ArrangeSplit2();
    }
}

// Takes the same steps as a drop: ask for the new position, store it, then arrange. Keys that move
// no splitter give no change and end here.
void FrmViewFunction::KeyDown(int keyCode, int shift) {
    const auto change = SplitterKey(keyCode, shift, split1Pos_, split2Pos_);
    if (!change) return;
    FrameHidden hidden(picFrame_, change->hideFrame);
    if (change->splitter == Splitter::Vertical) {
        split1Pos_ = change->newPos;
        ArrangeSplit1();
    } else {
        split2Pos_ = change->newPos;
        ArrangeSplit2();
    }
}

// Whatever is neither list counts as the text pane, so the caller has to sort out Pane::None
// beforehand. The features are told after activePane_ is set, so they find the new pane there.
void FrmViewFunction::PaneGotFocus(Pane pane) {
    const PaneEvent ev = pane == Pane::FileList   ? PaneEvent::FileListFocus
                         : pane == Pane::ProcList ? PaneEvent::ProcListFocus
                                                  : PaneEvent::TextFocus;
    activePane_ = CurrentPaneAfter(ev);
    Broadcast([](WindowFeature &f) { f.PaneChanged(); });
}

void FrmViewFunction::picSplit1_Click() {
    // The guard lasts through the broadcast, so a click that comes in again while the features are
    // still answering is dropped.
    BusyGuard busy(busy_.split1Click);
    if (!busy) return;
    activePane_ = CurrentPaneAfter(PaneEvent::Split1Click);
    Broadcast([](WindowFeature &f) { f.PaneChanged(); });
}

void FrmViewFunction::picSplit2_Click() {
    BusyGuard busy(busy_.split2Click);
    if (!busy) return;
    activePane_ = CurrentPaneAfter(PaneEvent::Split2Click);
    Broadcast([](WindowFeature &f) { f.PaneChanged(); });
}

void FrmViewFunction::picFrame_Click() {
    BusyGuard busy(busy_.frameClick);
    if (!busy) return;
    activePane_ = CurrentPaneAfter(PaneEvent::FrameClick);
    Broadcast([](WindowFeature &f) { f.PaneChanged(); });
}

// Giving null for a point on a bar is what lets SplitterMouse tell a click on the bar from a drop
// on a pane.
QWidget *FrmViewFunction::PaneAtFramePoint(QPoint p) const {
    // The bars are no drop target; the text pane lies in front of the lists.
    if (!picFrame_->rect().contains(p)) return nullptr;
    if (picSplit1_->geometry().contains(p) || picSplit2_->geometry().contains(p)) return nullptr;
    for (QWidget *w : {static_cast<QWidget *>(txtFunction_), static_cast<QWidget *>(lstFileList_),
                       static_cast<QWidget *>(lstFunctionList_)})
        if (w->isVisible() && w->geometry().contains(p)) return w;
    return nullptr;
}

// A press starts the drag, moves shift the outline alone, and the release hands the end point to
// DragDrop, which moves the bar and the panes. Qt keeps sending the moves and the release to the
// pressed bar even when the pointer has left it.
bool FrmViewFunction::SplitterMouse(QWidget *bar, QEvent *event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton) return false;
        dragBar_ = bar;
        dragStart_ = me->globalPosition().toPoint();
        // Cut to the frame, so the outline does not start out longer than the part of the bar that
        // can be seen.
        dragStartRect_ = bar->geometry().intersected(picFrame_->rect());
        dragMoved_ = false;
        dragOutline_->setGeometry(dragStartRect_);
        dragOutline_->show();
        dragOutline_->raise();
        return true;
    }
    case QEvent::MouseMove: {
        // Moves that do not belong to a drag begun on this bar are passed on.
        if (dragBar_ != bar) return false;
        auto *me = static_cast<QMouseEvent *>(event);
        const QPoint d = me->globalPosition().toPoint() - dragStart_;
        if (!d.isNull()) dragMoved_ = true;
        // The outline follows the pointer along the bar's own direction.
        dragOutline_->setGeometry(dragStartRect_.translated(bar == picSplit1_ ? d.x() : 0,
                                                            bar == picSplit2_ ? d.y() : 0));
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (dragBar_ != bar || me->button() != Qt::LeftButton) return false;
        // The drag is ended before its result is worked out, so nothing that the drop or click
        // sets off finds it still running.
        dragBar_.clear();
        dragOutline_->hide();
        const QPoint global = me->globalPosition().toPoint();
        if (QWidget *target = PaneAtFramePoint(picFrame_->mapFromGlobal(global))) {
            const QPoint local = target->mapFromGlobal(global);
            // The pixels within the pane become twips here: 40 pixels at 15 twips each are 600.
            DragDrop(target, bar, local.x() * tppX_, local.y() * tppY_);
        } else if (bar->rect().contains(bar->mapFromGlobal(global))) {
            // A release on the pressed bar counts as a click, even if the pointer wandered off and
            // came back. A release on the other bar or outside the frame does neither.
            if (bar == picSplit1_)
                picSplit1_Click();
            else
                picSplit2_Click();
        }
        return true;
    }
    default:
        return false;
    }
}

// Returning true swallows the event, false lets the widget handle it as well. Events other than
// press, release and double click pass straight through.
bool FrmViewFunction::PaneMouse(QWidget *pane, QObject *watched, QEvent *event) {
    const QEvent::Type t = event->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease &&
        t != QEvent::MouseButtonDblClick)
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    const bool onScrollBar = qobject_cast<QScrollBar *>(watched) != nullptr;
    if (me->button() == Qt::RightButton && !onScrollBar) {
        if (pane == txtFunction_) {
            // The menu first; the pane takes the focus when the press is passed on.
            if (t == QEvent::MouseButtonPress) {
                // exec returns when the menu has closed, so the command chosen sees the focus as
                // it was before the click.
                Menu(Record(Pane::Text)->popup)->exec(me->globalPosition().toPoint());
                txtFunction_->setFocus(Qt::MouseFocusReason);
            }
            return false;
        }
        // Over a list the menu leaves the selection (and the focus) as they were.
        if (t == QEvent::MouseButtonPress) {
            QMenu *menu = Menu(Record(PaneOf(pane))->popup);
            menu->exec(me->globalPosition().toPoint());
        }
        // The release and the double click are swallowed along with the press, so the list does
        // not get part of a right click and change its selection.
        return true;
    }
    // The panes' focus policy is Tab only, so a left click has to set the focus here. The FocusIn
    // this causes comes back through eventFilter and makes the pane current before the widget
    // handles the press.
    if (t == QEvent::MouseButtonPress && me->button() == Qt::LeftButton)
        pane->setFocus(Qt::MouseFocusReason);
    return false;
}

// Sorts the events by the widget they were sent to: focus and Alt+arrows for the panes, then the
// bars, the frame and the panes' viewports. The focus is noted without swallowing the event, so
// the widget still shows it.
bool FrmViewFunction::eventFilter(QObject *watched, QEvent *event) {
    const QEvent::Type t = event->type();

    if (!watched->isWidgetType()) return false;

    if (t == QEvent::FocusIn) {
        const Pane pane = PaneOf(watched);
        if (pane != Pane::None) PaneGotFocus(pane);
        return false;
    }
    if (t == QEvent::KeyPress && PaneOf(watched) != Pane::None) {
        // The pane gets Alt+arrows after the window has moved its splitter, and
        // does nothing with them, as the Windows list and edit controls ignore
        // them: the list keeps its line and the text pane its place.
        const auto *ke = static_cast<QKeyEvent *>(event);
        const int k = ke->key();
        // The modifiers must be Alt alone, apart from the keypad flag; with Shift or Ctrl added
        // the key goes on to the pane.
        if ((ke->modifiers() & ~Qt::KeypadModifier) == Qt::AltModifier &&
            (k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Up || k == Qt::Key_Down))
            return true;
    }
    if (watched == picSplit1_ || watched == picSplit2_)
        return SplitterMouse(static_cast<QWidget *>(watched), event);
    if (watched == picFrame_) {
        // The frame already has its new size when this event arrives, so the layout is computed
        // from it. Both calls are needed, since each one places only its own bar.
        if (t == QEvent::Resize) {
            FrameHidden hidden(picFrame_, true);
            ArrangeSplit1();
            ArrangeSplit2();
        } else if (t == QEvent::MouseButtonRelease &&
                   static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            picFrame_Click();
        }
        return false;
    }
    for (const PaneRecord &r : panes_)
        if (watched == r.widget->viewport()) return PaneMouse(r.widget, watched, event);
    // The text pane's own bars take the pop-up too (the lists' bars are left to the lists).
    if (watched == txtFunction_->horizontalScrollBar() ||
        watched == txtFunction_->verticalScrollBar())
        return PaneMouse(txtFunction_, watched, event);
    return QMainWindow::eventFilter(watched, event);
}

} // namespace qm::viewer
