#pragma once
// The window's look: the design font with its Japanese fallback, the program
// icon, the splitter pointers and the toolbar images (compiled-in resources).

#include <QCursor>
#include <QFont>
#include <QIcon>

class QApplication;

namespace qm::viewer {

// "ＭＳ Ｐゴシック" is not installed on Linux: the name is kept and resolves to an
// installed Japanese proportional gothic, so Japanese text never shows as boxes.
void InstallDesignFontFallback();
QFont DesignFont(double points);

// Twips per pixel of the primary screen (1440 / logical DPI; 15 at 96 DPI).
double ScreenTwipsPerPixel(bool horizontal);

QIcon ProgramIcon();
// The Fusion style with a dark palette, for QUILLMAP_PALETTE=dark.
void UseDarkPalette(QApplication &app);
// A splitter pointer from icon resource 115 or 116; the shape given when it is missing.
QCursor SplitterCursor(int resourceId, Qt::CursorShape fallback);
// A toolbar image by the image list's key ("open", "save", ...).
QIcon ToolbarImage(std::u16string_view key);
// The same drawn for `palette`: on a dark one its strokes in the palette's button text.
QIcon ToolbarImage(std::u16string_view key, const QPalette &palette);

} // namespace qm::viewer
