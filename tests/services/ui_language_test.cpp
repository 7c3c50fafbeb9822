// The interface's language: which locale gives English, and, with the program's window
// built offscreen in each language, that no menu, tool tip or message is left over.
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

#include "platform/com/error.h"
#include "platform/com/message.h"
#include "viewer/code_page_setting.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/main_window/output_text.h"
#include "viewer/program_texts.h"
#include "viewer/services/icon_tray.h"
#include "viewer/ui_language.h"
#include "viewer/ui_translation.h"

using namespace qm::viewer;

namespace {

class NoMessages : public qm::com::MessageService {
public:
    int Show(qm::com::TextView, qm::com::TextView, int) override { return qm::com::msg::kOk; }
};

bool HasJapanese(const QString &s) {
    static const QRegularExpression japanese(
        QStringLiteral("[\\x{3000}-\\x{30ff}\\x{4e00}-\\x{9fff}\\x{ff61}-\\x{ff9f}]"));
    return s.contains(japanese);
}

// Every caption the user reads in the window: menus (bar and pop-ups), their items, the
// toolbar's tips.
QStringList Captions(FrmViewFunction &w) {
    QStringList all;
    for (QMenu *menu : w.findChildren<QMenu *>()) {
        all << menu->title();
        for (QAction *a : menu->actions())
            if (!a->isSeparator()) all << a->text();
    }
    for (QToolBar *bar : w.findChildren<QToolBar *>())
        for (QAction *a : bar->actions())
            if (!a->isSeparator()) all << a->toolTip();
    all.removeAll(QString());
    return all;
}

// Message lines the program shows, and the standard error descriptions of the engines.
QStringList MessageLines() {
    QStringList lines = {ToQString(kPrintFailMessage), ToQString(kPrinterMissingMessage),
                         QStringLiteral("終了します。よろしいですか?"),
                         QStringLiteral("ファイルに書き込めませんでした。"),
                         QStringLiteral("プロジェクトファイルが指定されていません。")};
    for (int number : {5,  6,  7,  9,  11, 13, 52,  53,  55,  57,  58,  61,  62,   68,
                       70, 71, 75, 76, 91, 94, 380, 424, 429, 438, 440, 449, 1004, 32755})
        lines << ToQString(qm::com::StdDescription(number));
    for (const CodePageItem &item : OfferedCodePages())
        lines << ToQString(item.caption);
    lines << ToQString(UnwritableCharactersQuestion(932)).split(QLatin1Char('\n'));
    return lines;
}

} // namespace

class UiLanguageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { qputenv("XDG_CONFIG_HOME", config_.path().toUtf8()); }

    void localeChoosesTheLanguage_data() {
        QTest::addColumn<QString>("quillmapLang");
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<bool>("english");
        QTest::newRow("nothing set") << QString() << QString() << QString() << false;
        QTest::newRow("C") << QString() << QString() << QStringLiteral("C") << false;
        QTest::newRow("C.UTF-8") << QString() << QString() << QStringLiteral("C.UTF-8") << false;
        QTest::newRow("POSIX") << QString() << QString() << QStringLiteral("POSIX") << false;
        QTest::newRow("Japanese") << QString() << QString() << QStringLiteral("ja_JP.UTF-8")
                                  << false;
        QTest::newRow("English") << QString() << QString() << QStringLiteral("en_US.UTF-8") << true;
        QTest::newRow("Spanish") << QString() << QString() << QStringLiteral("es_ES.UTF-8") << true;
        QTest::newRow("LC_ALL over LANG")
            << QString() << QStringLiteral("ja_JP.UTF-8") << QStringLiteral("en_US.UTF-8") << false;
        QTest::newRow("QUILLMAP_LANG=en over the locale")
            << QStringLiteral("en") << QString() << QStringLiteral("ja_JP.UTF-8") << true;
        QTest::newRow("QUILLMAP_LANG=ja over the locale")
            << QStringLiteral("ja") << QStringLiteral("en_GB.UTF-8") << QString() << false;
    }
    void localeChoosesTheLanguage() {
        QFETCH(QString, quillmapLang);
        QFETCH(QString, lcAll);
        QFETCH(QString, lang);
        QFETCH(bool, english);
        const std::string q = quillmapLang.toStdString(), a = lcAll.toStdString(),
                          l = lang.toStdString();
        auto opt = [](const QString &v, const std::string &s) -> std::optional<std::string_view> {
            if (v.isNull()) return std::nullopt;
            return std::string_view(s);
        };
        QCOMPARE(
            EnglishInterface({opt(quillmapLang, q), opt(lcAll, a), std::nullopt, opt(lang, l)}),
            english);
    }

    // Japanese first: this process then installs the English table for the rest.
    void japaneseInterfaceIsTheSource() {
        qputenv("QUILLMAP_LANG", "ja");
        QVERIFY(!InstallUiLanguage(*qApp, QCoreApplication::applicationDirPath()));
        const QStringList captions = ShownCaptions();
        QVERIFY(captions.contains(QStringLiteral("ﾌｧｲﾙ(&F)")));
        QVERIFY(captions.contains(QStringLiteral("文字コード(&C)")));
        for (const QString &line : MessageLines())
            QCOMPARE(TranslateLines(line), line);
    }

    void englishInterfaceLeavesNothingJapanese() {
        qputenv("QUILLMAP_LANG", "en");
        QVERIFY(InstallUiLanguage(*qApp, QCoreApplication::applicationDirPath()));
        const QStringList captions = ShownCaptions();
        QVERIFY(captions.contains(QStringLiteral("&File")));
        QVERIFY(captions.contains(QStringLiteral("&Encoding")));
        for (const QString &caption : captions)
            QVERIFY2(!HasJapanese(caption), qPrintable(caption));
        for (const QString &line : MessageLines())
            QVERIFY2(!HasJapanese(TranslateLines(line)), qPrintable(line));
        // A message is translated line by line; what has no row (a path) stays as it is.
        QCOMPARE(TranslateLines(QStringLiteral("ファイルに書き込めませんでした。\n\n/x/日本.txt")),
                 QStringLiteral("The file could not be written.\n\n/x/日本.txt"));
        // An error nobody handled, with its number and the engine's description.
        QCOMPARE(TranslateLines(ToQString(RuntimeErrorText(
                     qm::com::Error(53, u"CVBMdl!Analyze", qm::com::StdDescription(53))))),
                 QStringLiteral("Run-time error '53':\n\nFile not found."));
        // The tray's menu too.
        FrmIconTray::OverrideTrayAvailableForTesting(1);
        QWidget owner;
        FrmIconTray *tray = FrmIconTray::Instance(&owner);
        QMenu *menu = tray->mnuPopup();
        QVERIFY(menu);
        TranslateWidgets(menu);
        for (QAction *a : menu->actions())
            if (!a->isSeparator()) QVERIFY2(!HasJapanese(a->text()), qPrintable(a->text()));
        FrmIconTray::OverrideTrayAvailableForTesting(-1);
    }

private:
    QStringList ShownCaptions() {
        AppState app;
        FrmViewFunction w(app, messages_);
        w.Load();
        w.show(); // the English interface translates each window as it is shown
        if (!QTest::qWaitForWindowExposed(&w)) return {};
        return Captions(w);
    }

    QTemporaryDir config_;
    NoMessages messages_;
};

QTEST_MAIN(UiLanguageTest)
#include "ui_language_test.moc"
