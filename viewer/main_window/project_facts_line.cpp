/*
 * Shows a one-line summary of an opened workbook's facts in a label laid over the top edge of the
 * file list. Opening a project fetches the words once into whole_; Place then makes room above the
 * list's lines and cuts the words to the width, again at each resize of the list seen through the
 * event filter. Hide undoes this, the reserved room included.
 */
#include "viewer/main_window/project_facts_line.h"

#include <QEvent>
#include <QLabel>

#include "client/project.h"
#include "viewer/main_window/qt_list_box.h"
#include "viewer/qt_text.h"

namespace qm::viewer {

ProjectFactsLine::ProjectFactsLine(WindowHost &host)
    : host_(host), line_(new QLabel(&host.FileList())) {
    line_->setObjectName(QStringLiteral("lblProjectFacts"));
    line_->setTextFormat(Qt::PlainText);
    line_->setContentsMargins(4, 1, 4, 1);
    // A quiet band in the list's own colours: it belongs to the list, not to its lines.
    line_->setAutoFillBackground(true);
    line_->setBackgroundRole(QPalette::AlternateBase);
    line_->setForegroundRole(QPalette::PlaceholderText);
    QFont small = line_->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    line_->setFont(small);
    line_->hide();
    host.FileList().installEventFilter(this);
}

void ProjectFactsLine::ProjectChanging() {
    Hide();
}

void ProjectFactsLine::ProjectOpened(const com::Text &fullPath) {
    const client::CProject *project = host_.State().opened;
    if (fullPath.empty() || !project || project->Type() != com::ProjectType::Workbook) {
        Hide();
        return;
    }
    whole_ = ToQString(client::ProjectFactsSummary(project->Facts()));
    if (whole_.isEmpty()) {
        Hide();
        return;
    }
    QStringList lines;
    for (const com::Text &l : client::ProjectFactLines(project->Facts()))
        lines << ToQString(l);
    line_->setToolTip(lines.join(QLatin1Char('\n')));
    line_->show();
    Place();
}

void ProjectFactsLine::Hide() {
    whole_.clear();
    line_->hide();
    host_.FileList().SetTopRoom(0);
}

void ProjectFactsLine::Place() {
    QmListBox &list = host_.FileList();
    const int h = line_->sizeHint().height();
    list.SetTopRoom(h);
    // The room set above narrows the list's viewport, not its contentsRect, so this top edge is
    // where the freed band begins.
    const QRect r = list.contentsRect();
    line_->setGeometry(r.left(), r.top(), r.width(), h);
    const int room = line_->contentsRect().width();
    // Cut from whole_, not from the label's present text, so a list made wider gets its words
    // back.
    line_->setText(room > 0 ? line_->fontMetrics().elidedText(whole_, Qt::ElideRight, room)
                            : whole_);
}

bool ProjectFactsLine::eventFilter(QObject *watched, QEvent *event) {
    if (watched == &host_.FileList() && event->type() == QEvent::Resize && line_->isVisible())
        Place();
    // Passed on, so the list still handles its own resize.
    return WindowFeature::eventFilter(watched, event);
}

} // namespace qm::viewer
