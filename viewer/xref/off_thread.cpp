/*
 * Runs a callback on a new thread while the calling thread keeps handling events. Quick work is
 * waited for in a short polling loop; longer work gets a modal progress box with an event loop of
 * its own. An atomic flag ends either wait, and the thread is joined before the outcome is passed
 * on.
 */
#include "viewer/xref/off_thread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace qm::viewer {
namespace {

// How long a piece of work may keep the window quiet before its progress shows.
constexpr int kPatienceMs = 300;

} // namespace

bool RunOffThread(QWidget *owner, const QString &label, const OffThreadWork &w) {
    std::atomic<bool> done{false};
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            w.work();
        } catch (...) {
            // An exception leaving the thread's function would end the program, so it is held
            // until the join makes it ready to rethrow.
            failure = std::current_exception();
        }
        done.store(true);
    });
    bool cancelled = false;
    QElapsedTimer clock;
    clock.start();
    // First without the user's input: a quick piece of work then looks like none.
    while (!done.load() && clock.elapsed() < kPatienceMs) {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        if (!done.load()) QThread::msleep(2);
    }
    if (!done.load()) {
        QProgressDialog box(label, w.cancel ? QStringLiteral("キャンセル") : QString(), 0, 0,
                            owner);
        box.setObjectName(QStringLiteral("dlgXrefProgress"));
        box.setWindowTitle(QStringLiteral("Quill Map"));
        box.setWindowModality(Qt::ApplicationModal);
        box.setMinimumDuration(0);
        box.setAutoClose(false);
        box.setAutoReset(false);
        if (!w.cancel) box.setCancelButton(nullptr);
        QEventLoop loop;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (w.count) {
                const auto [at, total] = w.count();
                // Until a total is known, the 0 to 0 range shows a busy bar. A count of 210 out of
                // 200 shows as 200.
                if (total > 0) {
                    box.setMaximum(total);
                    box.setValue(std::min(at, total));
                }
            }
            // Polling the flag also catches work that ended before the loop began.
            if (done.load()) loop.quit();
        });
        // Cancelling only asks: the loop runs on until the work sets its flag.
        QObject::connect(&box, &QProgressDialog::canceled, &loop, [&] {
            cancelled = true;
            if (w.cancel) w.cancel();
        });
        tick.start(30);
        box.show();
        loop.exec();
    }
    worker.join();
    if (failure) std::rethrow_exception(failure);
    return !cancelled;
}

} // namespace qm::viewer
