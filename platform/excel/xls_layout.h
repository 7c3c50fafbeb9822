#pragma once
// Numbers of the .xls layout that the reader depends on, in one place.
// [MS-CFB] compound file, [MS-XLS] BIFF records, [MS-OVBA] VBA project,
// [MS-OFFCRYPTO] the FILEPASS verifiers.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qm::xls::layout {

// Compound file: its header signature ([MS-CFB] 2.2) and the names of the parts we open.
inline constexpr std::string_view kCompoundFileSignature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};
inline constexpr const char *kBiff8Stream = "Workbook";
inline constexpr const char *kBiff5Stream = "Book";
inline constexpr const char *kVbaProjectStorage = "_VBA_PROJECT_CUR";
inline constexpr const char *kVbaStorage = "VBA";
inline constexpr const char *kDirStream = "dir";
inline constexpr const char *kProjectStream = "PROJECT";
// Where other hosts keep their project in a compound file: Word 97-2003 under "Macros" beside
// "WordDocument"; PowerPoint 97-2003 inside its document stream (ppt below); Visio 97-2003 in its
// own compressed "VisioDocument" stream, which we do not read.
inline constexpr const char *kWordMacrosStorage = "Macros";
inline constexpr const char *kWordDocumentStream = "WordDocument";
inline constexpr const char *kPowerPointDocumentStream = "PowerPoint Document";
inline constexpr const char *kPowerPointCurrentUserStream = "Current User";
inline constexpr const char *kVisioDocumentStream = "VisioDocument";
// Outlook keeps its macros in a bare project file (VbaProject.OTM) whose document module is
// ThisOutlookSession; the PROJECT stream names it "Document=ThisOutlookSession/&H00000000".
inline constexpr std::string_view kOutlookDocumentLine{"document=thisoutlooksession/"};
inline constexpr std::string_view kOutlookProjectEnding{".otm"};
// Access databases are Jet or ACE files, not compound files (the name at byte 4).
inline constexpr std::string_view kJetSignature{"Standard Jet DB", 15};
inline constexpr std::string_view kAceSignature{"Standard ACE DB", 15};
inline constexpr size_t kJetSignatureAt = 4;
// An encrypted Office 2007+ package is a compound file holding these two ([MS-OFFCRYPTO] 2.3.4).
inline constexpr const char *kEncryptionInfoStream = "EncryptionInfo";
inline constexpr const char *kEncryptedPackageStream = "EncryptedPackage";

// Compound file layout ([MS-CFB] 2.2 to 2.6). Sector n starts at (n + 1) * sector size: the
// header takes the first sector, whatever its size.
namespace cfb {
inline constexpr size_t kHeaderSize = 512;
inline constexpr size_t kMajorVersionAt = 26;
inline constexpr size_t kSectorShiftAt = 30;
inline constexpr size_t kMiniSectorShiftAt = 32;
inline constexpr size_t kFatSectorCountAt = 44;
inline constexpr size_t kFirstDirectorySectorAt = 48;
inline constexpr size_t kMiniStreamCutoffAt = 56;
inline constexpr size_t kFirstMiniFatSectorAt = 60;
inline constexpr size_t kFirstDifatSectorAt = 68;
inline constexpr size_t kHeaderDifatAt = 76;
inline constexpr size_t kHeaderDifatEntries = 109;
inline constexpr uint16_t kSectorShift512 = 9;   // version 3
inline constexpr uint16_t kSectorShift4096 = 12; // version 4
inline constexpr uint16_t kMiniSectorShift = 6;
inline constexpr uint16_t kMajorVersion3 = 3; // its stream sizes have only 32 meaningful bits
// Sector ids at or above this are markers, never sectors.
inline constexpr uint32_t kMaxRegularSector = 0xFFFFFFFA;
inline constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
inline constexpr uint32_t kNoStream = 0xFFFFFFFF; // no sibling or child in the directory
// Directory entries: 128 bytes each.
inline constexpr size_t kEntrySize = 128;
inline constexpr size_t kEntryNameUnits = 32; // UTF-16 units, the last one the terminator
inline constexpr size_t kEntryNameLengthAt = 64;
inline constexpr size_t kEntryTypeAt = 66;
inline constexpr size_t kEntryLeftAt = 68;
inline constexpr size_t kEntryRightAt = 72;
inline constexpr size_t kEntryChildAt = 76;
inline constexpr size_t kEntryStartSectorAt = 116;
inline constexpr size_t kEntrySizeAt = 120;
inline constexpr uint8_t kEntryStorage = 1;
inline constexpr uint8_t kEntryStream = 2;
inline constexpr uint8_t kEntryRoot = 5;
} // namespace cfb

