// The help file format, the shipped help file, and the help window's two entries.
#include "viewer/services/help_file.h"
#include "viewer/services/help_window.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

using namespace qm::viewer;

namespace {

// The path is fixed when the test is built: QM_SOURCE_DIR has to be a string literal, as it is
// joined to the rest at compile time. The tests thus read the help file in the source tree and
// don't depend on the current folder.
const QString kShippedHelp = QStringLiteral(QM_SOURCE_DIR "/viewer/services/Quillmap.hlp");

// Keeps the order of the matches, so a comparison with the result checks the ranking as well as
// which topics were found.
QStringList Titles(const std::vector<const HelpTopic *> &topics) {
    QStringList titles;
    for (const HelpTopic *t : topics)
        titles << t->title;
    return titles;
}

} // namespace

// QtTest runs the private slots in the order they are declared, and a slot whose name ends in
// _data fills the table for its namesake, which then runs once per row. The parsing and rendering
// tests work on texts made here, the shipped tests on kShippedHelp. The window tests reach the
// window through CurrentHelpWindow() and close it before they end.
class HelpTest : public QObject {
    Q_OBJECT
private slots:
    void parsesTopics() {
        // One text holds the accepted forms and the broken ones: a byte order mark, both kinds of
        // line ending, text before the first topic, a number that isn't one, a number used twice,
        // and zero. The byte order mark must not hide the # that follows it.
        const HelpFile file = ParseHelpText(QStringLiteral("\xFEFF# comment before any topic\r\n"
                                                           "stray text\r\n"
                                                           "@topic 1 目次\r\n"
                                                           "first line\r\n"
                                                           "# a comment inside\r\n"
                                                           "@keywords alpha, beta ,\r\n"
                                                           "\r\n"
                                                           "@topic 7 Seven\n"
                                                           "body\n\n\n"
                                                           "@topic x bad\n"
                                                           "lost\n"
                                                           "@topic 7 again\n"
                                                           "@topic 0 zero\n"
                                                           "@topics 9 not a topic tag\n"));
        // Topics 1 and 7 remain. A refused heading makes no topic, and the stray text ahead of
        // topic 1 makes none either.
        QCOMPARE(file.topics.size(), size_t(2));
        QCOMPARE(file.topics[0].number, 1);
        QCOMPARE(file.topics[0].title, QStringLiteral("目次"));
        // The comment, the @keywords line and the blank line before the next heading are no part
        // of the body.
        QCOMPARE(file.topics[0].lines, QStringList{QStringLiteral("first line")});
        // Spaces around a keyword are cut, and the comma at the end adds no empty keyword.
        QCOMPARE(file.topics[0].keywords,
                 (QStringList{QStringLiteral("alpha"), QStringLiteral("beta")}));
        QCOMPARE(file.topics[1].title, QStringLiteral("Seven"));
        // "lost" follows a refused heading, so it must not be added to topic 7, the last good one.
        // The blank lines after "body" are dropped too.
        QCOMPARE(file.topics[1].lines, QStringList{QStringLiteral("body")});
        QCOMPARE(file.problems.size(), 3); // "x", the second 7, and 0
        QVERIFY(file.problems[0].startsWith(QStringLiteral("line 12:")));
        // "@topics" begins with "@topic" but is another word, so no topic 9 may come of it. The
        // count of three above shows that it isn't reported as a problem either.
        QVERIFY(!file.Find(9));
    }

    void rendersBlocksAndLinks() {
        // The values are number, title, keywords and lines. The lines hold a two-line paragraph,
        // the blank line that ends it, a list item and an indented line, so that the change from
        // one kind of block to the next is tested too.
        HelpTopic topic{3,
                        QStringLiteral("A <b> & c"),
                        {},
                        {QStringLiteral("see [[2]] and [[4|four]]"), QStringLiteral("next"),
                         QString(), QStringLiteral("- item"), QStringLiteral("  pre <x>")}};
        const QString html = TopicHtml(topic);
        // The title is plain text, so its <, > and & must come out escaped, or they would be read
        // as markup.
        QVERIFY(html.contains(QStringLiteral("<h2>A &lt;b&gt; &amp; c</h2>")));
        // No file is passed here, so the bare link [[2]] can show just its number, while
        // [[4|four]] brings its own words. Two lines in a row stay one paragraph, parted by <br>.
        QVERIFY(html.contains(QStringLiteral("<p>see <a href=\"topic:2\">2</a> and "
                                             "<a href=\"topic:4\">four</a><br>next</p>")));
        QVERIFY(html.contains(QStringLiteral("<ul>\n<li>item</li>\n</ul>")));
        // With the file at hand a bare link names its topic; a missing topic keeps the number.
        HelpFile file;
        // The file holds topics 2 and 3. The title of topic 2 has markup characters in it, to show
        // that a title put into a link is escaped as well; topic 4 is absent, yet its link keeps
        // the words written for it.
        file.topics = {HelpTopic{2, QStringLiteral("Opening <a> file"), {}, {}}, topic};
        const QString named = TopicHtml(topic, &file);
        QVERIFY(named.contains(QStringLiteral("<a href=\"topic:2\">Opening &lt;a&gt; file</a> and "
                                              "<a href=\"topic:4\">four</a>")));
        // This changes the local topic, not the copy already put into file.topics. Topic 9 is in
        // neither, so its link falls back on the number.
        topic.lines = {QStringLiteral("[[9]]")};
        QVERIFY(TopicHtml(topic, &file).contains(QStringLiteral("<a href=\"topic:9\">9</a>")));
        // Here html is still the first rendering, made before the lines were replaced.
        QVERIFY(html.contains(QStringLiteral("<pre>pre &lt;x&gt;</pre>")));
    }

