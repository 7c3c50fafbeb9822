#pragma once
// Go to procedure (Ctrl+P): a box listing, as the user types, the project's
// procedures whose names match, best first, as "Module · Procedure (kind)";
// Enter jumps to the one chosen. The procedures are listed on a thread the
// first time the box opens for a project.

#include <QDialog>
#include <atomic>
#include <functional>
#include <memory>
#include <shared_mutex>
#include <thread>

#include "client/search/project_search.h"

class QLabel;
class QLineEdit;
class QListWidget;

namespace qm::viewer {

class GotoBox : public QDialog {
    Q_OBJECT
public:
    GotoBox(QWidget *parent, std::shared_mutex &analysing,
            std::function<std::vector<client::SearchModule>()> modules);
    ~GotoBox() override;

    void Open();
    // The project changed: the list is made again at the next opening.
    void Forget();
    bool Ready() const { return ready_; }

    QLineEdit *Field() const { return field_; }
    QListWidget *List() const { return list_; }
    QLabel *Status() const { return status_; }

signals:
    void procedureChosen(int position, int procIndex);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Fill();
    void Choose();
    void Stop();

    std::shared_mutex &analysing_;
    std::function<std::vector<client::SearchModule>()> modules_;
    QLineEdit *field_;
    QListWidget *list_;
    QLabel *status_;
    std::vector<client::ProcedureEntry> entries_;
    std::vector<com::Text> names_;
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    bool ready_ = false, loading_ = false;
    int generation_ = 0;
};

} // namespace qm::viewer
