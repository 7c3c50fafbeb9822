/*
 * Compares the open project with a second file and shows the result in the window's own lists and
 * text pane. CompareWith reads both sides into snapshots, pairs them in comparison_ and fills the
 * file list; a click there sets module_ and fills the procedure list, and a click on a procedure
 * sets proc_ and draws the pair. ShowPair writes that pair either inline into the text pane or
 * into two panes laid in its place, both through ShowRows. The lists may sort their lines, so each
 * line carries its position in comparison_ as data, and the click handlers go by that, not by the
 * row.
 */
#include "viewer/main_window/compare_view.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <mutex>

#include "client/compare/diff_rows.h"
#include "client/file_helpers.h"
#include "client/file_kinds.h"
#include "client/project.h"
#include "client/ui_text.h"
#include "platform/com/client.h"
#include "platform/system/full_path.h"
#include "viewer/code_view/code_view.h"
#include "viewer/main_window/list_box.h"
#include "viewer/main_window/qt_list_box.h"
#include "viewer/main_window/window_guards.h"
#include "viewer/qt_text.h"

namespace qm::viewer {
namespace {

using client::compare::DiffRow;
using client::compare::ModulePair;
using client::compare::PairStatus;
using client::compare::ProcPair;

// The marks' colours, lighter or darker as the palette is: a change reads on a
// light and on a dark window alike.
struct DiffColours {
    QColor removedLine, addedLine, removedWords, addedWords;
    // Indexed by the number of a PairStatus, so the array must reach as far as the highest one.
    QColor mark[5]; // per status
};

DiffColours ColoursFor(const QPalette &palette) {
    // The text background decides, not a theme name: lightness runs from 0 to 255, so a base of
    // #1e1e1e (30) takes the dark set and white (255) the light one.
    const bool dark = palette.color(QPalette::Base).lightness() < 128;
    DiffColours c;
    c.removedLine = dark ? QColor(0x4a, 0x22, 0x22) : QColor(0xff, 0xeb, 0xe9);
    c.addedLine = dark ? QColor(0x1f, 0x3d, 0x28) : QColor(0xe6, 0xff, 0xec);
    c.removedWords = dark ? QColor(0x8a, 0x33, 0x33) : QColor(0xff, 0xb3, 0xad);
    c.addedWords = dark ? QColor(0x2e, 0x6b, 0x3c) : QColor(0xab, 0xf2, 0xbc);
    c.mark[static_cast<int>(PairStatus::Same)] = palette.color(QPalette::Mid);
    c.mark[static_cast<int>(PairStatus::Changed)] =
        dark ? QColor(0xe0, 0xa0, 0x30) : QColor(0xb0, 0x6a, 0x00);
    c.mark[static_cast<int>(PairStatus::Added)] =
        dark ? QColor(0x4c, 0xc0, 0x6a) : QColor(0x1a, 0x7f, 0x37);
    c.mark[static_cast<int>(PairStatus::Removed)] =
        dark ? QColor(0xf0, 0x70, 0x68) : QColor(0xcf, 0x22, 0x2e);
    c.mark[static_cast<int>(PairStatus::Moved)] =
        dark ? QColor(0x6c, 0xa8, 0xf0) : QColor(0x09, 0x5a, 0xc8);
    return c;
}

// A status as a coloured square with its sign: + added, - removed, ~ changed, > moved.
QIcon StatusIcon(PairStatus status, const QPalette &palette) {
    // Also indexed by the status's number: the characters must stand in the order of the enum's
    // values, or a row gets another status's sign.
    static constexpr char kSigns[] = "=~+->";
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    // The same: an empty place, so that the names stand in one column.
    if (status == PairStatus::Same) return QIcon(pm);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(ColoursFor(palette).mark[static_cast<int>(status)]);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    p.setPen(QPen(Qt::white, 2));
    const QPointF mid(8, 8);
    // The signs are drawn with strokes, not as text. "~" becomes a small ring, and the default
    // case draws the arrow for ">": a shaft with two strokes meeting at its tip (12, 8).
    switch (kSigns[static_cast<int>(status)]) {
    case '+':
        p.drawLine(QPointF(4, 8), QPointF(12, 8));
        p.drawLine(QPointF(8, 4), QPointF(8, 12));
        break;
    case '-':
        p.drawLine(QPointF(4, 8), QPointF(12, 8));
        break;
    case '~':
        p.drawEllipse(mid, 2.5, 2.5);
        break;
    default:
        p.drawLine(QPointF(4, 8), QPointF(12, 8));
        p.drawLine(QPointF(9, 5), QPointF(12, 8));
        p.drawLine(QPointF(9, 11), QPointF(12, 8));
        break;
    }
    return QIcon(pm);
}

com::Text StatusText(PairStatus status) {
    switch (status) {
    case PairStatus::Same:
        return client::Tr(u"同じ");
    case PairStatus::Changed:
        return client::Tr(u"変更");
    case PairStatus::Added:
        return client::Tr(u"追加");
    case PairStatus::Removed:
        return client::Tr(u"削除");
    case PairStatus::Moved:
        return client::Tr(u"移動");
    }
    // Reached only by a value outside the cases above; the row's tooltip then has no status word.
    return {};
}

// The tooltip of a row: its status, and where it came from.
QString RowTip(PairStatus status, const std::optional<com::Text> &from, bool module) {
    // The bracket is added only when there is an origin: a renamed module names its old name, a
    // moved procedure its old module. A procedure moved from Module1 reads "移動 (元のモジュール: Module1)"
    // in the Japanese interface.
    com::Text tip = StatusText(status);
    if (from)
        tip = client::TrFormat(module ? u"%1 (元の名前: %2)" : u"%1 (元のモジュール: %2)",
                               {tip, *from});
    return ToQString(tip);
}

// The text of rows, each line with its side's mark ("-", "+" or " " inline), the line
// backgrounds and changed words laid on as formats of the document.
void ShowRows(QPlainTextEdit &pane, const std::vector<DiffRow> &rows,
              const client::compare::LineViews &la, const client::compare::LineViews &lb,
              int side /* 0 inline, 1 A, 2 B */) {
    QString text;
    struct Look {
        DiffRow::Kind kind;
        // Points into the caller's rows, which outlive this call, so the word lists are not
        // copied.
        const std::vector<client::compare::WordSpan> *words;
        bool blank;
    };
    std::vector<Look> looks;
    for (const DiffRow &r : rows) {
        // Inline, a removed or unchanged row reads its line from A and the others from B; side by
        // side, each pane reads its own side. A removed row with a = 4 gives la[4] after "- "
        // inline and on the left, and on the right, where b is empty, a blank line.
        const bool fromA = side == 1 || (side == 0 && r.kind == DiffRow::Kind::Removed);
        const std::optional<size_t> at =
            fromA ? r.a : (side == 0 && r.kind == DiffRow::Kind::Same ? r.a : r.b);
        const client::compare::LineViews &lines =
            fromA || (side == 0 && r.kind == DiffRow::Kind::Same) ? la : lb;
        QString line = at ? ToQString(com::Text(lines[*at])) : QString();
        if (side == 0)
            line.prepend(r.kind == DiffRow::Kind::Removed ? QStringLiteral("- ")
                         : r.kind == DiffRow::Kind::Added ? QStringLiteral("+ ")
                                                          : QStringLiteral("  "));
        // The break goes before each line but the first. The text alone can't tell which is first:
        // after one blank row it is still empty, but looks already holds an entry. Without that
        // second test, leading blank rows would melt into one and each later colour would land on
        // the wrong line.
        if (!text.isEmpty() || !looks.empty()) text += QLatin1Char('\n');
        text += line;
        looks.push_back({r.kind, fromA ? &r.wordsA : &r.wordsB, !at.has_value()});
    }
    // The formats can only go on once the text is in, since setPlainText replaces the whole
    // document. From here block n of the document belongs to looks[n].
    pane.setPlainText(text);
    const DiffColours colours = ColoursFor(pane.palette());
    QTextBlock block = pane.document()->firstBlock();
    for (const Look &look : looks) {
        if (!block.isValid()) break;
        // A changed row counts as removed in the left pane and as added in the right one, so the
        // two halves get different colours.
        const bool removed = look.kind == DiffRow::Kind::Removed ||
                             (look.kind == DiffRow::Kind::Changed && side == 1);
        const bool added =
            look.kind == DiffRow::Kind::Added || (look.kind == DiffRow::Kind::Changed && side == 2);
        // This side has no line for the row. The empty line stays, in the alternate background, so
        // that the rows below still face their partners.
        if (look.blank) {
            QTextCursor c(block);
            QTextBlockFormat bf;
            bf.setBackground(pane.palette().color(QPalette::AlternateBase));
            c.mergeBlockFormat(bf);
        } else if (removed || added) {
            QTextCursor c(block);
            QTextBlockFormat bf;
            bf.setBackground(removed ? colours.removedLine : colours.addedLine);
            c.mergeBlockFormat(bf);
            QTextCharFormat wf;
            wf.setBackground(removed ? colours.removedWords : colours.addedWords);
            // Word spans count from the start of the code line, and the inline view puts two
            // characters before it. A span with start 3 and length 4 covers characters 5 to 8 of
            // the block inline, and 3 to 6 side by side.
            const int offset = side == 0 ? 2 : 0;
            for (const client::compare::WordSpan &w : *look.words) {
                QTextCursor wc(block);
                wc.setPosition(block.position() + offset + static_cast<int>(w.start));
                wc.setPosition(block.position() + offset + static_cast<int>(w.start + w.length),
                               QTextCursor::KeepAnchor);
                wc.mergeCharFormat(wf);
            }
        }
        block = block.next();
    }
}

} // namespace

CompareView::CompareView(WindowHost &host) : host_(host) {
    host_.CommandAction(Cmd::SideBySide)->setChecked(true);
    // The filter lets the two side panes follow the text pane's place; see eventFilter.
    host_.TextPane().installEventFilter(this);
}

// The splitter is not deleted here: it is a child of the text pane's parent widget, which owns it.
CompareView::~CompareView() = default;

void CompareView::Run(const CommandRow &row) {
    switch (row.id) {
    case Cmd::CompareWith:
        return host_.RunGuarded([this] { ChooseAndCompare(); });
    case Cmd::CloseComparison:
        return Close();
    case Cmd::NextChange:
        return GoToChange(1);
    case Cmd::PreviousChange:
        return GoToChange(-1);
    // The item's mark has already moved with the click, so drawing the pair again is enough. With
    // no procedure chosen yet, ShowPair returns and the mark counts for the next one.
    case Cmd::SideBySide:
        return ShowPair();
    default:
        return;
    }
}

void CompareView::ProjectChanging() {
    Forget();
}

// Drops the comparison before the snapshots it was made from, and gives the text pane back. The
// lists keep their lines; filling them anew is left to the caller.
void CompareView::Forget() {
    comparison_.reset();
    a_.reset();
    b_.reset();
    module_.reset();
    proc_.reset();
    if (sides_) sides_->hide();
    host_.TextPane().show();
}

void CompareView::ChooseAndCompare() {
    if (!host_.State().project || host_.State().walk.Type() == com::ProjectType::None) {
        host_.Messages().Show(client::Tr(u"比較する前にプロジェクトかブックを開いてください。"),
                              u"Quill Map", com::msg::kOkOnly | com::msg::kInformation);
        return;
    }
    FileDialogSettings s;
    for (const com::Text &filter : client::OpenDialogFilters())
        s.filters.push_back(ToQString(filter));
    s.title = ToQString(client::Tr(u"比較するファイル"));
    std::optional<QString> chosen;
    {
        NormalPointer normal;
        // With no dialog function set, this ends like a cancelled dialog.
        const auto &open = host_.Dialogs().openFile;
        chosen = open ? open(&host_.Owner(), s) : std::nullopt;
    }
    if (!chosen) return;
    WaitPointer wait;
    CompareWith(FromQString(*chosen));
}

void CompareView::CompareWith(com::TextView otherFile) {
    const com::Text file = client::strGetFullPathName(otherFile);
    // The second project reads its module entries against its own folder; the
    // current folder is given back for the open one.
    auto other = com::MakeRef<client::CProject>(host_.App().runMode, host_.Messages());
    other->SetFileName(file);
    // Both sides must be read with the same setting, or components listed on one side only would
    // show up as added or removed.
    other->SetAllComponents(com::Get(host_.State().project, "AllComponents").ToBool());
    {
        // Back restores the folder when the block ends, also when Analyze throws. It holds a
        // reference, so "before" must be declared ahead of it to outlive it.
        const com::Text before = sys::CurrentFolder();
        const com::Text folder = sys::FolderOf(file);
        if (!folder.empty()) sys::SetCurrentFolder(folder);
        struct Back {
            const com::Text &folder;
            ~Back() { sys::SetCurrentFolder(folder); }
        } back{before};
        other->Analyze();
    }
    if (!other->IsInit()) return; // the wrapper said why
    // Built in locals first: if reading either side throws, the comparison on show and its
    // snapshots stay as they were.
    auto a = std::make_unique<client::compare::ProjectSnapshot>();
    auto b = std::make_unique<client::compare::ProjectSnapshot>();
    {
        // The open project's modules are analysed here as the window does.
        const std::unique_lock hold(host_.AnalysisLock());
        *a = client::compare::ReadSnapshot(host_.State().walk,
                                           com::Get(host_.State().project, "FileName").ToText());
    }
    *b = client::compare::ReadSnapshot(client::CodeWalk(other, other->Type()), file);
    // The old comparison is replaced before the old snapshots are freed by the two moves below.
    // Moving the pointers leaves the new snapshots at the same address, so whatever the comparison
    // refers to in them stays valid.
    comparison_ = client::compare::Compare(*a, *b, {});
    a_ = std::move(a);
    b_ = std::move(b);
    // Without this, a click on the module that has the same position as the last one shown would
    // be taken for a repeat by FileListClick, and its procedures would not be listed.
    module_.reset();
    proc_.reset();
    FillFileList();
}

void CompareView::Close() {
    if (!Active()) return;
    Forget();
    // The plain lists again, in the name mode chosen.
    host_.RunCommand(host_.State().nameMode == 1 ? Cmd::FullPath : Cmd::NameOnly);
}

void CompareView::FillFileList() {
    CListBox &files = *host_.HelperOf(Pane::FileList);
    host_.HelperOf(Pane::ProcList)->ClearListBox();
    files.ClearListBox();
    host_.TextPane().setPlainText({});
    const QPalette palette = host_.FileList().palette();
    for (size_t i = 0; i < comparison_->modules.size(); ++i) {
        const ModulePair &m = comparison_->modules[i];
        // The data is the position plus one, which leaves 0 for "no module": the third module (i =
        // 2) carries 3, and FileListClick turns it back into 2.
        const int row = files.AddItemWithData(m.Name(), static_cast<int32_t>(i + 1));
        if (row >= 0)
            host_.FileList().SetItemMark(row, StatusIcon(m.status, palette),
                                         RowTip(m.status, m.renamedFrom, true), false);
    }
}

void CompareView::FillProcList(size_t module) {
    CListBox &procs = *host_.HelperOf(Pane::ProcList);
    procs.ClearListBox();
    // No procedure is chosen in the new module yet, so toggling the side-by-side view must not
    // draw a pair by the old module's position.
    proc_.reset();
    host_.TextPane().setPlainText({});
    if (sides_) sides_->hide();
    host_.TextPane().show();
    module_ = module;
    const QPalette palette = host_.ProcedureList().palette();
    const ModulePair &m = comparison_->modules[module];
    for (size_t j = 0; j < m.procedures.size(); ++j) {
        const ProcPair &p = m.procedures[j];
        const int row = procs.AddItemWithData(client::compare::ProcTitle(p.Either()),
                                              static_cast<int32_t>(j + 1));
        if (row >= 0)
            host_.ProcedureList().SetItemMark(row, StatusIcon(p.status, palette),
                                              RowTip(p.status, p.movedFrom, false), false);
    }
}

// Needs an open comparison, as it reads comparison_ directly. A click on the module already listed
// changes nothing, which keeps the chosen procedure and its text.
void CompareView::FileListClick() {
    const int idx = host_.FileList().ListIndex();
    if (idx < 0) return;
    const int32_t datum = host_.FileList().ItemData(idx);
    if (datum < 1 || static_cast<size_t>(datum) > comparison_->modules.size()) return;
    if (module_ == static_cast<size_t>(datum - 1)) return;
    FillProcList(static_cast<size_t>(datum - 1));
}

void CompareView::ProcedureListClick() {
    const int idx = host_.ProcedureList().ListIndex();
    if (idx < 0 || !module_) return;
    const int32_t datum = host_.ProcedureList().ItemData(idx);
    if (datum < 1 || static_cast<size_t>(datum) > comparison_->modules[*module_].procedures.size())
        return;
    proc_ = static_cast<size_t>(datum - 1);
    ShowPair();
}

void CompareView::ShowPair() {
    if (!Active() || !module_ || !proc_) return;
    const ProcPair &p = comparison_->modules[*module_].procedures[*proc_];
    const std::vector<DiffRow> rows = client::compare::SideBySideRows(p);
    // A procedure that exists on one side only gets an empty set of lines for the other.
    const client::compare::LineViews la = p.a ? p.a->Lines() : client::compare::LineViews();
    const client::compare::LineViews lb = p.b ? p.b->Lines() : client::compare::LineViews();
    CodeView &pane = host_.TextPane();
    if (!host_.CommandAction(Cmd::SideBySide)->isChecked()) {
        if (sides_) sides_->hide();
        pane.show();
        ShowRows(pane, client::compare::InlineRows(rows), la, lb, 0);
        return;
    }
    if (!sides_) {
        // Made on first use, with the text pane's own parent, because the geometry copied in
        // PlaceSideBySide is counted from that parent.
        sides_ = new QSplitter(Qt::Horizontal, pane.parentWidget());
        sides_->setObjectName(QStringLiteral("compareSides"));
        for (QPlainTextEdit **side : {&left_, &right_}) {
            *side = new QPlainTextEdit(sides_);
            (*side)->setReadOnly(true);
            (*side)->setLineWrapMode(QPlainTextEdit::NoWrap);
            (*side)->setFont(pane.font());
        }
        left_->setObjectName(QStringLiteral("compareLeft"));
        right_->setObjectName(QStringLiteral("compareRight"));
        // The two sides scroll together: their rows face each other.
        connect(left_->verticalScrollBar(), &QScrollBar::valueChanged, right_->verticalScrollBar(),
                &QScrollBar::setValue);
        // Linking both ways does not loop: a scroll bar emits valueChanged only when its value
        // really changes, so the echo stops at the second bar.
        connect(right_->verticalScrollBar(), &QScrollBar::valueChanged, left_->verticalScrollBar(),
                &QScrollBar::setValue);
    }
    // Set on each showing, since the text pane's font may have changed after the side panes were
    // made.
    left_->setFont(pane.font());
    right_->setFont(pane.font());
    ShowRows(*left_, rows, la, lb, 1);
    ShowRows(*right_, rows, la, lb, 2);
    PlaceSideBySide();
    pane.hide();
    sides_->show();
    sides_->raise();
}

void CompareView::PlaceSideBySide() {
    if (sides_) sides_->setGeometry(host_.TextPane().geometry());
}

bool CompareView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &host_.TextPane() &&
        (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        PlaceSideBySide();
    return WindowFeature::eventFilter(watched, event);
}

// The next (or previous) procedure that is not the same, in list order, from the
// one shown, across modules.
void CompareView::GoToChange(int step) {
    if (!Active()) return;
    QmListBox &files = host_.FileList();
    QmListBox &procs = host_.ProcedureList();
    // Both lists in their shown (sorted) order: rows, not data.
    struct Place {
        int fileRow, procRow;
    };
    std::vector<Place> changes;
    int here = -1;
    const int fileRowNow = files.ListIndex(), procRowNow = procs.ListIndex();
    for (int fr = 0; fr < files.count(); ++fr) {
        // Undoes the plus one that FillFileList stored with the line.
        const size_t m = static_cast<size_t>(files.ItemData(fr) - 1);
        const ModulePair &mp = comparison_->modules[m];
        // The procedure list's order is the sorted titles: ask the list when it shows this module.
        std::vector<std::pair<QString, size_t>> order;
        for (size_t j = 0; j < mp.procedures.size(); ++j)
            order.emplace_back(ToQString(client::compare::ProcTitle(mp.procedures[j].Either())), j);
        // Rebuilds the row order of modules that are not listed now, by the list's own comparison.
        // Equal titles keep the order in which FillProcList adds them.
        std::stable_sort(order.begin(), order.end(), [](const auto &x, const auto &y) {
            return QmListBox::Before(x.first, y.first);
        });
        for (size_t k = 0; k < order.size(); ++k) {
            if (mp.procedures[order[k].second].status == PairStatus::Same) continue;
            if (fr == fileRowNow && static_cast<int>(k) == procRowNow)
                here = static_cast<int>(changes.size());
            changes.push_back({fr, static_cast<int>(k)});
        }
    }
    if (changes.empty()) return;
    // Where the shown procedure stands among the changes (before the first after it).
    int at = 0;
    if (fileRowNow < 0) {
        at = step > 0 ? 0 : static_cast<int>(changes.size()) - 1;
    } else {
        // Stays at the size when no change follows the shown place, so that a step forward wraps
        // to the first. With no procedure chosen its row is -1, and the module's first change
        // already counts as following.
        int after = static_cast<int>(changes.size());
        for (int k = 0; k < static_cast<int>(changes.size()); ++k)
            if (changes[k].fileRow > fileRowNow ||
                (changes[k].fileRow == fileRowNow && changes[k].procRow > procRowNow)) {
                after = k;
                break;
            }
        const bool onChange = here >= 0 && here < static_cast<int>(changes.size()) &&
                              changes[here].fileRow == fileRowNow &&
                              changes[here].procRow == procRowNow;
        // Take changes at (file, procedure) rows (0,2), (0,5) and (2,1). On (0,5), here is 1 and
        // after is 2: next goes to 2, previous to 0. On the unchanged (0,3), after is 1, so
        // previous is 0, the nearest change above.
        at = step > 0 ? after : (onChange ? here - 1 : after - 1);
        if (at >= static_cast<int>(changes.size())) at = 0; // round to the first
        if (at < 0) at = static_cast<int>(changes.size()) - 1;
    }
    // The file goes first: the procedure row is a position in that module's list.
    files.SetListIndex(changes[static_cast<size_t>(at)].fileRow);
    procs.SetListIndex(changes[static_cast<size_t>(at)].procRow);
}

} // namespace qm::viewer
