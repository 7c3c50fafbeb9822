#include "platform/excel/biff_globals.h"

#include <memory>

#include "platform/excel/biff_crypto.h"
#include "platform/excel/byte_reader.h"
#include "platform/excel/read_error.h"
#include "platform/excel/xls_layout.h"

namespace qm::xls {
namespace {

namespace L = layout;
namespace R = layout::rec;

// Records that stay in clear text after FILEPASS ([MS-XLS] 2.2.10).
bool NeverEncrypted(uint16_t id) {
    switch (id) {
    case R::kBof:
    case R::kFilePass:
    case R::kUsrExcl:
    case R::kFileLock:
    case R::kInterfaceHdr:
    case R::kRrdInfo:
    case R::kRrdHead:
        return true;
    default:
        return false;
    }
}

BoundSheet ParseBoundSheet(std::string_view data, BiffVersion version) {
    ByteReader r(data, com::FaultKind::BoundsheetRecord);
    BoundSheet sheet;
    r.U32(); // lbPlyPos: where the sheet's substream starts; not needed here
    sheet.hsState = r.U8() & L::kHsStateMask;
    sheet.sheetType = r.U8();
    const uint8_t length = r.U8();
    if (version == BiffVersion::Biff5) {
        sheet.ansiName = std::string(r.Take(length));
        return sheet;
    }
    const uint8_t flags = r.U8();
    if (flags & L::kHighByteFlag) {
        sheet.unicodeName = Utf16Le(r.Take(size_t{length} * 2));
    } else {
        // One byte per character: the low byte of each UTF-16 unit.
        for (char c : r.Take(length))
            sheet.unicodeName.push_back(static_cast<unsigned char>(c));
    }
    return sheet;
}

bool FlagSet(std::string_view data, com::FaultKind what) {
    ByteReader r(data, what);
    return r.U16() != 0;
}

} // namespace

BiffGlobals ReadBiffGlobals(std::string_view stream) {
    ByteReader r(stream, com::FaultKind::WorkbookStream);
    BiffGlobals g;

    if (r.U16() != R::kBof) Corrupt(com::FaultKind::WorkbookNoBof);
    {
        ByteReader bof(r.Take(r.U16()), com::FaultKind::BofRecord);
        const uint16_t vers = bof.U16();
        const uint16_t type = bof.U16();
        if (vers == L::kBofBiff8)
            g.version = BiffVersion::Biff8;
        else if (vers == L::kBofBiff5)
            g.version = BiffVersion::Biff5;
        else
            Fail(ReadFault::UnsupportedFormat, com::FaultKind::BeforeExcel5);
        if (type != L::kBofGlobals) Corrupt(com::FaultKind::WorkbookNotGlobalsBof);
    }

    std::unique_ptr<BiffDecryptor> decryptor;
    std::string plain;
    // Every record takes its 4-byte header at least, so the walk ends with the stream.
    for (;;) {
        if (r.atEnd()) Corrupt(com::FaultKind::WorkbookNoEof);
        const uint16_t id = r.U16();
        const uint16_t size = r.U16();
        const size_t dataOffset = r.pos();
        std::string_view data = r.Take(size);
        if (id == R::kEof) break;

        if (decryptor && !NeverEncrypted(id)) {
            plain.assign(data);
            // BOUNDSHEET's stream offset stays in clear text and so reads as garbage
            // here, but nothing reads it.
            decryptor->DecryptRecord(dataOffset, plain.data(), plain.size());
            data = plain;
        }

        switch (id) {
        case R::kFilePass:
            // Excel 95 obfuscates (and Excel 97-2003 encrypts) with the default password
            // whenever the structure or windows are locked; then names, sheet states and
            // the protection flags below it are only readable through the decryption.
            if (decryptor) Corrupt(com::FaultKind::WorkbookTwoFilepass);
            decryptor = MakeDecryptor(data, g.version == BiffVersion::Biff8);
            g.encrypted = true;
            break;
        case R::kCodePage: {
            ByteReader cp(data, com::FaultKind::CodepageRecord);
            g.codePage = cp.U16();
            break;
        }
        case R::kProtect:
            g.protectStructure = FlagSet(data, com::FaultKind::ProtectRecord);
            break;
        case R::kWindowProtect:
            g.protectWindows = FlagSet(data, com::FaultKind::WindowProtectRecord);
            break;
        case R::kBoundSheet:
            g.sheets.push_back(ParseBoundSheet(data, g.version));
            break;
        default:
            break;
        }
    }
    return g;
}

int WindowsCodePageOf(uint16_t biffCodePage) {
    switch (biffCodePage) {
    case 0:
        return L::kDefaultBiff5CodePage;
    case L::kBiffCodePageMacRoman:
        return 10000;
    case L::kBiffCodePageAnsiLatin:
        return 1252;
    case L::kBiffCodePageAscii:
        return 20127;
    default:
        return biffCodePage;
    }
}

} // namespace qm::xls
