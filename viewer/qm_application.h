#pragma once
// The viewer's application object. Memory that runs out inside an event handler
// (a huge text put into a pane, say) shows error 7's message and ends that piece
// of work; the program goes on instead of ending in an abort.

#include <QApplication>

#include "platform/com/message.h"

namespace qm::viewer {

class QmApplication : public QApplication {
public:
    // The message goes to `messages`, which outlives the application.
    QmApplication(int &argc, char **argv, com::MessageService &messages)
        : QApplication(argc, argv), messages_(messages) {}
    bool notify(QObject *receiver, QEvent *event) override;

private:
    com::MessageService &messages_;
};

} // namespace qm::viewer
