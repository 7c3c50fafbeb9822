// The code browsing commands in the main window on the bundled sample project,
// read by the real VB engine: the text pane's file line numbers, the find bar,
// the project search and its jump, go to procedure, the procedure filter, and
// the view toggles kept across windows.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "platform/com/message.h"
#include "viewer/app_state.h"
#include "viewer/code_view/code_view.h"
#include "viewer/code_view/find_bar.h"
#include "viewer/main_window/code_browse.h"
#include "viewer/main_window/desktop_commands.h"
#include "viewer/main_window/fonts_toolbar.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/qt_text.h"
#include "viewer/search/goto_box.h"
#include "viewer/search/list_filter.h"
#include "viewer/search/regex_matcher.h"
#include "viewer/search/search_window.h"

using namespace qm::viewer;

namespace {

const QString kSample = QStringLiteral(QM_SOURCE_DIR "/examples/sample");

class SilentMessages : public qm::com::MessageService {
public:
    int Show(qm::com::TextView, qm::com::TextView, int) override { return qm::com::msg::kOk; }
};

} // namespace

class CodeBrowseTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(config_.isValid());
        qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    }
    void init() {
        w_ = new FrmViewFunction(app_, messages_);
        w_->Load();
        w_->resize(1000, 700);
        w_->show();
        QVERIFY(QTest::qWaitForWindowExposed(w_));
        QDir::setCurrent(kSample);
        w_->AutoFile(FromQString(kSample + QStringLiteral("/Stock.vbp")));
        QCOMPARE(w_->lstFileList()->count(), 3);
    }
    void cleanup() {
        w_->hide();
        delete w_;
        w_ = nullptr;
    }

    void textPaneCountsTheFilesLines();
    void findBarMarksCountsAndSteps();
    void findBarTakesItsOwnRoom();
    void findBarInANarrowPaneShortensItsWords();
    void findMarksOnlyTheLinesInSight();
    void projectSearchListsHitsAndJumpsToOne();
    void regexOverItsBudgetGivesTheLineUp();
    void projectSearchSaysWhichLinesItSkipped();
    void gotoProcedureRanksAndJumps();
    void procedureFilterNarrowsTheList();
    void fontBoxShowsTheFaceInUse();
    void viewTogglesAreKeptAndAllOffIsThePlainPane();

private:
    CodeView *View() const { return static_cast<CodeView *>(w_->txtFunction()); }
    void Pick(QmListBox *list, const QString &text) {
        const int row = list->Lines().indexOf(text);
        QVERIFY2(row >= 0, qPrintable(text));
        list->SetListIndex(row);
    }

    QTemporaryDir config_;
    SilentMessages messages_;
    AppState app_;
    FrmViewFunction *w_ = nullptr;
};

void CodeBrowseTest::textPaneCountsTheFilesLines() {
    Pick(w_->lstFileList(), QStringLiteral("modStock.bas"));
    Pick(w_->lstFunctionList(), QStringLiteral("LoadStock"));
    // LoadStock's two comment lines start at line 7 of modStock.bas.
    QCOMPARE(View()->FirstLine(), 7);
    QVERIFY(View()->LineNumbersShown());
    QVERIFY(View()->GutterWidth() > 0);
    QVERIFY(View()->toPlainText().startsWith(QStringLiteral("' ")));
    Pick(w_->lstFunctionList(), QStringLiteral("(General)"));
    QVERIFY(View()->FirstLine() > 1);
}

