#pragma once
// The search over the whole project (Ctrl+Shift+F): text or regular expression,
// match case, whole word, code / comments / both. The search runs on its own
// threads; hits stream into a list grouped by module and procedure, progress
// shows and the search can be cancelled, so the window never freezes.

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <thread>

#include "client/search/project_search.h"
#include "viewer/services/session_store.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QModelIndex;
class QTreeView;

namespace qm::viewer {

class ProjectSearchWindow : public QDialog {
    Q_OBJECT
public:
    // `modules` answers the open project's codes when a search starts.
    ProjectSearchWindow(QWidget *parent, std::shared_mutex &analysing,
                        std::function<std::vector<client::SearchModule>()> modules);
    ~ProjectSearchWindow() override;

    void Open(const QString &text);
    void Start();
    // Stops a running search and waits for its threads.
    void Cancel();
    bool Running() const { return worker_.joinable() && !finished_; }
    // Esc: docked, the dock goes away with the search stopped.
    void reject() override;

    // The options the user set: regular expression, match case, whole word, scope.
    SearchMemo Options() const;
    void SetOptions(const SearchMemo &m);

    QLineEdit *Field() const { return field_; }
    QTreeView *Results() const { return results_; }
    QLabel *Status() const { return status_; }

signals:
    // A hit was chosen: the code's position, the record's, the file line and the columns.
    void hitChosen(int position, int procIndex, int line, int column, int length);
    void finished();

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void AddModule(client::ModuleHits &&m);
    void Done(const client::SearchRun &run);
    void Choose(const QModelIndex &index);
    void Join();
    // Closed: the search stops and its results go, their memory back to the system.
    void Release();

    std::shared_mutex &analysing_;
    std::function<std::vector<client::SearchModule>()> modules_;
    QLineEdit *field_;
    QCheckBox *regex_, *matchCase_, *wholeWord_;
    QComboBox *scope_;
    QPushButton *search_, *stop_;
    QProgressBar *progress_;
    QLabel *status_;
    QTreeView *results_;
    class HitModel *hits_;

    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    bool finished_ = true;
    int generation_ = 0;
    size_t shownLines_ = 0;
};

} // namespace qm::viewer
