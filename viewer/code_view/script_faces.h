#pragma once
// Faces for the scripts the Japanese gothic draws badly: it holds Cyrillic and Greek
// only as full-width JIS glyphs, so "Диаграмма" reads "Д и а г р а м м а". Text of
// such a script is given a proportional face first, the Japanese one behind it, so
// Japanese keeps its face and the rest reads as it should.

#include <QFont>
#include <QString>
#include <QStringList>

namespace qm::viewer {

// Whether a character is of a script other than Latin, Japanese (kana, kanji) and
// the common marks: Cyrillic, Greek, Hebrew, Arabic, Armenian, Georgian, Thai...
bool NeedsProportionalFace(QChar c);
bool NeedsProportionalFace(const QString &text);

// `base` with proportional faces before its own in the fallback list.
QFont WithProportionalFace(const QFont &base);
QStringList ProportionalFamilies(const QFont &base);

} // namespace qm::viewer
