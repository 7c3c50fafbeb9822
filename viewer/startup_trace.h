#pragma once
// A start-up timing hook for the start-up benchmark. With QUILLMAP_STARTUP_TRACE=FILE
// the viewer appends to FILE, at the first paint of its main window and at the first
// paint of the file list with lines in it, a line "NAME MS BOOT_NS": the milliseconds
// since the process began (from the kernel's start time, so the loader is counted) and
// the CLOCK_BOOTTIME instant in nanoseconds; after the second line it quits. Unset,
// nothing is installed.

#include <QApplication>

namespace qm::viewer {

void InstallStartupTrace(QApplication &app);

} // namespace qm::viewer
