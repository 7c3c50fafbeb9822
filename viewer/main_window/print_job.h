#pragma once
// Printing a pane's text through Qt's print support: pages in the pane's font, each
// with a header naming the project and the module and the page's number of all.
// The same pages go to a printer, a PDF file or the print preview.

#include <QFont>
#include <QString>

class QPrinter;

namespace qm::viewer {

struct PrintPages {
    QString text;    // the lines to print, LF or CR LF between them
    QFont font;      // the pane's font
    QString project; // the project's file name, for the header
    QString module;  // the chosen module, for the header; may be empty
};

// Lays the text out on the printer's pages (long lines wrap) and paints them; the
// number of pages, 0 when the printer could not be started.
int PaintPages(QPrinter &printer, const PrintPages &pages);

} // namespace qm::viewer