void CodeBrowseTest::findBarMarksCountsAndSteps() {
    Pick(w_->lstFileList(), QStringLiteral("modStock.bas"));
    Pick(w_->lstFunctionList(), QStringLiteral("LoadStock"));
    w_->CommandAction(Cmd::FindInText)->trigger();
    FindBar *bar = w_->codeBrowse()->findBar();
    QVERIFY(bar->isVisible());
    bar->Field()->setText(QStringLiteral("STRFILE"));
    // strFile: the parameter, Dir$(strFile), Open strFile.
    QCOMPARE(bar->HitCount(), 3);
    QCOMPARE(bar->CountText(), QStringLiteral("1 / 3"));
    QCOMPARE(View()->extraSelections().size(), 3);
    w_->CommandAction(Cmd::FindNext)->trigger();
    QCOMPARE(bar->CountText(), QStringLiteral("2 / 3"));
    w_->CommandAction(Cmd::FindPrevious)->trigger();
    w_->CommandAction(Cmd::FindPrevious)->trigger();
    QCOMPARE(bar->CountText(), QStringLiteral("3 / 3"));   // round from the first to the last
    bar->findChildren<QCheckBox *>()[0]->setChecked(true); // match case
    QCOMPARE(bar->HitCount(), 0);
    QTest::keyClick(bar->Field(), Qt::Key_Escape);
    QVERIFY(!bar->isVisible());
    QVERIFY(View()->extraSelections().isEmpty());
}

// However narrow the pane, a box's words are whole or shortened with "…" (the whole
// words in its tip), never cut off; widened again they are whole.
void CodeBrowseTest::findBarInANarrowPaneShortensItsWords() {
    CodeView view;
    FindBar bar(&view);
    view.setPlainText(QStringLiteral("x = 1"));
    view.resize(600, 160);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    bar.Open();
    const QList<QCheckBox *> boxes = bar.findChildren<QCheckBox *>();
    QCOMPARE(boxes.size(), 2);
    const QStringList whole = {boxes[0]->text(), boxes[1]->text()};
    QVERIFY(whole.contains(QStringLiteral("大/小文字を区別")));
    for (const int width : {600, 240, 200, 170, 600}) {
        view.resize(width, 160);
        QApplication::processEvents();
        for (int i = 0; i < 2; ++i) {
            QCheckBox *box = boxes[i];
            const QString text = box->text();
            QVERIFY2(text == whole[i] ||
                         (text.endsWith(QChar(0x2026)) && box->toolTip() == whole[i]),
                     qPrintable(QStringLiteral("%1: %2").arg(width).arg(text)));
            // Its words fit the room it was given, and the box lies inside the bar.
            QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(QString::number(width)));
            QVERIFY(bar.rect().contains(box->geometry()));
        }
        if (width >= 600) {
            QCOMPARE(boxes[0]->text(), whole[0]);
            QCOMPARE(boxes[1]->text(), whole[1]);
        }
    }
}

void CodeBrowseTest::findBarTakesItsOwnRoom() {
    // A pane of a few lines over a long text, hits at its top, middle and end.
    CodeView view;
    FindBar bar(&view);
    view.ShowLineNumbers(true);
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines << (i % 40 == 0 ? QStringLiteral("Hit %1").arg(i) : QStringLiteral("x = %1").arg(i));
    view.setPlainText(lines.join(QLatin1Char('\n')));
    view.resize(360, 160);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QRect closedArea = view.viewport()->geometry();
    QCOMPARE(view.cursorForPosition(QPoint(1, 1)).blockNumber(), 0);

    bar.Open();
    bar.Field()->setText(QStringLiteral("Hit"));
    QCOMPARE(bar.HitCount(), 3);
    // The text area starts below the bar, the gutter too, and keeps the rest.
    const QRect open = view.viewport()->geometry();
    QVERIFY(!open.intersects(bar.geometry()));
    QCOMPARE(open.top(), bar.geometry().bottom() + 1);
    QCOMPARE(open.bottom(), closedArea.bottom());
    QVERIFY(!view.findChild<QWidget *>(QStringLiteral("codeGutter"))
                 ->geometry()
                 .intersects(bar.geometry()));
    // The first line, hit 1, is in the visible part.
    QCOMPARE(view.cursorForPosition(QPoint(1, 1)).blockNumber(), 0);
    auto currentHitShown = [&] {
        const QRect r = view.cursorRect();
        return view.viewport()->rect().contains(r);
    };
    QVERIFY(currentHitShown());
    for (Qt::KeyboardModifiers m :
         {Qt::NoModifier, Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier, Qt::ShiftModifier}) {
        QTest::keyClick(bar.Field(), Qt::Key_F3, m);
        QVERIFY2(currentHitShown(), qPrintable(bar.CountText()));
    }
    // A text that needs no scroll bar until the bar takes its room: the bar ends
    // where the text area ends, beside the scroll bar that came.
    {
        QStringList few;
        for (int i = 0; i < 7; ++i)
            few << QStringLiteral("Hit %1").arg(i);
        view.setPlainText(few.join(QLatin1Char('\n')));
        for (int h = 150; h >= 60 && !view.verticalScrollBar()->isVisible(); h -= 2) {
            view.resize(360, h);
            QTRY_COMPARE(view.height(), h);
            QCoreApplication::processEvents();
        }
        QVERIFY(view.verticalScrollBar()->isVisible());
        QCOMPARE(bar.geometry().right(), view.viewport()->geometry().right());
        view.setPlainText(lines.join(QLatin1Char('\n')));
    }
    // A wider and a narrower pane keep the band; a narrow one gets a second row
    // rather than controls laid over each other.
    for (QSize size : {QSize(900, 400), QSize(240, 160), QSize(360, 160)}) {
        view.resize(size);
        QTRY_COMPARE(view.size(), size); // a window's new size comes from the platform
        QCoreApplication::processEvents();
        QVERIFY(!view.viewport()->geometry().intersects(bar.geometry()));
        QCOMPARE(view.viewport()->geometry().top(), bar.geometry().bottom() + 1);
        const QList<QWidget *> parts = bar.findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *a : parts) {
            QVERIFY2(bar.rect().contains(a->geometry()), qPrintable(a->objectName()));
            for (QWidget *b : parts)
                QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                         qPrintable(QStringLiteral("%1 wide").arg(size.width())));
        }
    }
    view.resize(360, 160);
    QTRY_COMPARE(view.size(), QSize(360, 160));
    bar.Close();
    QCOMPARE(view.TopBand(), 0);
    QCOMPARE(view.viewport()->geometry(), closedArea);
}

