#pragma once
// The common dialogs of the main window (open, save, font). Each answers the
// choice, or nothing when the user cancelled, so a cancel is told apart from a
// choice. Tests replace them to drive the window without a modal dialog.

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QPrinter;
class QWidget;

namespace qm::viewer {

struct FileDialogSettings {
    QStringList filters; // "description (pattern)" entries, in order
    int filterIndex = 0;
    QString title;
    QString initialName; // "*.vbp" shows that pattern in the name field
    // Set by the dialog: the index of the filter the user left chosen (-1 when unknown).
    mutable int chosenFilter = -1;
};

struct FontChoice {
    QString name;
    float size = 9.0f;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    QColor color = Qt::black;
};

struct WindowDialogs {
    std::function<std::optional<QString>(QWidget *, const FileDialogSettings &)> openFile;
    std::function<std::optional<QString>(QWidget *, const FileDialogSettings &)> saveFile;
    std::function<std::optional<FontChoice>(QWidget *, const FontChoice &)> chooseFont;
    // A folder to write into, under the title given.
    std::function<std::optional<QString>(QWidget *, const QString &)> chooseFolder;
    // The print dialog (printer, pages, copies, a PDF file) setting `printer`: false
    // when cancelled.
    std::function<bool(QWidget *, QPrinter &)> print;
    // The print preview of what `paint` paints on a printer; it may print from there.
    std::function<void(QWidget *, QPrinter &, const std::function<void(QPrinter &)> &paint)>
        preview;

    // QFileDialog for the two file dialogs; for fonts a chooser laid out as the
    // Windows font dialog: name, the four styles, size, effects, colour, sample.
    static WindowDialogs Standard();
};

} // namespace qm::viewer
