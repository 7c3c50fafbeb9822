#pragma once
// The file list's lines of modules whose files are gone, greyed with the reason as
// the answers come from a thread of their own: the list is filled without waiting
// for a stat of every module's file.

#include <QObject>
#include <atomic>
#include <memory>
#include <shared_mutex>
#include <thread>
#include <vector>

#include "client/code_records.h"

namespace qm::viewer {

class QmListBox;

class MissingFileMarks : public QObject {
    Q_OBJECT
public:
    MissingFileMarks(QmListBox &list, QObject *parent);
    ~MissingFileMarks() override;

    // Asks for the files of the walk's codes, the lines' data, on its thread (which
    // reads the codes under `analysing` held shared). Answers of an earlier call are dropped.
    void Check(const client::CodeWalk &walk, std::shared_mutex &analysing);
    // The list was emptied, or the project goes: the thread is stopped, answers still
    // on their way are dropped.
    void Forget();
    bool Pending() const { return pending_; }

signals:
    void answered();

private:
    void Apply(int generation, const std::vector<com::Text> &files,
               const std::vector<bool> &missing);

    QmListBox &list_;
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    int generation_ = 0;
    bool pending_ = false;
};

} // namespace qm::viewer