// Office Open XML package (ECMA-376 Open Packaging Conventions): a ZIP file ("PK\3\4", or "PK\5\6"
// when empty).
inline constexpr std::string_view kZipLocalHeader{"PK\x03\x04", 4};
inline constexpr std::string_view kZipEmptyArchive{"PK\x05\x06", 4};
inline constexpr const char *kPackageRelationships = "_rels/.rels";
inline constexpr std::string_view kRelOfficeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr std::string_view kRelOfficeDocumentStrict =
    "http://purl.oclc.org/ooxml/officeDocument/relationships/officeDocument";
// Visio 2013 and later name their main part with a relationship type of their own.
inline constexpr std::string_view kRelVisioDocument =
    "http://schemas.microsoft.com/visio/2010/relationships/document";
inline constexpr const char *kContentTypesPart = "[Content_Types].xml";
inline constexpr std::string_view kRelVbaProject =
    "http://schemas.microsoft.com/office/2006/relationships/vbaProject";
// No part is inflated past this, and no package may claim more for the parts read.
inline constexpr size_t kMaxPartSize = size_t{256} << 20;
// The XML parts read (relationships) are kilobytes in real files; past these bounds a part is
// refused as too large before it is inflated, or at the first element past the count.
inline constexpr size_t kMaxXmlPartSize = size_t{4} << 20;
inline constexpr size_t kMaxXmlElements = 10000;

// PowerPoint 97-2003 ([MS-PPT] 2.3): every record starts with an 8-byte header: recVer (4 bits)
// and recInstance (12 bits) in one 16-bit field, recType, recLen.
namespace ppt {
inline constexpr size_t kRecordHeaderSize = 8;
inline constexpr uint16_t kCurrentUserAtom = 0x0FF6;
inline constexpr uint32_t kCurrentUserSize = 0x14;
inline constexpr uint32_t kHeaderTokenPlain = 0xE391C05F;
inline constexpr uint32_t kHeaderTokenEncrypted = 0xF3D1C4DF;
inline constexpr size_t kCurrentUserOffsetToEditAt = 16; // from the record's start
inline constexpr uint16_t kUserEditAtom = 0x0FF5;
// UserEditAtom after its header: lastSlideIdRef 4, version 2, minor 1, major 1, then these.
inline constexpr size_t kUserEditLastEditAt = 8;
inline constexpr size_t kUserEditPersistDirectoryAt = 12;
inline constexpr size_t kUserEditDocPersistIdAt = 16;
inline constexpr size_t kUserEditMinSize = 28;
inline constexpr uint16_t kPersistDirectoryAtom = 0x1772;
inline constexpr uint32_t kPersistIdMask = 0x000FFFFF; // PersistDirectoryEntry: 20 bits id,
inline constexpr uint32_t kPersistCountShift = 20;     // then 12 bits of count
inline constexpr uint16_t kDocumentContainer = 0x03E8;
inline constexpr uint16_t kDocInfoList = 0x07D0;
inline constexpr uint16_t kVbaInfo = 0x03FF;
inline constexpr uint16_t kVbaInfoAtom = 0x0400;
inline constexpr size_t kVbaInfoAtomSize = 12; // persistIdRef, fHasMacros, version
inline constexpr uint16_t kExOleObjStg = 0x1011;
inline constexpr uint16_t kInstanceCompressed = 1; // a 4-byte decompressed size, then zlib
inline constexpr uint8_t kContainerVersion = 0xF;
// Edits are appended to the stream; a real file holds tens. The walk stops past this.
inline constexpr size_t kMaxUserEdits = 4096;
} // namespace ppt

// BIFF record header: 2-byte id, 2-byte size.
inline constexpr size_t kBiffHeaderSize = 4;

namespace rec {
inline constexpr uint16_t kBof = 0x0809; // BIFF5, BIFF7 and BIFF8
inline constexpr uint16_t kEof = 0x000A;
inline constexpr uint16_t kProtect = 0x0012;
inline constexpr uint16_t kWindowProtect = 0x0019;
inline constexpr uint16_t kFilePass = 0x002F;
inline constexpr uint16_t kCodePage = 0x0042;
inline constexpr uint16_t kBoundSheet = 0x0085;
inline constexpr uint16_t kInterfaceHdr = 0x00E1;
inline constexpr uint16_t kRrdHead = 0x0138;
inline constexpr uint16_t kUsrExcl = 0x0194;
inline constexpr uint16_t kFileLock = 0x0195;
inline constexpr uint16_t kRrdInfo = 0x0196;
} // namespace rec

