// Memory that runs out in an event handler: the user sees error 7's message and
// the program goes on handling events.
#include <QEvent>
#include <QObject>
#include <QTest>
#include <new>
#include <vector>

#include "platform/com/message.h"
#include "viewer/qm_application.h"

namespace {

class Captured : public qm::com::MessageService {
public:
    int Show(qm::com::TextView text, qm::com::TextView caption, int style) override {
        texts.emplace_back(text);
        captions.emplace_back(caption);
        styles.push_back(style);
        return qm::com::msg::kOk;
    }
    std::vector<qm::com::Text> texts, captions;
    std::vector<int> styles;
};

// Fails with bad_alloc on the events it is told to, handles the others.
class Handler : public QObject {
public:
    bool failNext = false;
    int handled = 0;
    bool event(QEvent *e) override {
        if (e->type() != QEvent::User) return QObject::event(e);
        if (failNext) {
            failNext = false;
            throw std::bad_alloc();
        }
        ++handled;
        return true;
    }
};

// The service the application is given; none is installed process-wide.
Captured g_messages;

class AppTest : public QObject {
    Q_OBJECT
private slots:
    void allocationFailureInAHandlerShowsErrorSevenAndGoesOn() {
        Captured &messages = g_messages;
        Handler h;
        for (bool fail : {true, false, true, false}) {
            h.failNext = fail;
            QCoreApplication::postEvent(&h, new QEvent(QEvent::User));
            QCoreApplication::processEvents();
        }
        QCOMPARE(h.handled, 2);
        QCOMPARE(messages.texts.size(), size_t{2});
        QCOMPARE(messages.texts[0], qm::com::Text(u"メモリが不足しています。"));
        QCOMPARE(messages.captions[0], qm::com::Text(u"Quill Map"));
        QCOMPARE(messages.styles[0], qm::com::msg::kCritical);
    }
};

} // namespace

int main(int argc, char **argv) {
    qm::viewer::QmApplication app(argc, argv, g_messages);
    AppTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "app_test.moc"
