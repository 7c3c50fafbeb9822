/*
 * Shows the modal version box, laid out from a design in twips, with a small book animation
 * running while it is open. The constructor converts the design to pixels, places the box on its
 * screen, sets it topmost and starts the timer. Each tick takes the next frame from a counter
 * shared by the whole process. Closing goes through done, which stops the timer and ends the
 * topmost state, after which ShowModal deletes the box.
 */
#include "viewer/services/version_box.h"

#include "client/program_texts.h"
#include "client/ui_text.h"
#include "viewer/qt_text.h"
#include "viewer/services/service_icons.h"
#include "viewer/services/topmost.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

namespace qm::viewer {
namespace {

// Design geometry in twips.
struct TwipsRect {
    // 1440 twips make an inch, so 15 are one pixel at 96 dpi.
    int left, top, width, height;
};
// Left and top count from the corner of the screen's available area. At 96 dpi the client area
// comes to 337 by 112 pixels.
constexpr TwipsRect kBoxPlace{3900, 1788, 5052, 1680}; // client area
constexpr TwipsRect kIconPlace{168, 180, 384, 384};
constexpr TwipsRect kBookPlace{204, 348, 384, 384};
constexpr TwipsRect kLabelPlace{732, 168, 4020, 984};
constexpr TwipsRect kOKPlace{1980, 1284, 1248, 312};

// The frames the counter walks through; the last one repeats the one before it, so 118
// stays up for two ticks.
constexpr int kFrames[] = {101, 119, 117, 118, 118};

// Uses the widget's own screen, else the primary one, and 96 dpi when there is no screen or it
// reports none, so the result is never a division by zero. 120 dpi gives 12.
double TwipsPerPixel(const QWidget *w, Qt::Orientation o) {
    const QScreen *screen = w && w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    const double dpi = !screen               ? 96.0
                       : o == Qt::Horizontal ? screen->logicalDotsPerInchX()
                                             : screen->logicalDotsPerInchY();
    return 1440.0 / (dpi > 0 ? dpi : 96.0);
}

// Rounds the edges and takes the size from their difference, so edges that coincide in the design
// still coincide in pixels. At 15 twips per pixel kBookPlace runs from 13.6 to 39.2, rounded 14 to
// 39: 25 wide, where rounding the width alone would give 26.
QRect ToPixels(const TwipsRect &r, double tppX, double tppY) {
    const int left = qRound(r.left / tppX), top = qRound(r.top / tppY);
    const int right = qRound((r.left + r.width) / tppX);
    const int bottom = qRound((r.top + r.height) / tppY);
    return QRect(left, top, right - left, bottom - top);
}

QString VersionText(const QString &openedKind) {
    QString text = ToQString(client::ProgramCaption()) + QStringLiteral("\n") +
                   QStringLiteral("Visual Basic / Excel プロシージャ ビューア");
    if (!openedKind.isEmpty())
        text += QStringLiteral("\n") +
                ToQString(client::TrFormat(u"表示中: %1", {FromQString(openedKind)}));
    return text;
}

} // namespace

// Returns the current frame and then steps on, wrapping after the fifth: 101, 119, 117, 118, 118,
// then 101 again.
int BookAnimation::NextIcon() noexcept {
    const int icon = kFrames[counter_];
    counter_ = (counter_ + 1) % int(std::size(kFrames));
    return icon;
}

// One object for the whole process, made on first use, so a box opened later goes on from the
// frame where the previous one stopped.
BookAnimation &ProgramBookAnimation() {
    static BookAnimation animation;
    return animation;
}

FrmVersion::FrmVersion(QWidget *owner, const QString &openedKind) : QDialog(owner) {
    setObjectName(QStringLiteral("frmVersion"));
    setWindowTitle(QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報"));
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) &
                   ~Qt::WindowContextHelpButtonHint);
    setModal(true);

    // Horizontal and vertical scales are kept apart because a screen may report different
    // densities for them.
    const double tx = TwipsPerPixel(this, Qt::Horizontal);
    const double ty = TwipsPerPixel(this, Qt::Vertical);