// BOF.vers and BOF.dt.
inline constexpr uint16_t kBofBiff8 = 0x0600;
inline constexpr uint16_t kBofBiff5 = 0x0500; // Excel 5.0 and 95 (BIFF7) both write 0x0500
inline constexpr uint16_t kBofGlobals = 0x0005;

// BOUNDSHEET: lbPlyPos (4, never encrypted, never read here), hsState (bits 0-1 of byte 4),
// dt (byte 5), name.
inline constexpr uint8_t kHsStateMask = 0x03;
inline constexpr uint8_t kSheetTypeMacro = 0x01;  // Excel 4.0 macro sheet (XLM)
inline constexpr uint8_t kSheetTypeModule = 0x06; // VB module sheet of Excel 5/95
inline constexpr uint8_t kHighByteFlag = 0x01;    // BIFF8 names: 1 UTF-16LE, 0 one byte per char

// CODEPAGE values that are not Windows code page numbers.
inline constexpr uint16_t kBiffCodePageUtf16 = 1200;
inline constexpr uint16_t kBiffCodePageMacRoman = 0x8000;
inline constexpr uint16_t kBiffCodePageAnsiLatin = 0x8001;
inline constexpr uint16_t kBiffCodePageAscii = 367;
inline constexpr int kDefaultBiff5CodePage = 1252;

// FILEPASS.
inline constexpr uint16_t kEncryptionXor = 0x0000;
inline constexpr uint16_t kEncryptionRc4 = 0x0001;
inline constexpr size_t kRc4BlockSize = 1024;
inline constexpr uint32_t kCryptoApiAlgRc4 = 0x6801; // EncryptionHeader.AlgID
inline constexpr uint32_t kCryptoApiAlgSha1 =
    0x8004; // EncryptionHeader.AlgIDHash  // a new RC4 key for every 1024 bytes of the stream
inline constexpr size_t kSaltSize = 16;
inline constexpr size_t kRc4VerifierSize = 16;
inline constexpr size_t kMd5Size = 16;
inline constexpr size_t kSha1Size = 20;
inline constexpr size_t kXorArraySize = 16;
inline constexpr size_t kXorMaxPassword = 15;
// The password Excel uses itself when only the structure or windows are locked.
inline constexpr const char *kDefaultPassword = "VelvetSweatshop";

// MS-OVBA compressed container (2.4.1).
inline constexpr uint8_t kContainerSignature = 0x01;
inline constexpr size_t kChunkHeaderSize = 2;
inline constexpr uint16_t kChunkSizeMask = 0x0FFF;
inline constexpr uint16_t kChunkSignature = 0x3; // bits 12-14
inline constexpr uint16_t kChunkFlagCompressed = 0x8000;
inline constexpr size_t kChunkSizeBias = 3; // total chunk size = (header & mask) + 3
inline constexpr size_t kMaxDecompressedChunk = 4096;
inline constexpr size_t kRawChunkSizeField = 0x0FFF; // the only size a raw chunk may claim

// MS-OVBA dir stream records (2.3.4.2): 2-byte id, 4-byte size, data.
inline constexpr size_t kDirRecordHeaderSize = 6;
namespace dir {
inline constexpr uint16_t kProjectCodePage = 0x0003;
inline constexpr uint16_t kProjectName = 0x0004;
inline constexpr uint16_t kReferenceName = 0x0016;
inline constexpr uint16_t kReferenceNameUnicode = 0x003E;
// PROJECTVERSION's size field is a reserved 4, yet 6 bytes follow it.
inline constexpr uint16_t kProjectVersion = 0x0009;
inline constexpr uint32_t kProjectVersionDataSize = 6;
inline constexpr uint16_t kProjectModules = 0x000F;
inline constexpr uint16_t kTerminator = 0x0010;
inline constexpr uint16_t kModuleName = 0x0019;
inline constexpr uint16_t kModuleStreamName = 0x001A;
inline constexpr uint16_t kModuleStreamNameUnicode = 0x0032;
inline constexpr uint16_t kModuleTypeProcedural = 0x0021;
inline constexpr uint16_t kModuleTypeOther = 0x0022; // document, class or designer
inline constexpr uint16_t kModuleTerminator = 0x002B;
inline constexpr uint16_t kModuleOffset = 0x0031;
inline constexpr uint16_t kModuleNameUnicode = 0x0047;
} // namespace dir

} // namespace qm::xls::layout
