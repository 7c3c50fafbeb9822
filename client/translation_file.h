#pragma once
// The translation table without Qt, for qmdump: the same quillmap_en.qm the viewer's
// QTranslator loads, read here for its rows (source text -> translation).

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/com/text.h"

namespace qm::client {

// The rows of a .qm file as lrelease writes it (source texts kept), keyed by the UTF-8
// source; nothing when the bytes are not such a file. Every read is bounds-checked.
std::optional<std::map<std::string, com::Text, std::less<>>>
ReadTranslationFile(std::string_view bytes);

// Under the English interface (ui_language.h), installs the rows of quillmap_en.qm
// (beside the program in translations/, else in P/share/quillmap/translations) as the
// lookup of ui_text.h. Answers whether the English interface is on.
bool UseTranslationFile(com::TextView programFolder);

} // namespace qm::client
