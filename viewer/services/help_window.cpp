/*
 * Shows the help file in one reused window with two pages, a topic browser and a topic search. The
 * entry functions find or create the window, read the file again, choose the page and then bring
 * the window to the front. Links, search results, the contents button and Back all end in
 * ShowTopic(), which draws the page or an error in its place. The current topic number, 0 on the
 * search page, decides what goes into the history that Back walks through.
 */
#include "viewer/services/help_window.h"

#include "client/program_texts.h"

#include "viewer/qt_text.h"
#include "viewer/ui_translation.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace qm::viewer {
namespace {

// The window belongs to its owner and may be destroyed with it. QPointer then turns null by
// itself, so the next request makes a new window instead of using a dead one.
QPointer<HelpWindow> &TheHelpWindow() {
    static QPointer<HelpWindow> window;
    return window;
}

HelpWindow *HelpWindowFor(QWidget *form, const QString &helpFile) {
    QPointer<HelpWindow> &window = TheHelpWindow();
    // Only the form that makes the window becomes its owner; later forms get the same window,
    // still under the first one. Closing merely hides it, so its history is there when it comes
    // back.
    if (!window) window = new HelpWindow(form ? form->window() : nullptr);
    window->Open(helpFile);
    return window;
}

void Present(QWidget *window) {
    // Asked again, the help comes back to the screen even when it was minimised.
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

// Both texts are escaped because they can hold a file path, where a character such as & would
// otherwise be read as HTML.
QString ErrorPage(const QString &title, const QString &text) {
    return QStringLiteral("<h2>%1</h2><p>%2</p>").arg(title.toHtmlEscaped(), text.toHtmlEscaped());
}

// Must match the order in which the constructor adds the pages: the browser is 0, the search page
// 1.
constexpr int kSearchPage = 1;

} // namespace

QString AppHelpFile(com::TextView chosen) {
    if (!chosen.empty()) return ToQString(chosen);
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Quillmap.hlp"));
}

void ShowHelpContext(QWidget *form, const QString &helpFile, int context) {
    HelpWindow *window = HelpWindowFor(form, helpFile);
    window->ShowTopic(context);
    Present(window);
}

void ShowHelpFinder(QWidget *form, const QString &helpFile) {
    HelpWindow *window = HelpWindowFor(form, helpFile);
    window->ShowSearch();
    Present(window);
}

HelpWindow *CurrentHelpWindow() {
    return TheHelpWindow();
}

HelpWindow::HelpWindow(QWidget *owner) : QWidget(owner, Qt::Window) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(ToQString(client::kProgramName) + QStringLiteral(" ヘルプ"));
    // Not the main window's pane font: help reads best in the desktop's own.
    setFont(QApplication::font());
    // A plain QWidget, unlike a QDialog, does not close on Esc by itself.
    auto *close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    resize(560, 460);

    cmdContents_ = new QPushButton(QStringLiteral("目次(&C)"), this);
    cmdSearch_ = new QPushButton(QStringLiteral("検索(&S)"), this);
    cmdBack_ = new QPushButton(QStringLiteral("戻る(&B)"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdContents_);
    buttons->addWidget(cmdSearch_);
    buttons->addWidget(cmdBack_);
    buttons->addStretch();

    browser_ = new QTextBrowser(this);
    browser_->setObjectName(QStringLiteral("txtTopic"));
    // Links have the form "topic:N", which the browser cannot load as a document. With its own
    // navigation off, it only reports the click, and OpenLink() takes it from there.
    browser_->setOpenLinks(false);

    auto *searchPage = new QWidget(this);
    auto *wordLabel = new QLabel(QStringLiteral("探す語句を入力してください(&W):"), searchPage);
    searchBox_ = new QLineEdit(searchPage);
    searchBox_->setObjectName(QStringLiteral("txtSearch"));
    searchBox_->setClearButtonEnabled(true);
    wordLabel->setBuddy(searchBox_);
    auto *resultLabel =
        new QLabel(QStringLiteral("トピックを選んで [表示] を押してください(&T):"), searchPage);
    results_ = new QListWidget(searchPage);
    results_->setObjectName(QStringLiteral("lstTopics"));
    resultLabel->setBuddy(results_);
    auto *cmdDisplay = new QPushButton(QStringLiteral("表示(&D)"), searchPage);
    auto *searchLayout = new QVBoxLayout(searchPage);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(wordLabel);
    searchLayout->addWidget(searchBox_);
    searchLayout->addWidget(resultLabel);
    searchLayout->addWidget(results_, 1);
    auto *displayRow = new QHBoxLayout;
    displayRow->addStretch();
    displayRow->addWidget(cmdDisplay);
    searchLayout->addLayout(displayRow);

    pages_ = new QStackedWidget(this);
    pages_->addWidget(browser_);
    pages_->addWidget(searchPage);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(pages_, 1);

    connect(cmdContents_, &QPushButton::clicked, this, [this] { ShowTopic(1); });
    connect(cmdSearch_, &QPushButton::clicked, this, &HelpWindow::ShowSearch);
    connect(cmdBack_, &QPushButton::clicked, this, &HelpWindow::Back);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::OpenLink);
    connect(searchBox_, &QLineEdit::textChanged, this, &HelpWindow::FillResults);
    connect(searchBox_, &QLineEdit::returnPressed, this, &HelpWindow::OpenSelectedResult);
    connect(results_, &QListWidget::itemActivated, this, &HelpWindow::OpenSelectedResult);
    connect(cmdDisplay, &QPushButton::clicked, this, &HelpWindow::OpenSelectedResult);
}

