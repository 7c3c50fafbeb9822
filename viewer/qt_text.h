#pragma once
// Text crosses between the engines' UTF-16 strings and Qt's without conversion: both are UTF-16.

#include <QString>

#include "platform/com/text.h"

namespace qm::viewer {

inline QString ToQString(com::TextView text) {
    return QString(reinterpret_cast<const QChar *>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

inline com::Text FromQString(const QString &text) {
    return com::Text(reinterpret_cast<const char16_t *>(text.utf16()),
                     static_cast<size_t>(text.size()));
}

} // namespace qm::viewer
