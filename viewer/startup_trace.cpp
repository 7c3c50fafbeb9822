/*
 * Times the start-up through an event filter on the application, which sees paint events before
 * the widgets do. The first paint inside a main window writes one line; the first paint of the
 * filled file list writes the second, removes the filter and ends the program. The process start
 * and the current time are on the same boot clock, so their difference is the elapsed time.
 */
#include "viewer/startup_trace.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QMainWindow>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>

namespace qm::viewer {
namespace {

long long BootNs() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// The process's start in CLOCK_BOOTTIME nanoseconds: field 22 of /proc/self/stat, in
// clock ticks since boot. The name (field 2) may hold blanks, so fields count from its ')'.
long long ProcessStartNs() {
    // The last ')' is taken because the name may contain one itself. Reading resumes at field 3,
    // the loop drops fields 3 to 21, and the next read is field 22. With 100 ticks a second, 12345
    // ticks become 123450000000 ns; multiplying first keeps the fraction of a second.
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long ticks = 0;
    if (!(fields >> ticks)) return -1;
    return static_cast<long long>(ticks * 1000000000ULL /
                                  static_cast<unsigned long long>(sysconf(_SC_CLK_TCK)));
}

class StartupTrace : public QObject {
public:
    StartupTrace(QObject *parent, std::string path)
        : QObject(parent), path_(std::move(path)), startNs_(ProcessStartNs()) {}

    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!windowShown_ && qobject_cast<QMainWindow *>(widget->window())) {
            windowShown_ = true;
            Write("window_shown");
        }
        // An item view paints on its viewport, so the watched widget is the viewport and the list
        // is its parent.
        auto *list = qobject_cast<QAbstractItemView *>(widget->parentWidget());
        if (windowShown_ && list && list->viewport() == widget &&
            list->objectName() == QLatin1String("lstFileList") && list->model() &&
            list->model()->rowCount() > 0) {
            Write("lists_filled");
            qApp->removeEventFilter(this);
            // exit, not quit: quit closes the window, which asks its user first. The
            // paint may come before the application's loop runs, so ask until it ends.
            auto *ask = new QTimer(this);
            connect(ask, &QTimer::timeout, qApp, [] { QCoreApplication::exit(0); });
            ask->start(0);
        }
        return false;
    }

private:
    void Write(const char *name) {
        // The time is taken before the file is opened, so that cost is not in the figure. An
        // unknown process start is written as -1.
        const long long now = BootNs();
        if (std::FILE *f = std::fopen(path_.c_str(), "a")) {
            std::fprintf(f, "%s %.3f %lld\n", name, startNs_ < 0 ? -1.0 : (now - startNs_) / 1e6,
                         now);
            std::fclose(f);
        }
    }

    std::string path_;
    long long startNs_;
    bool windowShown_ = false;
};

} // namespace

void InstallStartupTrace(QApplication &app) {
    const char *path = std::getenv("QUILLMAP_STARTUP_TRACE");
    if (!path || !*path) return;
    app.installEventFilter(new StartupTrace(&app, path));
}

} // namespace qm::viewer
