#pragma once
// Keeping a window in front of all others, and the View menu entry that toggles it.

class QAction;
class QWidget;

namespace qm::viewer {

// The window joins (Set) or leaves (Reset) the always-on-top band without moving,
// resizing, or changing whether it is shown.
void SetTopMost(QWidget *form);
void ResetTopMost(QWidget *form);
bool IsTopMost(const QWidget *form);

// Makes `mnuTopMost` ("常に手前に表示(&M)") a check entry, unchecked, whose click
// toggles `form`: checked -> SetTopMost, unchecked -> ResetTopMost.
void ConnectTopMostMenu(QAction *mnuTopMost, QWidget *form);

} // namespace qm::viewer
