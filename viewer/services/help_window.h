#pragma once
// The program's help: "Quillmap.hlp" (our own text format, see help_file.h) shown in a
// small help window of ours, at a numbered topic or at the topic search page.

#include "viewer/services/help_file.h"

#include "platform/com/text.h"

#include <QString>
#include <QWidget>

#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTextBrowser;
class QUrl;

namespace qm::viewer {

// The help file the start-up chose (`chosen`, AppState's); when empty (a window made
// without the start-up), the program's folder + "/Quillmap.hlp".
QString AppHelpFile(com::TextView chosen);

// Help "目次(&C)": the help window at topic `context` (1 is the contents).
void ShowHelpContext(QWidget *form, const QString &helpFile, int context);
// Help "ﾄﾋﾟｯｸの検索(&F)": the help window at its search page.
void ShowHelpFinder(QWidget *form, const QString &helpFile);

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *owner);

    // Reads the file again (it is small); a file that cannot be read shows why.
    void Open(const QString &helpFile);
    void ShowTopic(int number);
    void ShowSearch();

    int CurrentTopic() const { return currentTopic_; } // 0 on the search page
    bool SearchShown() const;
    const HelpFile &File() const { return file_; }
    QTextBrowser *Browser() const { return browser_; }
    QLineEdit *SearchBox() const { return searchBox_; }
    QListWidget *SearchResults() const { return results_; }

private:
    void FillResults();
    void OpenLink(const QUrl &url);
    void OpenSelectedResult();
    void Back();

    QString path_;
    HelpFile file_;
    QString loadError_;
    int currentTopic_ = 0;
    std::vector<int> history_;
    QStackedWidget *pages_ = nullptr;
    QTextBrowser *browser_ = nullptr;
    QLineEdit *searchBox_ = nullptr;
    QListWidget *results_ = nullptr;
    QPushButton *cmdContents_ = nullptr;
    QPushButton *cmdSearch_ = nullptr;
    QPushButton *cmdBack_ = nullptr;
};

// The one help window, if open.
HelpWindow *CurrentHelpWindow();

} // namespace qm::viewer
