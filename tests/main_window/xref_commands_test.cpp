// Who calls what in the main window, driven through the command table on the small
// project of tests/data/qmdump_xref read by the real VB engine: go to definition
// and the history of places, find usages, the call hierarchy's trees, the unused
// list, the procedure list's figure columns, the report and the call graph's scene.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest>

#include "platform/com/message.h"
#include "tests/00_support/xls_writer.h"
#include "viewer/app_state.h"
#include "viewer/code_view/code_view.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/main_window/xref_commands.h"
#include "viewer/qt_text.h"
#include "viewer/xref/call_graph_window.h"
#include "viewer/xref/call_hierarchy_window.h"
#include "viewer/xref/metrics_columns.h"
#include "viewer/xref/metrics_report.h"
#include "viewer/xref/unused_window.h"
#include "viewer/xref/usages_window.h"

using namespace qm::viewer;

namespace {

// An absolute folder built in at compile time, so the tests find their data whatever the current
// directory is. The literals join into one before QStringLiteral sees them.
const QString kData = QStringLiteral(QM_SOURCE_DIR "/tests/data/qmdump_xref");

// Stands in for the message boxes. A modal box would stop the run for good, so every message is
// answered with Yes at once.
class SilentMessages : public qm::com::MessageService {
public:
    int Show(qm::com::TextView, qm::com::TextView, int) override { return qm::com::msg::kYes; }
};

// First-column texts of the direct children only, top to bottom. The tests compare the whole list,
// so a changed order or an extra row fails as surely as a changed text.
QStringList Children(const QTreeWidgetItem *item) {
    QStringList out;
    for (int i = 0; i < item->childCount(); ++i)
        out << item->child(i)->text(0);
    return out;
}

} // namespace

// QtTest calls init() and cleanup() around each test slot, so each test starts in a new window
// with App.vbp open, no chosen procedure carried over and an empty history. Only config_,
// messages_ and app_ last from one test to the next.
class XrefCommandsTest : public QObject {
    Q_OBJECT
private slots:
    // Turns the settings folder to a temporary one before the first window exists, so a run
    // neither reads nor changes the user's own settings.
    void initTestCase() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }
    void init() { Open(QStringLiteral("App.vbp")); }
    // The null pointer matters: Open() deletes w_ first, and init() runs it again before the next
    // test.
    void cleanup() {
        w_->hide();
        delete w_;
        w_ = nullptr;
    }

    void goToDefinitionAndBackAndForward();
    void ctrlClickAndTheMouseButtonsGoTheSameWays();
    void aNameWithoutDefinitionIsSaidAndNothingMoves();
    void findUsagesListsEveryReferenceByModule();
    void theProcedureListsTipCountsTheReferences();
    void callHierarchyOpensLevelByLevel();
    void unusedListNamesTheRuleAndWritesText();
    void metricsColumnsShowSortAndAreKept();
    void metricsReportAndItsCsv();
    void callGraphBuildsItsSceneAndABoxGoesToItsProcedure();
    void theIndexGoesWithTheProject();
    void aGroupsMembersAreReachedByTheirPositions();
    void aWorkbookIsLookedAtAgainWithEveryComponent();

