#pragma once
// Work that may take a while, run on a thread of its own while the window keeps
// painting: for a moment the user's input waits, then a progress box shows (with
// its cancel, where the work can stop), so a small project never sees it.

#include <QString>
#include <functional>
#include <utility>

class QWidget;

namespace qm::viewer {

struct OffThreadWork {
    std::function<void()> work;                 // runs on the other thread
    std::function<std::pair<int, int>()> count; // done and total so far, for the bar
    std::function<void()> cancel;               // asks the work to stop; none: no cancel
};

// False when the user cancelled (the work has ended either way). An exception the
// work throws is thrown again here.
bool RunOffThread(QWidget *owner, const QString &label, const OffThreadWork &w);

} // namespace qm::viewer
