#pragma once
// The text pane as a code view: a read-only plain text view with an optional
// gutter of file line numbers, optional VB colouring, and marks for found text.

#include <QPlainTextEdit>
#include <vector>

class QSyntaxHighlighter;

namespace qm::viewer {

class VbHighlighter;

// The background of found places (the current one has the selection's colours);
// the project search marks its hits with it too.
QColor FindMarkColour(const QPalette &palette);

class CodeView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CodeView(QWidget *parent = nullptr);

    // The file line of the text's first line (1 when the text has no place).
    void SetFirstLine(int line);
    int FirstLine() const { return firstLine_; }
    void ShowLineNumbers(bool on);
    bool LineNumbersShown() const { return numbers_; }
    void SetColouring(bool on);
    bool Colouring() const;

    // Marks every found place (in document order); `current` (an index into
    // `marks`, or -1) stronger. Only the marks of the lines in sight are laid on
    // the text, again as it scrolls: a text with a hit on each of its 100,000
    // lines stays quick to type into and to scroll.
    struct Mark {
        int position = 0, length = 0; // in the document
    };
    void SetMarks(const std::vector<Mark> &marks, int current);
    // Scrolls to the text line showing file line `line` and marks the columns given.
    void ShowFileLine(int line, int column, int length);

    int GutterWidth() const;
    void PaintGutter(QPaintEvent *event);
    // Room kept free above the text (and the gutter) for a bar laid over the pane's
    // top, so the bar hides no line; 0 gives it back.
    void SetTopBand(int height);
    int TopBand() const { return topBand_; }

protected:
    void resizeEvent(QResizeEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void UpdateGutter();
    void ShowMarksInSight();

    QWidget *gutter_;
    VbHighlighter *highlighter_ = nullptr;
    int firstLine_ = 1;
    int topBand_ = 0;
    std::vector<Mark> marks_;
    int current_ = -1;
    bool numbers_ = false;
};

// The text pane's default face: the gothic monospace face that stands in for
// "ＭＳ ゴシック", so aligned comments stay aligned.
QFont CodeFont(double points);

} // namespace qm::viewer
