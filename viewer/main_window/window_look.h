#pragma once
// The window's look: the design font with its Japanese fallback, the program
// icon, the splitter pointers and the toolbar images (compiled-in resources).

#include <QCursor>
#include <QFont>
#include <QIcon>

namespace qm::viewer {

// "ＭＳ Ｐゴシック" is not installed on Linux: the name is kept and resolves to an
// installed Japanese proportional gothic, so Japanese text never shows as boxes.
void InstallDesignFontFallback();
QFont DesignFont(double points);

// Twips per pixel of the primary screen (1440 / logical DPI; 15 at 96 DPI).
double ScreenTwipsPerPixel(bool horizontal);

QIcon ProgramIcon();
// A splitter pointer from icon resource 115 or 116; the shape given when it is missing.
QCursor SplitterCursor(int resourceId, Qt::CursorShape fallback);
// A toolbar image by the image list's key ("open", "save", ...).
QIcon ToolbarImage(std::u16string_view key);

} // namespace qm::viewer
