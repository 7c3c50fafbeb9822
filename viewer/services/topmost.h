#pragma once
// Keeping a window in front of all others (the View menu's check entry is a row of the
// main window's command table).

class QWidget;

namespace qm::viewer {

// The window joins (Set) or leaves (Reset) the always-on-top band without moving,
// resizing, or changing whether it is shown.
void SetTopMost(QWidget *form);
void ResetTopMost(QWidget *form);
bool IsTopMost(const QWidget *form);

} // namespace qm::viewer
