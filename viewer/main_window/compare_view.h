#pragma once
// Comparing the open project with a second file: File > 比較... reads both, the file
// and procedure lists then show every module and procedure pair with a mark of its
// status, the text pane the chosen procedure's changes side by side or inline with
// the changed words marked; F7 and Shift+F7 go from change to change, and closing
// the comparison gives back the plain view. The comparison is the client core's.

#include <memory>
#include <optional>

#include "client/compare/comparison.h"
#include "viewer/main_window/window_host.h"

class QPlainTextEdit;
class QSplitter;

namespace qm::viewer {

class CompareView : public WindowFeature {
public:
    explicit CompareView(WindowHost &host);
    ~CompareView() override;

    void Run(const CommandRow &row) override;
    void ProjectChanging() override;

    // While a comparison is shown the list clicks are its own.
    bool Active() const { return comparison_.has_value(); }
    void FileListClick();
    void ProcedureListClick();

    // Reads `otherFile` and compares the open project with it (errors pass out).
    void CompareWith(com::TextView otherFile);
    void Close();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ChooseAndCompare();
    // Drops the comparison and shows the text pane again.
    void Forget();
    void FillFileList();
    void FillProcList(size_t module);
    void ShowPair();
    void GoToChange(int step);
    void PlaceSideBySide();

    WindowHost &host_;
    std::unique_ptr<client::compare::ProjectSnapshot> a_, b_;
    std::optional<client::compare::Comparison> comparison_;
    std::optional<size_t> module_; // the module pair the procedure list shows
    std::optional<size_t> proc_;   // the procedure pair shown
    QSplitter *sides_ = nullptr;   // side by side, laid over the text pane
    QPlainTextEdit *left_ = nullptr, *right_ = nullptr;
};

} // namespace qm::viewer
