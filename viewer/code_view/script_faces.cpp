/*
 * Tells which characters need a proportional face and builds the family list that supplies it,
 * keeping the base font's own families as the last fallback.
 */
#include "viewer/code_view/script_faces.h"

namespace qm::viewer {

bool NeedsProportionalFace(QChar c) {
    switch (c.script()) {
    case QChar::Script_Common:
    case QChar::Script_Inherited:
    case QChar::Script_Unknown:
    case QChar::Script_Latin:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
        return false;
    default:
        // A surrogate half never counts, so characters stored as pairs keep the base face.
        return !c.isSurrogate();
    }
}

bool NeedsProportionalFace(const QString &text) {
    for (const QChar c : text)
        if (NeedsProportionalFace(c)) return true;
    return false;
}

QStringList ProportionalFamilies(const QFont &base) {
    QStringList families = {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans"),
                            QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans")};
    // A font without a family list contributes its single family name.
    families += base.families().isEmpty() ? QStringList{base.family()} : base.families();
    return families;
}

QFont WithProportionalFace(const QFont &base) {
    QFont f = base;
    f.setFamilies(ProportionalFamilies(base));
    return f;
}

} // namespace qm::viewer
