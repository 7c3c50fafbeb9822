/*
 * Formats each line in two passes: first a font for runs of scripts the base face draws badly,
 * then, if switched on, the VB colours over it. The setters store a palette, switch or family list
 * and rehighlight the whole document, since every line may look different afterwards. Multi-line
 * state travels from block to block as the block state.
 */
#include "viewer/code_view/vb_highlighter.h"

#include <QPalette>

#include "client/vb_colouring.h"
#include "viewer/code_view/script_faces.h"

namespace qm::viewer {

VbHighlighter::VbHighlighter(QTextDocument *document, const QPalette &palette)
    : QSyntaxHighlighter(document) {
    SetPalette(palette);
}

void VbHighlighter::SetPalette(const QPalette &palette) {
    // Darker shades on a light base, lighter ones on a dark base: both read well.
    const bool dark = palette.color(QPalette::Base).lightness() < 128;
    // The order must match the values of client::CodeColour, which index formats_ directly.
    const QColor colours[5] = {
        dark ? QColor(0x6c, 0xb6, 0xff) : QColor(0x00, 0x00, 0xc0), // keyword
        dark ? QColor(0x7e, 0xc6, 0x7e) : QColor(0x00, 0x80, 0x00), // comment
        dark ? QColor(0xe6, 0xa4, 0x72) : QColor(0xa3, 0x15, 0x15), // string
        dark ? QColor(0xb5, 0xce, 0xa8) : QColor(0x09, 0x86, 0x58), // number
        dark ? QColor(0xd6, 0x9c, 0xd6) : QColor(0x80, 0x00, 0x80), // directive
    };
    for (int k = 0; k < 5; ++k) {
        formats_[k] = QTextCharFormat();
        formats_[k].setForeground(colours[k]);
    }
    formats_[static_cast<int>(client::CodeColour::Comment)].setFontItalic(false);
    rehighlight();
}

void VbHighlighter::SetColours(bool on) {
    if (on == colours_) return;
    colours_ = on;
    rehighlight();
}

void VbHighlighter::SetBaseFont(const QFont &font) {
    const QStringList families = ProportionalFamilies(font);
    // Compares the derived families, so a change of size alone costs no new pass over the
    // document.
    if (families == foreignFamilies_) return;
    foreignFamilies_ = families;
    rehighlight();
}

void VbHighlighter::highlightBlock(const QString &text) {
    // Runs of another script than Latin or Japanese in a proportional face.
    if (!foreignFamilies_.isEmpty()) {
        for (int i = 0; i < text.size();) {
            if (!NeedsProportionalFace(text[i])) {
                ++i;
                continue;
            }
            int end = i;
            // Spaces join a run, so words between them share one face: in "Да нет x" the run
            // covers the first 7 characters, up to the "x".
            while (end < text.size() && (NeedsProportionalFace(text[end]) || text[end] == u' '))
                ++end;
            QTextCharFormat f = format(i);
            f.setFontFamilies(foreignFamilies_);
            setFormat(i, end - i, f);
            i = end;
        }
    }
    if (!colours_) return;
    // Qt answers -1 when there is no previous block or it has no state yet; the line then starts
    // with nothing carried over.
    const int before = previousBlockState();
    const client::LineCarry carry =
        before < 0 ? client::LineCarry::None
                   : static_cast<client::LineCarry>(static_cast<uint8_t>(before));
    const client::LineColours c =
        ColourLine(com::TextView(reinterpret_cast<const char16_t *>(text.utf16()),
                                 static_cast<size_t>(text.size())),
                   carry);
    for (const client::ColourSpan &s : c.spans)
        for (int i = static_cast<int>(s.start); i < static_cast<int>(s.start + s.length); ++i) {
            // The colour over what the face of its script already set.
            QTextCharFormat f = format(i);
            f.merge(formats_[static_cast<int>(s.colour)]);
            setFormat(i, 1, f);
        }
    // When this value differs from the block's earlier one, Qt goes on to highlight the next
    // block, so a changed carry spreads down as far as it matters.
    setCurrentBlockState(static_cast<int>(c.carry));
}

} // namespace qm::viewer
