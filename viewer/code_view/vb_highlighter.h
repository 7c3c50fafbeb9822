#pragma once
// Paints the colouring rules' spans; the colours follow the widget's palette.

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace qm::viewer {

class VbHighlighter : public QSyntaxHighlighter {
public:
    explicit VbHighlighter(QTextDocument *document, const QPalette &palette);
    void SetPalette(const QPalette &palette);

protected:
    void highlightBlock(const QString &text) override;

private:
    QTextCharFormat formats_[5];
};

} // namespace qm::viewer