private:
    // Also called in the middle of a test to replace the window. Everything taken from the old one
    // (lists, headers, tree items, X()) is gone after that and has to be fetched again; app_ and
    // messages_ carry over.
    void Open(const QString &file) {
        delete w_;
        w_ = new FrmViewFunction(app_, messages_);
        w_->Load();
        w_->resize(1000, 700);
        w_->show();
        QVERIFY(QTest::qWaitForWindowExposed(w_));
        // Has to come before AutoFile, as the project's module paths are relative. It is set on
        // each call because other tests leave the current directory at another project or at a
        // temporary folder.
        QDir::setCurrent(kData);
        w_->AutoFile(FromQString(kData + QLatin1Char('/') + file));
    }
    CodeView *View() const { return static_cast<CodeView *>(w_->txtFunction()); }
    // Belongs to the present window, so it is asked for anew at each use and not kept across
    // Open().
    XrefCommands &X() const { return *w_->xrefCommands(); }
    // Chooses a line by its exact text. A missing text gives row -1, which stops here with the
    // list's real lines in the failure message before SetListIndex is reached.
    void Pick(QmListBox *list, const QString &text) {
        const int row = list->Lines().indexOf(text);
        QVERIFY2(row >= 0, qPrintable(text + QStringLiteral(" in ") + list->Lines().join(',')));
        list->SetListIndex(row);
    }
    // An empty string means that no line is chosen, so a comparison with a name then fails
    // plainly.
    QString Chosen(QmListBox *list) const {
        const int row = list->ListIndex();
        return row < 0 ? QString() : list->Text(row);
    }
    // The text cursor at a file line and a 1-based column of the shown procedure.
    void PutCursor(int line, int col) {
        const QTextBlock b = View()->document()->findBlockByNumber(line - View()->FirstLine());
        QVERIFY2(b.isValid(), qPrintable(QString::number(line)));
        QTextCursor c(b);
        // Columns count from 1 and text positions from 0: column 6 is offset 5 in its block, which
        // positionInBlock() then reports as 5.
        c.setPosition(b.position() + col - 1);
        View()->setTextCursor(c);
    }
    int CursorLine() const { return View()->FirstLine() + View()->textCursor().blockNumber(); }
    // The file comes first because the procedure list holds the procedures of the chosen file.
    // Choosing in the lists is not a jump: the history counts below grow by GotoDefinition alone.
    void Show(const QString &file, const QString &procedure) {
        Pick(w_->lstFileList(), file);
        Pick(w_->lstFunctionList(), procedure);
    }

    QTemporaryDir config_;
    SilentMessages messages_;
    // One state for all the windows of the run. A test that turns on a kept option therefore turns
    // it off again before it ends.
    AppState app_;
    FrmViewFunction *w_ = nullptr;
};

// Follows the two history counts through a chain of jumps: each jump adds the place it left to the
// back side, going back moves one to the forward side, and a new jump empties the forward side.
void XrefCommandsTest::goToDefinitionAndBackAndForward() {
    Show(QStringLiteral("Main.bas"), QStringLiteral("Main"));
    PutCursor(8, 6); // on "Log" of `Log "count " & c.Total`
    w_->RunCommand(Cmd::GotoDefinition);
    // The index is there once a command has needed it; opening a project alone does not make it.
    QVERIFY(X().Xref());
    QCOMPARE(Chosen(w_->lstFileList()), QStringLiteral("Util.bas"));
    QCOMPARE(Chosen(w_->lstFunctionList()), QStringLiteral("Log"));
    QCOMPARE(CursorLine(), 7);
    // Offsets count from 0: "Public " is 7 characters and "Sub " is 4, so the name starts at 11.
    QCOMPARE(View()->textCursor().positionInBlock(), 11); // "Public Sub Log": the name
    QCOMPARE(X().BackCount(), size_t(1));

    // A class's property through a typed local.
    Show(QStringLiteral("Main.bas"), QStringLiteral("Main"));
    // Four spaces, `Log "count " & ` and `c.` take 21 columns, so Total spans 22 to 26 and 23 is
    // inside it.
    PutCursor(8, 23);
    w_->RunCommand(Cmd::GotoDefinition);
    QCOMPARE(Chosen(w_->lstFileList()), QStringLiteral("CCounter.cls"));
    QCOMPARE(Chosen(w_->lstFunctionList()), QStringLiteral("Total"));
    QCOMPARE(CursorLine(), 14);
    QCOMPARE(X().BackCount(), size_t(2));

    // Back to where each jump started, then forward again.
    w_->RunCommand(Cmd::NavigateBack);
    QCOMPARE(Chosen(w_->lstFileList()), QStringLiteral("Main.bas"));
    QCOMPARE(CursorLine(), 8);
    // Column 23 again, as an offset. Going back restores the exact cursor, not the start of the
    // word, which would be 21.
    QCOMPARE(View()->textCursor().positionInBlock(), 22);
    QCOMPARE(X().ForwardCount(), size_t(1));
    w_->RunCommand(Cmd::NavigateForward);
    QCOMPARE(Chosen(w_->lstFileList()), QStringLiteral("CCounter.cls"));
    QCOMPARE(CursorLine(), 14);
    // A jump from there drops what lay forward.
    w_->RunCommand(Cmd::NavigateBack);
    PutCursor(7, 11); // Twice
    w_->RunCommand(Cmd::GotoDefinition);
    QCOMPARE(Chosen(w_->lstFunctionList()), QStringLiteral("Twice"));
    QCOMPARE(X().ForwardCount(), size_t(0));
    // A variable: its declaration line in "(General)".
    Show(QStringLiteral("Util.bas"), QStringLiteral("Log"));
    // The word here is gCount, the same one whose usages are listed in
    // findUsagesListsEveryReferenceByModule.
    PutCursor(8, 6);
    w_->RunCommand(Cmd::GotoDefinition);
    QCOMPARE(Chosen(w_->lstFunctionList()), QStringLiteral("(General)"));
    QCOMPARE(CursorLine(), 5);
}