    void findsTopics_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("titles");
        // An empty query leaves nothing out and keeps the order of the file.
        QTest::newRow("empty gives all") << QString() << QStringList{"Fonts", "Keys", "Print"};
        QTest::newRow("body word") << QStringLiteral("bold") << QStringList{"Fonts"};
        QTest::newRow("keyword") << QStringLiteral("alt") << QStringList{"Keys"};
        QTest::newRow("letter case") << QStringLiteral("PRINT") << QStringList{"Print"};
        // The body has the word in full-width kana, so the query and the text must be brought to
        // one form before they are compared.
        QTest::newRow("half-width kana finds full-width")
            << QStringLiteral("ﾌｫﾝﾄ") << QStringList{"Fonts"};
        QTest::newRow("full-width latin") << QStringLiteral("ＢＯＬＤ") << QStringList{"Fonts"};
        // フォント stands in Fonts and 印刷 in Print. No topic has both, so the list is empty; a search
        // for either word would give two.
        QTest::newRow("all words must match") << QStringLiteral("フォント 印刷") << QStringList{};
        QTest::newRow("two words in one topic")
            << QStringLiteral("印刷 lp") << QStringList{"Print"};
        // "keys" is the title of topic 2, a keyword of topic 3 and body text of topic 1. The
        // expected order 2, 3, 1 therefore differs from the file's order and can come only from
        // ranking.
        QTest::newRow("title, then keywords, then text")
            << QStringLiteral("keys") << QStringList{"Keys", "Print", "Fonts"};
    }
    void findsTopics() {
        QFETCH(QString, query);
        QFETCH(QStringList, titles);
        const HelpFile file =
            ParseHelpText(QStringLiteral("@topic 1 Fonts\nフォントを変える。bold も。keys\n"
                                         "@topic 2 Keys\n@keywords Alt\nキー操作\n"
                                         "@topic 3 Print\n@keywords keys\n印刷は lp で。\n"));
        // Compares order and number as well as the titles, so an extra match fails the row too.
        QCOMPARE(Titles(FindTopics(file, query)), titles);
    }

    void englishHelpHasTheSameTopicsInEnglish() {
        HelpFile japanese, english;
        QString error;
        QVERIFY2(LoadHelpFile(kShippedHelp, japanese, error), qPrintable(error));
        QVERIFY2(LoadHelpFile(QStringLiteral(QM_SOURCE_DIR "/viewer/services/Quillmap.en.hlp"),
                              english, error),
                 qPrintable(error));
        // A number used twice counts as a problem, so an empty list also means that the English
        // numbers are unique. With equal counts and each number found in the Japanese file, both
        // files have the same set of topics.
        QVERIFY2(english.problems.isEmpty(), qPrintable(english.problems.join('\n')));
        QCOMPARE(english.topics.size(), japanese.topics.size());
        // Takes the digits after the opening brackets, which serves both [[2]] and [[2|words]].
        static const QRegularExpression link(QStringLiteral(R"(\[\[(\d+))"));
        // Covers the block from the ideographic space through the kanji, and the full-width and
        // half-width forms. The doubled backslashes leave \x{...} for the regular expression to
        // read.
        static const QRegularExpression japaneseText(
            QStringLiteral("[\\x{3000}-\\x{9fff}\\x{ff00}-\\x{ffef}]"));
        for (const HelpTopic &topic : english.topics) {
            QVERIFY2(japanese.Find(topic.number), qPrintable(topic.title));
            QVERIFY2(!topic.title.contains(japaneseText), qPrintable(topic.title));
            for (const QString &line : topic.lines) {
                QVERIFY2(!line.contains(japaneseText), qPrintable(line));
                // A line may hold several links, so every match is followed, not just the first.
                for (auto it = link.globalMatch(line); it.hasNext();)
                    QVERIFY2(english.Find(it.next().captured(1).toInt()), qPrintable(line));
            }
        }
    }

    void shippedFileIsWhole() {
        HelpFile file;
        QString error;
        QVERIFY2(LoadHelpFile(kShippedHelp, file, error), qPrintable(error));
        QVERIFY2(file.problems.isEmpty(), qPrintable(file.problems.join('\n')));
        // Find gives null for a number that isn't there. QVERIFY leaves the test at that point,
        // before the next line would use the pointer.
        QVERIFY(file.Find(1));
        QCOMPARE(file.Find(1)->title, QStringLiteral("目次"));
        // Every link leads somewhere, and the contents reach every topic.
        static const QRegularExpression link(QStringLiteral(R"(\[\[(\d+))"));
        // Collects the targets that topic 1 links to itself. A topic reached only by way of
        // another topic does not count as listed in the contents.
        QSet<int> fromContents;
        for (const HelpTopic &topic : file.topics)
            for (const QString &line : topic.lines)
                for (auto it = link.globalMatch(line); it.hasNext();) {
                    const int target = it.next().captured(1).toInt();
                    QVERIFY2(
                        file.Find(target),
                        qPrintable(
                            QStringLiteral("topic %1 links to %2").arg(topic.number).arg(target)));
                    if (topic.number == 1) fromContents.insert(target);
                }
        // Needs the set complete, hence a second loop after the first has gone through the links.
        // Topic 1 is left out, as the contents need not link to themselves.
        for (const HelpTopic &topic : file.topics)
            if (topic.number != 1)
                QVERIFY2(fromContents.contains(topic.number), qPrintable(topic.title));
    }

    // What a user looks up finds the topic that answers it (search as the search page does).
    void shippedFileAnswers_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::newRow("open") << QStringLiteral("開く .mak") << QStringLiteral("ファイルを開く");
        QTest::newRow("panes") << QStringLiteral("左下 プロシージャ一覧")
                               << QStringLiteral("画面の構成");
        QTest::newRow("print") << QStringLiteral("印刷 PDF")
                               << QStringLiteral("ファイルへの出力・印刷・クリップボード");
        QTest::newRow("fonts") << QStringLiteral("ﾌｫﾝﾄ 取り消し線")
                               << QStringLiteral("フォントの変更");
        QTest::newRow("splitter keys")
            << QStringLiteral("Alt+→ 縦の区切り") << QStringLiteral("キーボード操作");
        QTest::newRow("/f:") << QStringLiteral("/f:/home") << QStringLiteral("コマンド ライン");
        QTest::newRow("/i:") << QStringLiteral("/i: 通知領域") << QStringLiteral("コマンド ライン");
        QTest::newRow("/debugmode:")
            << QStringLiteral("/DEBUGMODE:") << QStringLiteral("コマンド ライン");
        QTest::newRow("qmdump") << QStringLiteral("qmdump --json")
                                << QStringLiteral("qmdump (画面を使わずに一覧する)");
    }
    void shippedFileAnswers() {
        QFETCH(QString, query);
        QFETCH(QString, title);
        HelpFile file;
        QString error;
        QVERIFY2(LoadHelpFile(kShippedHelp, file, error), qPrintable(error));
        // Asks only that the topic is among the results, whatever its place; the order is tested
        // below. On failure the titles that were found are printed.
        QVERIFY2(Titles(FindTopics(file, query)).contains(title),
                 qPrintable(Titles(FindTopics(file, query)).join(QStringLiteral(", "))));
    }

    // The topic about the word comes first, before the contents and others that mention it.
    void shippedSearchPutsTheTopicFirst_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("title");
        QTest::newRow("fonts") << QStringLiteral("ﾌｫﾝﾄ") << QStringLiteral("フォントの変更");
        QTest::newRow("print") << QStringLiteral("印刷")
                               << QStringLiteral("ファイルへの出力・印刷・クリップボード");
        QTest::newRow("keyboard") << QStringLiteral("ｷｰﾎﾞｰﾄﾞ") << QStringLiteral("キーボード操作");
        // In half-width kana バ is written as two characters, ﾊ and its voicing mark, which have to
        // be joined before the query can match the title.
        QTest::newRow("tray") << QStringLiteral("ﾀｽｸﾊﾞｰ")
                              << QStringLiteral("表示メニュー (常に手前に表示、タスクバーに格納)");
    }
    void shippedSearchPutsTheTopicFirst() {
        QFETCH(QString, query);
        QFETCH(QString, title);
        HelpFile file;
        QString error;
        QVERIFY2(LoadHelpFile(kShippedHelp, file, error), qPrintable(error));
        const QStringList found = Titles(FindTopics(file, query));
        // The emptiness check must come first, since first() may not be called on an empty list.
        QVERIFY2(!found.isEmpty() && found.first() == title,
                 qPrintable(found.join(QStringLiteral(", "))));
    }

    void contentsOpensTopicOne() {
        QWidget main;
        ShowHelpContext(&main, kShippedHelp, 1);
        HelpWindow *help = CurrentHelpWindow();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QVERIFY(!help->SearchShown());
        QCOMPARE(help->CurrentTopic(), 1);
        QVERIFY(help->Browser()->toPlainText().startsWith(QStringLiteral("目次")));

        // A link moves on; the same window serves the next call.
        help->Browser()->anchorClicked(QUrl(QStringLiteral("topic:11")));
        // anchorClicked was emitted by hand above, which takes the path of a real click without
        // needing the link's place on the page.
        QCOMPARE(help->CurrentTopic(), 11);
        QVERIFY(help->Browser()->toPlainText().contains(QStringLiteral("/debugmode:")));
        // Minimized on purpose: the next call has to reuse this window, go back from topic 11 to
        // topic 1 and restore it.
        help->showMinimized();
        ShowHelpContext(&main, kShippedHelp, 1);
        QCOMPARE(CurrentHelpWindow(), help);
        QCOMPARE(help->CurrentTopic(), 1);
        QVERIFY(!help->isMinimized()); // brought back, as the help was asked for
        QVERIFY(help->isVisible());
        help->close();
    }

    void finderOpensSearchPage() {
        QWidget main;
        ShowHelpFinder(&main, kShippedHelp);
        HelpWindow *help = CurrentHelpWindow();
        QVERIFY(help);
        QVERIFY(help->SearchShown());
        // On the search page no topic is current, which is told by 0; the parser accepts no topic
        // with that number.
        QCOMPARE(help->CurrentTopic(), 0);
        // Nothing has been typed yet, so the list holds one entry for each topic.
        QCOMPARE(size_t(help->SearchResults()->count()), help->File().topics.size());

        // The search follows the change of text: the results are read on the next line, with no
        // key pressed and no return to the event loop.
        help->SearchBox()->setText(QStringLiteral("ｺﾏﾝﾄﾞ ﾗｲﾝ"));
        QVERIFY(help->SearchResults()->count() >= 1);
        QListWidgetItem *first = help->SearchResults()->item(0);
        help->SearchResults()->setCurrentItem(first);
        emit help->SearchResults()->itemActivated(first);
        QVERIFY(!help->SearchShown());
        // The item carries its topic's number under Qt::UserRole. It is read after the activation,
        // so opening a topic must leave the entries of the result list in place.
        QCOMPARE(help->CurrentTopic(), first->data(Qt::UserRole).toInt());
        help->close();
    }

    void missingFileSaysSo() {
        QTemporaryDir dir;
        // The temporary folder is new and empty, so the file is sure to be missing. The window
        // must still open and name the full path it tried.
        const QString missing = dir.path() + "/Quillmap.hlp";
        QWidget main;
        ShowHelpContext(&main, missing, 1);
        HelpWindow *help = CurrentHelpWindow();
        QVERIFY(help);
        const QString shown = help->Browser()->toPlainText();
        QVERIFY2(shown.contains(missing), qPrintable(shown));
        // The reason in the user's language, not the system's English one.
        QVERIFY2(shown.contains(QStringLiteral("ファイルがありません")), qPrintable(shown));
        QVERIFY2(!shown.contains(QStringLiteral("No such file")), qPrintable(shown));
        help->close();
    }

    void unknownTopicSaysSo() {
        QWidget main;
        // The shipped file loads here but has no topic 999; the page must give the number asked
        // for instead of staying blank.
        ShowHelpContext(&main, kShippedHelp, 999);
        const QString shown = CurrentHelpWindow()->Browser()->toPlainText();
        QVERIFY2(shown.contains(QStringLiteral("999")), qPrintable(shown));
        CurrentHelpWindow()->close();
    }
};

// Makes the application object that the widgets need, then runs the slots. The .moc file is
// included below because the Q_OBJECT class is declared in this .cpp file and not in a header.
QTEST_MAIN(HelpTest)
#include "help_test.moc"
