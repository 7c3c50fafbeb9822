#pragma once
// The viewer's application object. Memory that runs out inside an event handler
// (a huge text put into a pane, say) shows error 7's message and ends that piece
// of work; the program goes on instead of ending in an abort.

#include <QApplication>

namespace qm::viewer {

class QmApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override;
};

} // namespace qm::viewer
