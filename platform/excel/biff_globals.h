#pragma once
// The workbook globals substream of a BIFF8 "Workbook" or BIFF5/7 "Book"
// stream: the sheets (BOUNDSHEET), workbook protection and FILEPASS.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qm::xls {

enum class BiffVersion { Biff5, Biff8 };

struct BoundSheet {
    uint8_t hsState = 0;        // 0 visible, 1 hidden, 2 very hidden
    uint8_t sheetType = 0;      // dt: 0 worksheet or dialog, 1 macro, 2 chart, 6 VB module
    std::u16string unicodeName; // BIFF8: the name as stored
    std::string ansiName;       // BIFF5/7: bytes in the workbook's code page
};

struct BiffGlobals {
    BiffVersion version = BiffVersion::Biff8;
    uint16_t codePage = 0; // CODEPAGE as stored; 0 when absent
    bool protectStructure = false;
    bool protectWindows = false;
    bool encrypted = false;         // FILEPASS with the default password, decrypted
    std::vector<BoundSheet> sheets; // in sheet order
};

// Reads the globals from the start of the stream up to their EOF record.
// FILEPASS with another password raises ReadError NeedsPassword; a stream cut
// short or a missing BOF raises Corrupt; an older BIFF raises UnsupportedFormat.
BiffGlobals ReadBiffGlobals(std::string_view stream);

// The Windows code page of a BIFF5/7 CODEPAGE value (1252 when absent).
int WindowsCodePageOf(uint16_t biffCodePage);

} // namespace qm::xls