void HelpWindow::Open(const QString &helpFile) {
    path_ = helpFile;
    file_ = HelpFile{};
    // After a failed read the topics are emptied again, so nothing half read can be found. The
    // result list is refilled in either case, as it still shows the previous file's topics; the
    // browser page changes only at the next ShowTopic().
    if (!LoadHelpFile(helpFile, file_, loadError_)) file_ = HelpFile{};
    FillResults();
}

void HelpWindow::ShowTopic(int number) {
    pages_->setCurrentWidget(browser_);
    // Going from topic 1 to 3 records 1; asking for 3 again records nothing, so Back never leads
    // to the page already shown. Coming from the search page, where the number is 0, adds nothing
    // either.
    if (currentTopic_ > 0 && currentTopic_ != number) history_.push_back(currentTopic_);
    currentTopic_ = number;
    // A read error comes before the lookup; otherwise an unreadable file would be reported as a
    // missing topic.
    if (!loadError_.isEmpty()) {
        browser_->setHtml(
            ErrorPage(TrText(u"ヘルプを表示できません"),
                      TrText(u"ヘルプ ファイル \"%1\" を開けません。%2",
                             {QDir::toNativeSeparators(path_), TrText(FromQString(loadError_))})));
    } else if (const HelpTopic *topic = file_.Find(number)) {
        browser_->setHtml(TopicHtml(*topic, &file_));
    } else {
        browser_->setHtml(
            ErrorPage(TrText(u"トピックが見つかりません"),
                      TrText(u"ヘルプ ファイル \"%1\" にトピック %2 はありません。",
                             {QDir::toNativeSeparators(path_), QString::number(number)})));
    }
    cmdBack_->setEnabled(!history_.empty());
}

void HelpWindow::ShowSearch() {
    if (currentTopic_ > 0) history_.push_back(currentTopic_);
    // The search page is never recorded itself. Opened from topic 3, it leaves 3 on the history,
    // and Back returns there.
    currentTopic_ = 0;
    pages_->setCurrentIndex(kSearchPage);
    FillResults();
    searchBox_->setFocus();
    searchBox_->selectAll();
    cmdBack_->setEnabled(!history_.empty());
}

bool HelpWindow::SearchShown() const {
    return pages_->currentIndex() == kSearchPage;
}

void HelpWindow::FillResults() {
    results_->clear();
    if (!loadError_.isEmpty()) {
        // This row carries no topic number, so OpenSelectedResult() fails to convert it and opens
        // nothing.
        results_->addItem(
            TrText(u"(ヘルプ ファイルを開けません。%1)", {TrText(FromQString(loadError_))}));
        return;
    }
    for (const HelpTopic *topic : FindTopics(file_, searchBox_->text())) {
        auto *item = new QListWidgetItem(topic->title, results_);
        item->setData(Qt::UserRole, topic->number);
    }
    // With the first row selected, Return in the search box opens the first result straight away.
    if (results_->count() > 0) results_->setCurrentRow(0);
}

void HelpWindow::OpenLink(const QUrl &url) {
    if (url.scheme() != QStringLiteral("topic")) return;
    bool ok = false;
    // For "topic:12" the scheme is "topic" and the path "12". A path that is not a number is
    // ignored, as is any other scheme.
    const int number = url.path().toInt(&ok);
    if (ok) ShowTopic(number);
}

void HelpWindow::OpenSelectedResult() {
    const QListWidgetItem *item = results_->currentItem();
    // With no matches the list is empty and has no current item.
    if (!item) return;
    bool ok = false;
    const int number = item->data(Qt::UserRole).toInt(&ok);
    if (ok) ShowTopic(number);
}

void HelpWindow::Back() {
    if (history_.empty()) return;
    const int number = history_.back();
    history_.pop_back();
    // With history 1, 3 and topic 5 on show, 3 is taken off and the current number set to 0.
    // ShowTopic(3) then records nothing and leaves 1; had 5 stayed current, it would be pushed and
    // Back would swing between 3 and 5.
    currentTopic_ = 0; // not pushed again
    ShowTopic(number);
}

} // namespace qm::viewer
