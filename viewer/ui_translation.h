#pragma once
// The English interface through Qt's translation system. The program's texts stay
// Japanese in the code; quillmap_en.qm (built from translations/quillmap_en.ts)
// translates them line by line where they are shown: every window and menu as it
// appears, and every message box. A caption or message line without a translation
// stays as it is, so a new text is translated by adding its row to the table.

#include <QString>
#include <initializer_list>

#include "platform/com/text.h"

class QApplication;
class QWidget;

namespace qm::viewer {

// Loads the translation when the interface is English (ui_language.h): from
// `programFolder`/translations, else P/share/quillmap/translations. Answers whether
// the English interface is on.
bool InstallUiLanguage(QApplication &app, const QString &programFolder);

// Each line of `text` translated where the table has it (blanks at its end kept).
QString TranslateLines(const QString &text);

// TrFormat (ui_text.h) over Qt's strings: the pattern in the interface's language, filled in.
QString TrText(com::TextView pattern, std::initializer_list<QString> args = {});

// The captions, titles, labels, tips and list items of `root` and its children.
void TranslateWidgets(QWidget *root);

} // namespace qm::viewer
