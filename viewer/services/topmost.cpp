#include "viewer/services/topmost.h"

#include <QWidget>

namespace qm::viewer {
namespace {

// Changing a top-level window's flags re-creates its native window and hides it;
// put back what the user sees: shown or not, the place and the state.
void SetStaysOnTop(QWidget *form, bool on) {
    if (!form || IsTopMost(form) == on) return;
    const bool wasVisible = form->isVisible();
    const QPoint place = form->pos();
    const QSize size = form->size();
    const Qt::WindowStates state = form->windowState();
    const bool noActivate = form->testAttribute(Qt::WA_ShowWithoutActivating);

    form->setWindowFlag(Qt::WindowStaysOnTopHint, on);

    form->setWindowState(state);
    if (!(state & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        form->move(place);
        form->resize(size);
    }
    if (wasVisible) {
        form->setAttribute(Qt::WA_ShowWithoutActivating, true);
        form->show();
        form->setAttribute(Qt::WA_ShowWithoutActivating, noActivate);
    }
}

} // namespace

bool IsTopMost(const QWidget *form) {
    return form && form->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void SetTopMost(QWidget *form) {
    SetStaysOnTop(form, true);
}
void ResetTopMost(QWidget *form) {
    SetStaysOnTop(form, false);
}

} // namespace qm::viewer
