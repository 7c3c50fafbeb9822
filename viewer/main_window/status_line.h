#pragma once
// The status bar (表示 > ｽﾃｰﾀｽ ﾊﾞｰ, on by default): the chosen module's file, the
// shown procedure's kind and lines, the code page in use and the project's counts
// of modules, procedures and modules that could not be read. The procedures are
// counted on a thread of their own, so a large project opens as fast as before.

#include <QString>
#include <atomic>
#include <memory>
#include <thread>

#include "viewer/main_window/window_host.h"

class QLabel;
class QStatusBar;

namespace qm::viewer {

class StatusLine : public WindowFeature {
public:
    explicit StatusLine(WindowHost &host);
    ~StatusLine() override;

    void Run(const CommandRow &row) override;
    void ProjectChanging() override;
    void ProjectOpened(const com::Text &fullPath) override;
    void ChoiceChanged() override;

    QStatusBar *Bar() const { return bar_; }
    // The parts as shown: the module's file, the procedure, the code page, the counts.
    QLabel *FilePart() const { return file_; }
    QLabel *ProcedurePart() const { return procedure_; }
    QLabel *CodePagePart() const { return codePage_; }
    QLabel *CountsPart() const { return counts_; }
    // Whether the procedures are still being counted.
    bool Counting() const { return worker_.joinable() && !counted_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ElideFile();
    void Stop();
    void ShowCounts(int32_t modules, int64_t procedures, int32_t unread, bool done);

    WindowHost &host_;
    QStatusBar *bar_;
    QLabel *file_, *procedure_, *codePage_, *counts_;
    QString fullFile_; // the file part's whole words, elided to its width
    std::thread worker_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    bool counted_ = true;
    int generation_ = 0;
};

} // namespace qm::viewer
