// The main window's list box on the offscreen platform: the order a line added
// alone takes is the order a bulk fill sorts into, also when a bulk fill adds to
// lines already there, and every line keeps its datum through the sort.
#include <QtTest>

#include "viewer/main_window/qt_list_box.h"

using namespace qm::viewer;

class ListBoxWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void aLineAddedAloneGoesWhereTheBulkSortPutsIt_data();
    void aLineAddedAloneGoesWhereTheBulkSortPutsIt();
};

void ListBoxWidgetTest::aLineAddedAloneGoesWhereTheBulkSortPutsIt_data() {
    QTest::addColumn<QStringList>("lines");
    auto u = [](const char *s) { return QString::fromUtf8(s); };
    QTest::newRow("case ignored first, then the tie-break")
        << QStringList{"b.bas", "A.bas", "a.bas", "B.bas", "Form1.frm", "basMain.bas"};
    QTest::newRow("equal lines keep the order they came in")
        << QStringList{"x", "x", "X", "x", "X"};
    QTest::newRow("full-width, kana and Japanese")
        << QStringList{u("Ｂ"), u("ａ"), u("Ａ"), u("ｶﾅ"), u("カナ"), u("漢字"), "a", u("かな")};
    QTest::newRow("letters whose case folding is not their lower case") << QStringList{
        u("ß"), "ss", "SS",   u("ẞ"), u("ς"), u("σ"), u("Σ"), u("µ"), u("μ"), u("İ"),
        "i",    "I",  u("ı"), u("Ǆ"), u("ǅ"), u("ǆ"), u("K"), "k",    u("Å"), u("å")};
    QTest::newRow("outside the basic plane")
        << QStringList{u("𐐀"), u("𐐨"), u("😀"), "z", u("\uFFFD"), u("\uE000")};
    QTest::newRow("signs around the letters")
        << QStringList{"_a", "[a", "@a", "a_", "Z", "z", "`", "~", "(General)", ""};
}

void ListBoxWidgetTest::aLineAddedAloneGoesWhereTheBulkSortPutsIt() {
    QFETCH(QStringList, lines);
    const int half = static_cast<int>(lines.size()) / 2;
    // One line at a time, each in its sorted place.
    QmListBox alone;
    for (int i = 0; i < lines.size(); ++i)
        alone.SetItemData(alone.AddLine(lines[i]), i);
    // All at once, and half alone with the rest at once (a merge with lines already there).
    QmListBox bulk, merged;
    bulk.BeginBulk();
    for (int i = 0; i < lines.size(); ++i)
        bulk.SetItemData(bulk.AddLine(lines[i]), i);
    bulk.EndBulk();
    for (int i = 0; i < half; ++i)
        merged.SetItemData(merged.AddLine(lines[i]), i);
    merged.BeginBulk();
    for (int i = half; i < lines.size(); ++i)
        merged.SetItemData(merged.AddLine(lines[i]), i);
    merged.EndBulk();

    QStringList sorted = lines;
    std::stable_sort(sorted.begin(), sorted.end(), QmListBox::Before);
    for (const QmListBox *list : {&alone, &bulk, &merged}) {
        QCOMPARE(list->Lines(), sorted);
        // Each line still carries the position it came in with, equal lines in their order.
        QList<int> seen;
        for (int row = 0; row < list->count(); ++row) {
            const int32_t datum = list->ItemData(row);
            QCOMPARE(lines[datum], list->Text(row));
            if (row > 0 && list->Text(row - 1) == list->Text(row))
                QVERIFY(list->ItemData(row - 1) < datum);
            seen << datum;
        }
        std::sort(seen.begin(), seen.end());
        for (int i = 0; i < seen.size(); ++i)
            QCOMPARE(seen[i], i);
    }
}

QTEST_MAIN(ListBoxWidgetTest)
#include "list_box_widget_test.moc"
