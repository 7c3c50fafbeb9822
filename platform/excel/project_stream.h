#pragma once
// The PROJECT stream of a VBA project ([MS-OVBA] 2.3.1): the text the VBA editor keeps about
// its modules (which are classes, forms, documents) and the project's protection.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/text.h"
#include "platform/excel/workbook.h"

namespace qm::xls {

struct ProjectStreamInfo {
    // Every module the stream names, with the kind its key gives ("Module=" standard,
    // "Class=", "BaseClass=" form, "Document=").
    std::vector<std::pair<com::Text, ComponentKind>> modules;
    bool lockedForViewing = false; // GC: the project is not visible in the editor
    bool hasPassword = false;      // DPB holds a password, not the empty one
};

// Reads the stream's text in the project's code page. Lines it does not know are passed over;
// the protection values that do not decrypt are taken as no protection.
ProjectStreamInfo ReadProjectStream(std::string_view stream, int codePage);

// The data of an encrypted value (CMG, DPB, GC: [MS-OVBA] 2.4.3), from its hexadecimal text;
// nothing when it does not decrypt.
std::optional<std::string> DecryptProjectValue(std::string_view hex);

} // namespace qm::xls