void CodeBrowseTest::findMarksOnlyTheLinesInSight() {
    // Two hits on each of 20,000 lines: all are counted and stepped through, and
    // the marks laid on the text are those of the lines in sight, as it scrolls.
    CodeView view;
    FindBar bar(&view);
    QStringList lines;
    for (int i = 0; i < 20000; ++i)
        lines << QStringLiteral("    n = n + %1").arg(i);
    view.setPlainText(lines.join(QLatin1Char('\n')));
    view.resize(360, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    bar.Open();
    bar.Field()->setText(QStringLiteral("n"));
    QCOMPARE(bar.HitCount(), 40000);
    QCOMPARE(bar.CountText(), QStringLiteral("1 / 40000"));
    auto marksInSight = [&] {
        const QList<QTextEdit::ExtraSelection> marks = view.extraSelections();
        if (marks.isEmpty()) return false;
        const QRect area = view.viewport()->rect();
        for (const QTextEdit::ExtraSelection &m : marks) {
            const QRect r = view.cursorRect(m.cursor);
            if (r.bottom() < area.top() || r.top() > area.bottom()) return false;
        }
        // Both hits of every whole line in sight are marked.
        return marks.size() >= 2 * (area.height() / view.fontMetrics().height() - 1);
    };
    QVERIFY(marksInSight());
    QVERIFY(view.extraSelections().size() < 200);
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    QVERIFY(marksInSight());
    // The step back from the first hit goes to the last one, marked as the current.
    view.moveCursor(QTextCursor::Start);
    bar.Field()->setText(QString());
    bar.Field()->setText(QStringLiteral("n"));
    QTest::keyClick(bar.Field(), Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(bar.CountText(), QStringLiteral("40000 / 40000"));
    QVERIFY(marksInSight());
    const int at = view.textCursor().position();
    bool current = false;
    for (const QTextEdit::ExtraSelection &m : view.extraSelections())
        current =
            current || (m.cursor.selectionStart() == at &&
                        m.format.background().color() == view.palette().color(QPalette::Highlight));
    QVERIFY(current);
    // Another text keeps none of the old places, scrolled or not.
    view.setPlainText(QStringLiteral("x = 1\n").repeated(5000));
    view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
    for (const QTextEdit::ExtraSelection &m : view.extraSelections())
        QVERIFY(!m.cursor.hasSelection());
    bar.Refresh();
    QCOMPARE(bar.HitCount(), 0);
    bar.Close();
    QVERIFY(view.extraSelections().isEmpty());
}

void CodeBrowseTest::projectSearchListsHitsAndJumpsToOne() {
    w_->CommandAction(Cmd::FindInProject)->trigger();
    ProjectSearchWindow *s = w_->codeBrowse()->searchWindow();
    QVERIFY(s && s->isVisible());
    QSignalSpy done(s, &ProjectSearchWindow::finished);
    s->Field()->setText(QStringLiteral("mlngCount"));
    s->Start();
    QVERIFY(done.wait(10000));
    // Only the class uses the field: one module, its procedures below it.
    QTreeView *tree = s->Results();
    const QAbstractItemModel *results = tree->model();
    QCOMPARE(results->rowCount(), 1);
    const QModelIndex module = results->index(0, 0);
    QVERIFY(module.data().toString().startsWith(QStringLiteral("CItem.cls")));
    const QModelIndex proc = results->index(0, 0, module);
    const QModelIndex line = results->index(0, 0, proc);
    QVERIFY(line.data().toString().contains(QStringLiteral("mlngCount")));
    const int fileLine = line.data().toString().section(QLatin1Char(':'), 0, 0).trimmed().toInt();
    QVERIFY(fileLine > 0);

    emit tree->activated(line);
    QCOMPARE(w_->lstFileList()->Text(w_->lstFileList()->ListIndex()), QStringLiteral("CItem.cls"));
    QVERIFY(w_->lstFunctionList()->ListIndex() >= 0);
    // The pane shows the hit's line, marked.
    const QTextCursor c = View()->textCursor();
    QCOMPARE(View()->FirstLine() + c.blockNumber(), fileLine);
    QCOMPARE(View()->extraSelections().size(), 1);
    QCOMPARE(View()->extraSelections()[0].cursor.selectedText(), QStringLiteral("mlngCount"));

    // A search is cancelled when another project opens; a bad expression says so.
    s->findChildren<QCheckBox *>()[0]->setChecked(true); // regular expression
    s->Field()->setText(QStringLiteral("(unclosed"));
    s->Start();
    QVERIFY(s->Status()->text().contains(QStringLiteral("正規表現")));
    QCOMPARE(results->rowCount(), 0);

    // Closed, the window lets its results go and keeps the words; opened again it
    // searches as before.
    s->findChildren<QCheckBox *>()[0]->setChecked(false);
    s->Field()->setText(QStringLiteral("mlngCount"));
    s->Start();
    QVERIFY(done.wait(10000));
    QCOMPARE(results->rowCount(), 1);
    auto *dock = qobject_cast<QDockWidget *>(s->parentWidget());
    QVERIFY(dock);
    dock->setFloating(true); // moved out of the window: the results stay
    dock->setFloating(false);
    QCOMPARE(results->rowCount(), 1);
    dock->close();
    QCOMPARE(results->rowCount(), 0);
    QVERIFY(s->Status()->text().isEmpty());
    QCOMPARE(s->Field()->text(), QStringLiteral("mlngCount"));
    w_->CommandAction(Cmd::FindInProject)->trigger();
    QVERIFY(s->isVisible());
    s->Start();
    QVERIFY(done.wait(10000));
    QCOMPARE(results->rowCount(), 1);
}

// A pattern that backtracks without end gives a line up within its steps, where the
// same pattern finds its hits on lines it can match; an ordinary pattern never does.
void CodeBrowseTest::regexOverItsBudgetGivesTheLineUp() {
    const RegexMatcher slow(QStringLiteral("(a|aa)+s"), false);
    QVERIFY(slow.IsValid());
    const std::u16string runOfA = std::u16string(5000, u'a') + u"b";
    std::vector<qm::client::LineHit> hits{{1, 1}};
    QVERIFY(!slow.FindAll(runOfA, hits));
    QVERIFY(hits.empty());
    QVERIFY(slow.FindAll(u"x = \"aas\" & \"as\"", hits));
    QCOMPARE(hits.size(), size_t{2});
    QCOMPARE(hits[0].start, size_t{5});
    QCOMPARE(hits[0].length, size_t{3});
    // A smaller budget gives up sooner; a plain pattern stays within any.
    const RegexMatcher tight(QStringLiteral("(a|aa)+s"), false, 1000);
    hits.clear();
    QVERIFY(!tight.FindAll(std::u16string(40, u'a'), hits));
    const RegexMatcher plain(QStringLiteral("a+b"), false, 1000);
    QVERIFY(plain.FindAll(runOfA, hits));
    QCOMPARE(hits.size(), size_t{1});
}

// The window lists a line it skipped in its place and counts it in the status.
void CodeBrowseTest::projectSearchSaysWhichLinesItSkipped() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile bas(dir.filePath(QStringLiteral("Slow.bas")));
    QVERIFY(bas.open(QIODevice::WriteOnly));
    bas.write("Sub Slow()\r\n    s = \"aas\"\r\n    t = \"" + QByteArray(3000, 'a') +
              "\"\r\nEnd Sub\r\n");
    bas.close();
    QFile vbp(dir.filePath(QStringLiteral("Slow.vbp")));
    QVERIFY(vbp.open(QIODevice::WriteOnly));
    vbp.write("Module=Slow; Slow.bas\r\n");
    vbp.close();
    QDir::setCurrent(dir.path());
    w_->AutoFile(FromQString(dir.filePath(QStringLiteral("Slow.vbp"))));
    QCOMPARE(w_->lstFileList()->count(), 1);

    w_->CommandAction(Cmd::FindInProject)->trigger();
    ProjectSearchWindow *s = w_->codeBrowse()->searchWindow();
    QSignalSpy done(s, &ProjectSearchWindow::finished);
    s->findChildren<QCheckBox *>()[0]->setChecked(true); // regular expression
    s->Field()->setText(QStringLiteral("(a|aa)+s"));
    s->Start();
    QVERIFY(done.wait(30000));
    const QAbstractItemModel *results = s->Results()->model();
    QVERIFY(results->index(0, 0).data().toString().endsWith(QStringLiteral("(1)")));
    const QModelIndex proc = results->index(0, 0, results->index(0, 0));
    QCOMPARE(results->rowCount(proc), 2);
    QVERIFY(results->index(0, 0, proc).data().toString().startsWith(QStringLiteral("    2: ")));
    QVERIFY(results->index(1, 0, proc).data().toString().startsWith(QStringLiteral("    3: (")));
    QVERIFY(s->Status()->text().contains(QStringLiteral("1 行は式に時間がかかりすぎる")));
    QDir::setCurrent(kSample);
}

void CodeBrowseTest::gotoProcedureRanksAndJumps() {
    w_->CommandAction(Cmd::GotoProcedure)->trigger();
    GotoBox *box = w_->codeBrowse()->gotoBox();
    QVERIFY(box && box->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(box->Ready(), 10000);
    box->Field()->setText(QStringLiteral("svst"));
    QVERIFY(box->List()->count() >= 1);
    QCOMPARE(box->List()->item(0)->text(), QStringLiteral("modStock.bas · SaveStock (Sub)"));
    QTest::keyClick(box->Field(), Qt::Key_Return);
    QVERIFY(!box->isVisible());
    QCOMPARE(w_->lstFunctionList()->Text(w_->lstFunctionList()->ListIndex()),
             QStringLiteral("SaveStock"));
    QVERIFY(w_->State().paneText.find(u"SaveStock") != qm::com::Text::npos);
}

void CodeBrowseTest::procedureFilterNarrowsTheList() {
    Pick(w_->lstFileList(), QStringLiteral("modStock.bas"));
    w_->CommandAction(Cmd::FilterProcedures)->trigger();
    ListFilter *filter = w_->codeBrowse()->procFilter();
    QVERIFY(filter->isVisible());
    filter->setText(QStringLiteral("STOCK"));
    QCOMPARE(filter->ShownLines(), 2); // LoadStock, SaveStock
    // Another file keeps the filter.
    Pick(w_->lstFileList(), QStringLiteral("frmStock.frm"));
    QVERIFY(filter->ShownLines() < w_->lstFunctionList()->count());
    QTest::keyClick(filter, Qt::Key_Escape);
    QVERIFY(!filter->isVisible());
    QCOMPARE(filter->ShownLines(), w_->lstFunctionList()->count());
}

void CodeBrowseTest::fontBoxShowsTheFaceInUse() {
    Pick(w_->lstFileList(), QStringLiteral("modStock.bas"));
    Pick(w_->lstFunctionList(), QStringLiteral("LoadStock"));
    QAction *mono = w_->CommandAction(Cmd::Monospace);
    if (!mono->isChecked()) mono->trigger();
    QComboBox *names = w_->fonts().cboFontName();
    View()->setFocus();
    QCOMPARE(w_->State().activePane, Pane::Text);
    const QString monoFace = QFontInfo(View()->font()).family();
    const int remembered = w_->State().fontMemory.For(Pane::Text)->name;
    QVERIFY(monoFace != names->itemText(remembered));
    // Monospace on: the box names the face in use; off: the remembered face, in use again.
    QCOMPARE(names->currentText(), monoFace);
    mono->trigger();
    QCOMPARE(names->currentIndex(), remembered);
    QCOMPARE(QFontInfo(View()->font()).family(), names->itemText(remembered));
    mono->trigger();
    QCOMPARE(names->currentText(), monoFace);
    QCOMPARE(w_->State().fontMemory.For(Pane::Text)->name, remembered);

    // A face chosen from the box while monospace is on is used and turns the toggle off.
    int pick = names->count() - 1;
    while (pick > 0 && (names->itemText(pick) == monoFace || pick == remembered))
        --pick;
    View()->setFont([&] {
        QFont f = View()->font();
        f.setPointSizeF(14);
        f.setUnderline(true);
        return f;
    }());
    names->setCurrentIndex(pick);
    w_->fonts().cboFontName_Click();
    QVERIFY(!mono->isChecked());
    QVERIFY(!w_->codeBrowse()->Toggles().monospace);
    QCOMPARE(View()->font().family(), names->itemText(pick));
    QCOMPARE(names->currentIndex(), pick);
    QCOMPARE(w_->State().fontMemory.For(Pane::Text)->name, pick);
    // On and off again gives the chosen face back, with the size and styles kept.
    mono->trigger();
    QCOMPARE(names->currentText(), monoFace);
    mono->trigger();
    QCOMPARE(View()->font().family(), names->itemText(pick));
    QCOMPARE(names->currentIndex(), pick);
    QCOMPARE(View()->font().pointSizeF(), 14.0);
    QVERIFY(View()->font().underline());
    // The other panes keep their own faces; the toggle stays off in a new window.
    QCOMPARE(w_->State().fontMemory.For(Pane::FileList)->name, remembered);
    cleanup();
    init();
    QVERIFY(!w_->CommandAction(Cmd::Monospace)->isChecked());
    w_->CommandAction(Cmd::Monospace)->trigger(); // as the other cases expect
}

void CodeBrowseTest::viewTogglesAreKeptAndAllOffIsThePlainPane() {
    for (Cmd c : {Cmd::LineNumbers, Cmd::Colouring, Cmd::Monospace}) {
        QVERIFY(w_->CommandAction(c)->isChecked());
        w_->CommandAction(c)->trigger();
        QVERIFY(!w_->CommandAction(c)->isChecked());
    }
    QVERIFY(!View()->LineNumbersShown());
    QCOMPARE(View()->GutterWidth(), 0);
    QVERIFY(!View()->Colouring());
    QVERIFY(!View()->font().fixedPitch());
    // A new window starts as this one was left.
    cleanup();
    init();
    for (Cmd c : {Cmd::LineNumbers, Cmd::Colouring, Cmd::Monospace})
        QVERIFY(!w_->CommandAction(c)->isChecked());
    QVERIFY(!View()->LineNumbersShown());
    w_->CommandAction(Cmd::LineNumbers)->trigger();
    QVERIFY(View()->LineNumbersShown());
    cleanup();
    init();
    QVERIFY(View()->LineNumbersShown());
    QVERIFY(!View()->Colouring());
}

QTEST_MAIN(CodeBrowseTest)
#include "code_browse_test.moc"