void XrefCommandsTest::ctrlClickAndTheMouseButtonsGoTheSameWays() {
    Show(QStringLiteral("Main.bas"), QStringLiteral("Main"));
    PutCursor(9, 11); // "Log" of Util.Log
    // The text cursor is only a way to find the pixel to click. cursorRect() is in viewport
    // coordinates, hence the click on viewport(). In `    Util.Log` the name spans columns 10 to
    // 12, so column 11 has a letter of it on both sides.
    const QPoint at = View()->cursorRect().center();
    QTest::mouseClick(View()->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
    QCOMPARE(Chosen(w_->lstFileList()), QStringLiteral("Util.bas"));
    QCOMPARE(Chosen(w_->lstFunctionList()), QStringLiteral("Log"));
    // The mouse's back button anywhere in the window, its forward button too.
    QTest::mousePress(w_->lstFileList()->viewport(), Qt::BackButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(Chosen(w_->lstFileList()), QStringLiteral("Main.bas"));
    QCOMPARE(CursorLine(), 9);
    QTest::mousePress(View()->viewport(), Qt::ForwardButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(Chosen(w_->lstFileList()), QStringLiteral("Util.bas"));
    // The keys, which the splitters' Alt+arrows leave alone.
    const int split = w_->State().split1Pos;
    // The forward step before this put the place in Main.bas back on the history, so there is one
    // to return to.
    QTest::keyClick(View(), Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(Chosen(w_->lstFileList()), QStringLiteral("Main.bas"));
    QCOMPARE(w_->State().split1Pos, split);
}

void XrefCommandsTest::aNameWithoutDefinitionIsSaidAndNothingMoves() {
    Show(QStringLiteral("Main.bas"), QStringLiteral("Main"));
    PutCursor(5, 6); // "Dim"
    w_->RunCommand(Cmd::GotoDefinition);
    QCOMPARE(Chosen(w_->lstFileList()), QStringLiteral("Main.bas"));
    // A search that finds nothing must not leave an entry, or the next step back would seem to do
    // nothing.
    QCOMPARE(X().BackCount(), size_t(0));
    QVERIFY(X().LastNote().contains(QStringLiteral("定義は見つかりません")));
}

void XrefCommandsTest::findUsagesListsEveryReferenceByModule() {
    Show(QStringLiteral("Util.bas"), QStringLiteral("Log"));
    // The pane last focused decides what the command is about: the chosen procedure for ProcList,
    // the name at the cursor for Text. It is called directly, so the test does not depend on the
    // window system giving focus.
    w_->PaneGotFocus(Pane::ProcList); // the procedure chosen in the list
    w_->RunCommand(Cmd::FindUsages);
    QTreeWidget *t = X().usages()->Results();
    QCOMPARE(t->topLevelItemCount(), 2);
    // The number after a module is its count of rows. 1 and 2 here make the 3 in the status text
    // below.
    QCOMPARE(t->topLevelItem(0)->text(0), QStringLiteral("Util  (1)"));
    QCOMPARE(t->topLevelItem(1)->text(0), QStringLiteral("Main  (2)"));
    QCOMPARE(Children(t->topLevelItem(0)),
             QStringList{QStringLiteral("Unused     17: Log \"never\"")});
    QCOMPARE(Children(t->topLevelItem(1)),
             (QStringList{QStringLiteral("Main      8: Log \"count \" & c.Total"),
                          QStringLiteral("Main      9: Util.Log \"done\"")}));
    QVERIFY(X().usages()->Status()->text().contains(QStringLiteral("3 件")));
    QVERIFY(w_->findChild<QDockWidget *>(QStringLiteral("dockUsages"))->isVisible());
    // Enter on a line goes there.
    QTreeWidgetItem *line = t->topLevelItem(1)->child(1);
    t->setCurrentItem(line);
    // Sends the tree's own signal in place of a key press, which would need the dock to have
    // focus.
    emit t->itemActivated(line, 0);
    QCOMPARE(Chosen(w_->lstFileList()), QStringLiteral("Main.bas"));
    QCOMPARE(Chosen(w_->lstFunctionList()), QStringLiteral("Main"));
    QCOMPARE(CursorLine(), 9);
    // Four spaces and `Util.` make 9, so the cursor lands on Log itself and not on the qualifier
    // before it.
    QCOMPARE(View()->textCursor().positionInBlock(), 9);

    // From the text, the name at the cursor: a variable written and read.
    Show(QStringLiteral("Util.bas"), QStringLiteral("Log"));
    w_->PaneGotFocus(Pane::Text);
    PutCursor(8, 7);
    w_->RunCommand(Cmd::FindUsages);
    // The same tree is filled again for each search, so t is still good but the items read from it
    // earlier are not.
    QCOMPARE(t->topLevelItemCount(), 1);
    QCOMPARE(t->topLevelItem(0)->childCount(), 2);
    QVERIFY(X().usages()->Status()->text().contains(QStringLiteral("Util.gCount")));
}

void XrefCommandsTest::theProcedureListsTipCountsTheReferences() {
    Show(QStringLiteral("Util.bas"), QStringLiteral("Log"));
    w_->RunCommand(Cmd::FindUsages); // the index is made
    QmListBox *list = w_->lstFunctionList();
    const int row = list->Lines().indexOf(QStringLiteral("Log"));
    const QPoint at = list->RowRect(row).center();
    // The event is made by hand, which avoids waiting for the mouse to rest. It goes to the
    // viewport, where a list receives its tips, and sendEvent returns only when it is handled, so
    // the text can be read at once.
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    QVERIFY2(QToolTip::text().contains(QStringLiteral("参照: 3 件")), qPrintable(QToolTip::text()));
    QVERIFY(QToolTip::text().contains(QStringLiteral("Sub"))); // its kind, as before
}

void XrefCommandsTest::callHierarchyOpensLevelByLevel() {
    Show(QStringLiteral("Main.bas"), QStringLiteral("Main"));
    w_->PaneGotFocus(Pane::ProcList);
    w_->RunCommand(Cmd::CallHierarchy);
    CallHierarchyWindow *h = X().hierarchy();
    QTreeWidgetItem *calls = h->Calls()->topLevelItem(0);
    QCOMPARE(calls->text(0), QStringLiteral("Main.Main"));
    QCOMPARE(Children(calls),
             (QStringList{QStringLiteral("CCounter.Add"), QStringLiteral("Util.Twice"),
                          QStringLiteral("Util.Log  (2 か所)"),
                          QStringLiteral("CCounter.Total (Property Get)")}));
    // Nothing in the code calls Sub Main: the first level says what starts it.
    QCOMPARE(Children(h->CalledBy()->topLevelItem(0)),
             QStringList{QStringLiteral(
                 "(コードからの呼び出しはありません: 起動時に呼ばれる Sub Main です)")});
    // A level further: Log calls nothing; its callers, one of them twice.
    calls->child(2)->setExpanded(true);
    QCOMPARE(calls->child(2)->childCount(), 0);
    Show(QStringLiteral("Util.bas"), QStringLiteral("Log"));
    w_->RunCommand(Cmd::CallHierarchy);
    // The second command fills the same window again, so the root item is taken anew.
    QTreeWidgetItem *by = h->CalledBy()->topLevelItem(0);
    QCOMPARE(Children(by), (QStringList{QStringLiteral("Util.Unused  (17 行)"),
                                        QStringLiteral("Main.Main  (8 行ほか 2 か所)")}));
    by->child(0)->setExpanded(true);
    QCOMPARE(by->child(0)->childCount(), 0); // nothing calls Unused
    // A caller's row goes to its call.
    emit h->CalledBy()->itemActivated(by->child(1), 0);
    QCOMPARE(Chosen(w_->lstFileList()), QStringLiteral("Main.bas"));
    QCOMPARE(CursorLine(), 8);
}

void XrefCommandsTest::unusedListNamesTheRuleAndWritesText() {
    w_->RunCommand(Cmd::UnusedProcedures);
    QTreeWidget *list = X().unused()->List();
    // Main has no caller either, but as the start of the program it is not listed.
    QCOMPARE(list->topLevelItemCount(), 1);
    QCOMPARE(list->topLevelItem(0)->text(0), QStringLiteral("Util"));
    QCOMPARE(list->topLevelItem(0)->text(1), QStringLiteral("Unused"));
    QCOMPARE(list->topLevelItem(0)->text(2), QStringLiteral("どこからも呼ばれていません"));
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("unused.txt"));
    WindowDialogs dialogs = WindowDialogs::Standard();
    // Answers the save dialog with a fixed path, so the export runs without a window to wait for.
    // The path is captured by reference, so the click has to come while it is in scope.
    dialogs.saveFile = [&](QWidget *, const FileDialogSettings &) -> std::optional<QString> {
        return file;
    };
    w_->SetDialogs(dialogs);
    X().unused()->ExportButton()->click();
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file was opened without the Text flag, so the \r\n that ends the line is compared as
    // written.
    QCOMPARE(QString::fromUtf8(f.readAll()),
             QStringLiteral("Util.Unused\tどこからも呼ばれていません\r\n"));
    emit list->itemActivated(list->topLevelItem(0), 0);
    QCOMPARE(Chosen(w_->lstFunctionList()), QStringLiteral("Unused"));
}

void XrefCommandsTest::metricsColumnsShowSortAndAreKept() {
    Pick(w_->lstFileList(), QStringLiteral("Util.bas"));
    QmListBox *list = w_->lstFunctionList();
    const QStringList names = list->Lines();
    QCOMPARE(names, (QStringList{QStringLiteral("(General)"), QStringLiteral("Log"),
                                 QStringLiteral("Twice"), QStringLiteral("Unused")}));
    QVERIFY(!X().columns().Shown()); // off unless turned on: the list as it always was
    // Taken before the columns are on, to show later that neither sorting nor turning them off
    // changes a line's height.
    const int height = list->RowRect(1).height();
    w_->CommandAction(Cmd::MetricsColumns)->trigger();
    QVERIFY(X().columns().Shown());
    QVERIFY(X().columns().Header()->isVisible());
    QCOMPARE(X().columns().Header()->count(), 6);
    const auto &f = X().columns().FiguresShown();
    QCOMPARE(f.size(), size_t(3)); // no figures for "(General)"
    // The figures are keyed by the line's item data and not by its row, because sorting moves the
    // rows.
    const int32_t log = list->ItemData(list->Lines().indexOf(QStringLiteral("Log")));
    QCOMPARE(f.at(log)[0], 4); // lines
    // Callers are procedures, not calls: Main calls Log twice and Unused once, which makes 3
    // references but 2 callers.
    QCOMPARE(f.at(log)[3], 2); // callers
    // The lines column: most first, then least first, then the names' order.
    emit X().columns().Header()->sectionClicked(1);
    // Lets pending layout work run before the line is measured.
    QApplication::processEvents();
    QCOMPARE(list->RowRect(0).height(), height); // resorted lines keep their height
    QCOMPARE(list->Lines().mid(0, 2),
             (QStringList{QStringLiteral("Log"), QStringLiteral("Twice")}));
    // It has no figures to sort by, so it goes last, though it leads the list in the names' order.
    QCOMPARE(list->Lines().last(), QStringLiteral("(General)"));
    Pick(list, QStringLiteral("Twice"));            // the chosen line stays chosen through a sort
    emit X().columns().Header()->sectionClicked(4); // callers, most first
    QCOMPARE(list->Lines().first(), QStringLiteral("Log"));
    QCOMPARE(Chosen(list), QStringLiteral("Twice"));
    QCOMPARE(View()->toPlainText().contains(QStringLiteral("Function Twice")), true);
    // With the procedure filter open, the headings sit below it and the lines below both.
    w_->RunCommand(Cmd::FilterProcedures);
    QApplication::processEvents();
    QWidget *filter = list->findChild<QWidget *>(QStringLiteral("procFilter"));
    QVERIFY(filter && filter->isVisible());
    QHeaderView *header = X().columns().Header();
    QVERIFY(header->geometry().top() >= filter->geometry().bottom());
    QVERIFY(list->viewport()->geometry().top() >= header->geometry().bottom());
    QTest::keyClick(filter, Qt::Key_Escape);
    QApplication::processEvents();
    // QRect::bottom() is the last pixel row inside, so bottom() + 1 means the lines start right
    // under the heading, with no gap where the filter was.
    QCOMPARE(list->viewport()->geometry().top(), header->geometry().bottom() + 1);
    // Kept: a new window shows them sorted the same.
    Open(QStringLiteral("App.vbp"));
    QVERIFY(w_->CommandAction(Cmd::MetricsColumns)->isChecked());
    Pick(w_->lstFileList(), QStringLiteral("Util.bas"));
    QVERIFY(X().columns().Shown());
    // Counts the figures from 0, while section 0 of the heading is the name: the click on section
    // 4 is figure 3, the callers.
    QCOMPARE(X().columns().SortColumn(), 3);
    QCOMPARE(w_->lstFunctionList()->Lines().first(), QStringLiteral("Log"));
    // Off: the names' order, no heading.
    w_->CommandAction(Cmd::MetricsColumns)->trigger();
    QVERIFY(!X().columns().Header()->isVisible());
    QCOMPARE(w_->lstFunctionList()->Lines(), names);
    QApplication::processEvents();
    QCOMPARE(w_->lstFunctionList()->RowRect(0).height(), height);
}

void XrefCommandsTest::metricsReportAndItsCsv() {
    w_->RunCommand(Cmd::MetricsReport);
    QTreeWidget *t = X().report()->Table();
    // One row for each procedure of the project: three in Util, then Main, then the two of
    // CCounter.
    QCOMPARE(t->topLevelItemCount(), 6);
    QCOMPARE(t->topLevelItem(0)->text(1), QStringLiteral("Log"));
    QCOMPARE(t->topLevelItem(3)->text(1), QStringLiteral("Main"));
    // Counts the different procedures called: Add, Twice, Log and Total. The second call of Log
    // adds nothing.
    QCOMPARE(t->topLevelItem(3)->data(11, Qt::DisplayRole).toInt(), 4); // calls four
    // Sorted by complexity, numbers as numbers.
    t->sortByColumn(8, Qt::DescendingOrder);
    QVERIFY(X().report()->Summary()->text().contains(QStringLiteral("6")));
    const std::string csv = X().report()->Csv();
    // The three bytes are the UTF-8 byte order mark. The last escape ends where it should because
    // the m after it is not a hex digit.
    QVERIFY(csv.starts_with("\xEF\xBB\xBFmodule,procedure,kind,line,lines,"));
    QVERIFY(csv.find("\r\nUtil,Log,sub,7,4,4,0,0,1,0,2,0\r\n") != std::string::npos);
}

void XrefCommandsTest::callGraphBuildsItsSceneAndABoxGoesToItsProcedure() {
    Pick(w_->lstFileList(), QStringLiteral("Main.bas"));
    w_->RunCommand(Cmd::CallGraph);
    CallGraphWindow *g = X().graph();
    QVERIFY(g && g->isVisible());
    QStringList boxes, groups;
    int edges = 0;
    // items() gives children as well as top-level items, so the labels pass through this loop too.
    // The number in data(0) tells what an item is.
    for (QGraphicsItem *item : g->Scene()->items()) {
        const auto kind = static_cast<GraphItem>(item->data(0).toInt());
        // The first text child is the label. It may be null for other items, so it is read only
        // for boxes and groups.
        const auto *text = [&]() -> const QGraphicsSimpleTextItem * {
            for (QGraphicsItem *c : item->childItems())
                if (auto *t = qgraphicsitem_cast<QGraphicsSimpleTextItem *>(c)) return t;
            return nullptr;
        }();
        if (kind == GraphItem::Node) boxes << text->text();
        if (kind == GraphItem::Cluster) groups << text->text();
        if (kind == GraphItem::Edge) ++edges;
    }
    // The scene gives its items in stacking order, which says nothing about names, so both lists
    // are sorted before they are compared.
    boxes.sort();
    groups.sort();
    QCOMPARE(boxes,
             (QStringList{QStringLiteral("Add"), QStringLiteral("Log"), QStringLiteral("Main"),
                          QStringLiteral("Total (Property Get)"), QStringLiteral("Twice")}));
    QCOMPARE(groups, (QStringList{QStringLiteral("CCounter"), QStringLiteral("Main"),
                                  QStringLiteral("Util")}));
    // One line for each pair of caller and called: Main to each of the other four boxes. The two
    // calls of Log share one. Unused is not drawn, though it calls Log.
    QCOMPARE(edges, 4);
    // Every box inside its group's frame.
    for (QGraphicsItem *item : g->Scene()->items())
        if (static_cast<GraphItem>(item->data(0).toInt()) == GraphItem::Node) {
            bool inside = false;
            for (QGraphicsItem *other : g->Scene()->items())
                if (static_cast<GraphItem>(other->data(0).toInt()) == GraphItem::Cluster &&
                    other->sceneBoundingRect().contains(item->sceneBoundingRect()))
                    inside = true;
            QVERIFY(inside);
        }
    QVERIFY(g->Svg().contains("<svg"));
    QVERIFY(g->Png().startsWith("\x89PNG"));
    g->ZoomBy(2.0);
    QVERIFY(g->Zoom() > 1.5);
    // A box goes to its procedure.
    size_t log = 0;
    // ChooseNode takes a position in Graph().nodes, so the box is looked up by its label and no
    // order is assumed.
    for (size_t n = 0; n < g->Graph().nodes.size(); ++n)
        if (g->Graph().nodes[n].label == u"Log") log = n;
    g->ChooseNode(log);
    QCOMPARE(Chosen(w_->lstFileList()), QStringLiteral("Util.bas"));
    QCOMPARE(Chosen(w_->lstFunctionList()), QStringLiteral("Log"));
    // The whole project, small enough: every procedure.
    X().ShowCallGraph(true);
    // The five boxes from before and Unused.
    QCOMPARE(g->Graph().nodes.size(), size_t(6));
}

void XrefCommandsTest::theIndexGoesWithTheProject() {
    Show(QStringLiteral("Util.bas"), QStringLiteral("Log"));
    w_->RunCommand(Cmd::FindUsages);
    QVERIFY(X().Xref());
    // Module entries are relative to the project's folder, which the open dialog makes current.
    QDir::setCurrent(QStringLiteral(QM_SOURCE_DIR "/examples/sample"));
    w_->AutoFile(FromQString(QStringLiteral(QM_SOURCE_DIR "/examples/sample/Stock.vbp")));
    // Loading drops the old index at once and does not build the new one; that waits for the next
    // command.
    QVERIFY(!X().Xref());
    QCOMPARE(X().BackCount(), size_t(0));
    // The window itself outlives the change of project, so its old rows have to be cleared, or
    // they would lead into files no longer open.
    QCOMPARE(X().usages()->Results()->topLevelItemCount(), 0);
    // The next command reads the new project.
    Show(QStringLiteral("modStock.bas"), QStringLiteral("LoadStock"));
    w_->PaneGotFocus(Pane::ProcList);
    w_->RunCommand(Cmd::FindUsages);
    QCOMPARE(X().usages()->Results()->topLevelItemCount(), 1);
    QCOMPARE(X().usages()->Results()->topLevelItem(0)->text(0), QStringLiteral("frmStock  (1)"));
}

void XrefCommandsTest::aGroupsMembersAreReachedByTheirPositions() {
    Open(QStringLiteral("Both.vbg"));
    // In a group each file carries its project's name in front, and both projects here have a
    // Main. The jumps have to stay inside the project they start from.
    Show(QStringLiteral("[Other.vbp] Tool.bas"), QStringLiteral("Main"));
    PutCursor(5, 6);
    w_->RunCommand(Cmd::GotoDefinition);
    QCOMPARE(Chosen(w_->lstFileList()), QStringLiteral("[Other.vbp] Tool.bas"));
    QCOMPARE(Chosen(w_->lstFunctionList()), QStringLiteral("Helper"));
    Show(QStringLiteral("[App.vbp] Main.bas"), QStringLiteral("Main"));
    PutCursor(9, 11);
    w_->RunCommand(Cmd::GotoDefinition);
    QCOMPARE(Chosen(w_->lstFileList()), QStringLiteral("[App.vbp] Util.bas"));
}

// A workbook shown with its standard modules only: a procedure only a sheet's module
// calls is a candidate with a note, and the button reads every component again.
void XrefCommandsTest::aWorkbookIsLookedAtAgainWithEveryComponent() {
    QTemporaryDir dir;
    qm::test::Workbook wb;
    wb.modules = {qm::test::StandardModule(u"Module1", u"Public Sub Helper(x)\r\n"
                                                       u"    Debug.Print x\r\n"
                                                       u"End Sub\r\n"
                                                       u"Private Sub Lonely()\r\n"
                                                       u"End Sub\r\n"),
                  qm::test::Component(u"Sheet1", qm::test::ModuleKind::Document,
                                      u"Private Sub Worksheet_Change(ByVal Target As Range)\r\n"
                                      u"    Helper 1\r\n"
                                      u"End Sub\r\n")};
    const QString book = dir.filePath(QStringLiteral("Book.xls"));
    qm::test::WriteXls(book.toStdString(), wb);
    // The setting may have been left on, and the test is about starting with it off.
    if (w_->CommandAction(Cmd::AllComponents)->isChecked())
        w_->CommandAction(Cmd::AllComponents)->trigger();
    QDir::setCurrent(dir.path());
    w_->AutoFile(FromQString(book));
    QCOMPARE(w_->lstFileList()->Lines(), QStringList{QStringLiteral("Module1")});
    w_->RunCommand(Cmd::UnusedProcedures);
    UnusedWindow *u = X().unused();
    QStringList names;
    for (int i = 0; i < u->List()->topLevelItemCount(); ++i)
        names << u->List()->topLevelItem(i)->text(1);
    // Only the sheet calls Helper, which is not read; Lonely is unused either way.
    QCOMPARE(names, (QStringList{QStringLiteral("Helper"), QStringLiteral("Lonely")}));
    QVERIFY(u->Status()->text().contains(QStringLiteral("標準モジュールだけ")));
    // isHidden() tells the button's own state, while isVisible() would also depend on the windows
    // around it.
    QVERIFY(!u->AllComponentsButton()->isHidden());
    // One click turns the option on, reads the workbook again and works out the list anew. Helper
    // drops out because its caller is now read, which leaves one row; the event procedure
    // Worksheet_Change is not listed although no code calls it.
    u->AllComponentsButton()->click();
    QVERIFY(w_->CommandAction(Cmd::AllComponents)->isChecked());
    QCOMPARE(w_->lstFileList()->count(), 2);
    QVERIFY(!u->Status()->text().contains(QStringLiteral("標準モジュールだけ")));
    QVERIFY(u->AllComponentsButton()->isHidden());
    QCOMPARE(u->List()->topLevelItemCount(), 1);
    QCOMPARE(u->List()->topLevelItem(0)->text(1), QStringLiteral("Lonely"));
    // The sheet's call is seen now.
    Show(QStringLiteral("Module1"), QStringLiteral("Helper"));
    w_->PaneGotFocus(Pane::ProcList);
    w_->RunCommand(Cmd::FindUsages);
    QCOMPARE(X().usages()->Results()->topLevelItemCount(), 1);
    QCOMPARE(X().usages()->Results()->topLevelItem(0)->text(0), QStringLiteral("Sheet1  (1)"));
    w_->CommandAction(Cmd::AllComponents)->trigger(); // as it was, for the other tests
}

// Makes the application object and runs the slots. The moc output is included below because the
// Q_OBJECT class is defined in this source and not in a header.
QTEST_MAIN(XrefCommandsTest)
#include "xref_commands_test.moc"
