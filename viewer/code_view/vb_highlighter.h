#pragma once
// Paints the colouring rules' spans; the colours follow the widget's palette.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace qm::viewer {

class VbHighlighter : public QSyntaxHighlighter {
public:
    explicit VbHighlighter(QTextDocument *document, const QPalette &palette);
    void SetPalette(const QPalette &palette);
    // The colours on or off; the faces of other scripts stay either way.
    void SetColours(bool on);
    bool Colours() const { return colours_; }
    // The pane's font, whose fallback the faces of other scripts lead.
    void SetBaseFont(const QFont &font);

protected:
    void highlightBlock(const QString &text) override;

private:
    QTextCharFormat formats_[5];
    bool colours_ = true;
    QStringList foreignFamilies_;
};

} // namespace qm::viewer
