#include "viewer/main_window/missing_files.h"

#include <QIcon>

#include "platform/system/native_path.h"
#include "viewer/main_window/list_marks.h"
#include "viewer/main_window/qt_list_box.h"
#include "viewer/qt_text.h"

namespace qm::viewer {

MissingFileMarks::MissingFileMarks(QmListBox &list, QObject *parent)
    : QObject(parent), list_(list) {}

MissingFileMarks::~MissingFileMarks() {
    Forget();
}

void MissingFileMarks::Forget() {
    ++generation_;
    pending_ = false;
    if (cancel_) cancel_->store(true);
    // The thread reads the project's codes: it ends before the project can go.
    if (worker_.joinable()) worker_.join();
}

namespace {

// Fewer codes than this are answered at once, on the window's thread: a few stats.
constexpr int32_t kThreadFrom = 256;
// A few codes at a time under the hold, so that a click's analysis waits little.
constexpr int32_t kAtOnce = 64;

// The files of codes first..last and which of them are gone; false: the engine
// could not name one, and the rest are left unasked.
bool Ask(const client::CodeWalk &walk, int32_t first, int32_t last, std::vector<com::Text> &files,
         std::vector<bool> &missing) {
    try {
        for (int32_t i = first; i <= last; ++i)
            files[static_cast<size_t>(i - 1)] = walk.FileOf(i);
    } catch (const std::exception &) {
        return false;
    }
    for (int32_t i = first; i <= last; ++i) {
        const com::Text &f = files[static_cast<size_t>(i - 1)];
        missing[static_cast<size_t>(i - 1)] = !f.empty() && !sys::FileExists(f);
    }
    return true;
}

} // namespace

void MissingFileMarks::Check(const client::CodeWalk &walk, std::shared_mutex &analysing) {
    Forget();
    if (walk.Type() == com::ProjectType::None || walk.Type() == com::ProjectType::Workbook) return;
    int32_t n = 0;
    try {
        n = walk.CodesCount();
    } catch (const com::Error &) {
        return;
    }
    std::vector<com::Text> files(static_cast<size_t>(n));
    std::vector<bool> missing(static_cast<size_t>(n));
    const int generation = generation_;
    if (n < kThreadFrom) {
        Ask(walk, 1, n, files, missing);
        return Apply(generation, files, missing);
    }
    pending_ = true;
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    worker_ = std::thread([this, generation, walk, n, cancel = cancel_, &analysing,
                           files = std::move(files), missing = std::move(missing)]() mutable {
        for (int32_t first = 1; first <= n && !cancel->load(); first += kAtOnce) {
            std::shared_lock hold(analysing);
            if (!Ask(walk, first, std::min(n, first + kAtOnce - 1), files, missing)) break;
        }
        if (cancel->load()) return;
        QMetaObject::invokeMethod(
            this,
            [this, generation, files = std::move(files), missing = std::move(missing)] {
                Apply(generation, files, missing);
            },
            Qt::QueuedConnection);
    });
}

void MissingFileMarks::Apply(int generation, const std::vector<com::Text> &files,
                             const std::vector<bool> &missing) {
    if (generation != generation_) return;
    pending_ = false;
    for (int row = 0; row < list_.count(); ++row) {
        const int32_t i = list_.ItemData(row);
        if (i < 1 || static_cast<size_t>(i) > missing.size() ||
            !missing[static_cast<size_t>(i - 1)])
            continue;
        // A line already greyed (its read failed first) keeps its own reason.
        if (list_.model()->index(row, 0).data(Qt::ForegroundRole).isValid()) continue;
        list_.SetItemMark(row, {}, ToQString(MissingFileNote(files[static_cast<size_t>(i - 1)])),
                          true);
    }
    emit answered();
}

} // namespace qm::viewer