    imgIcon_ = new QLabel(this);
    imgIcon_->setObjectName(QStringLiteral("imgIcon"));
    imgIcon_->setGeometry(ToPixels(kIconPlace, tx, ty));
    imgIcon_->setPixmap(ServiceIconPixmap(114, imgIcon_->width()));

    imgBook_ = new QLabel(this);
    imgBook_->setObjectName(QStringLiteral("imgBook"));
    imgBook_->setGeometry(ToPixels(kBookPlace, tx, ty));
    imgBook_->setAttribute(Qt::WA_TranslucentBackground);

    lblVersion_ = new QLabel(VersionText(openedKind), this);
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    lblVersion_->setGeometry(ToPixels(kLabelPlace, tx, ty));
    lblVersion_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    lblVersion_->setWordWrap(true);

    cmdOK_ = new QPushButton(QStringLiteral("OK"), this);
    cmdOK_->setObjectName(QStringLiteral("cmdOK"));
    cmdOK_->setGeometry(ToPixels(kOKPlace, tx, ty));
    cmdOK_->setDefault(true);
    connect(cmdOK_, &QPushButton::clicked, this, &FrmVersion::cmdOK_Click);

    tmrAnimation_ = new QTimer(this);
    tmrAnimation_->setObjectName(QStringLiteral("tmrAnimation"));
    tmrAnimation_->setInterval(kAnimationIntervalMs);
    connect(tmrAnimation_, &QTimer::timeout, this, &FrmVersion::tmrAnimation_Timer);

    const QRect place = ToPixels(kBoxPlace, tx, ty);
    setFixedSize(place.size());
    // The design place, kept on the screen the box opens on.
    QPoint at = place.topLeft();
    if (const QScreen *screen = this->screen()) {
        const QRect avail = screen->availableGeometry();
        // Moves the box left if it would stick out: in an area from 0 to 499, a box 337 wide goes
        // to 162 instead of 260.
        at.setX(qBound(avail.left(), avail.left() + at.x(), avail.right() - place.width()));
        at.setY(qBound(avail.top(), avail.top() + at.y(), avail.bottom() - place.height()));
    }
    move(at);

    // Load: the first picture, in front of every window, the animation running.
    SetBook(kBookIconAtLoad);
    // The box is not visible yet, so the flag change does not show it; that is left to exec.
    SetTopMost(this);
    tmrAnimation_->start();
}

FrmVersion::~FrmVersion() = default;

void FrmVersion::ShowModal(QWidget *owner, const QString &openedKind) {
    // The owner may be destroyed while exec runs its event loop and take the box along. The
    // QPointer is then null, and the delete below does nothing instead of freeing it twice.
    QPointer<FrmVersion> box = new FrmVersion(owner, openedKind);
    box->exec();
    delete box;
}

void FrmVersion::SetBook(int iconId) {
    bookIcon_ = iconId;
    imgBook_->setPixmap(ServiceIconPixmap(iconId, imgBook_->width()));
}

void FrmVersion::tmrAnimation_Timer() {
    SetBook(ProgramBookAnimation().NextIcon());
    // Lets the new picture be painted at once. A click on OK can also be handled in here, so code
    // added after this call must not assume the box is still open.
    QCoreApplication::processEvents();
}

void FrmVersion::cmdOK_Click() {
    // A click that arrives while an earlier one is still being handled is dropped.
    if (okBusy_) return;
    okBusy_ = true;
    // Override cursors form a stack, so only the one pushed here is popped; a cursor set by other
    // code stays in place.
    const bool setPointer = QApplication::overrideCursor() == nullptr;
    if (setPointer) QApplication::setOverrideCursor(Qt::WaitCursor);
    accept();
    if (setPointer) QApplication::restoreOverrideCursor();
    okBusy_ = false;
}

// QDialog leads both accept and reject here, so OK and Escape get the same cleanup.
void FrmVersion::done(int result) {
    // Unload: the animation stops and the box leaves the always-on-top band. Leaving it
    // after the box is hidden keeps the flag change from showing it again.
    tmrAnimation_->stop();
    // Hides the box and lets exec return, but does not delete it; ShowModal does that afterwards,
    // so the next call still has a live object.
    QDialog::done(result);
    ResetTopMost(this);
}

} // namespace qm::viewer
