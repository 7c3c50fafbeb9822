#pragma once
// Builds small workbooks for tests: an .xls OLE2 compound file (libgsf's
// writer) with a BIFF8 "Workbook" or BIFF5 "Book" globals stream and, for
// BIFF8, a VBA storage _VBA_PROJECT_CUR laid out as MS-OVBA describes it; or
// an Office Open XML package (libgsf's ZIP writer) whose vbaProject.bin holds
// the same VBA project. Each test states exactly the workbook it needs.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/text.h"
#include "tests/00_support/ovba_compress.h"

namespace qm::test {

enum class Biff { Biff8, Biff5 };

// BOUNDSHEET sheet types and hidden states (MS-XLS 2.4.28).
enum class SheetType : uint8_t { Worksheet = 0x00, MacroSheet = 0x01, Chart = 0x02, Module = 0x06 };
enum class SheetState : uint8_t { Visible = 0, Hidden = 1, VeryHidden = 2 };

struct Sheet {
    com::Text name;
    SheetType type = SheetType::Worksheet;
    SheetState state = SheetState::Visible;
};

// MODULETYPE 0x0021 (procedural) or 0x0022 (document, class, designer); the
// PROJECT stream tells the three kinds of 0x0022 apart. A form also gets its
// designer storage.
enum class ModuleKind { Standard, Document, Class, Form };

struct VbaModule {
    com::Text name;
    std::string code; // source bytes as stored, in the project's code page
    ModuleKind kind = ModuleKind::Standard;
    std::optional<com::Text> streamName; // the module's stream; the name when absent
    bool unicodeName = true;             // write MODULENAMEUNICODE (0x0047)
    std::string cache;                   // bytes before the source (MODULEOFFSET skips them)
    // The stream's whole content as given instead of `cache` and the compressed
    // `code`, for damaged modules. Modules naming a stream already written share it.
    std::optional<std::string> rawStream;
    bool inProjectStream = true;            // named in the PROJECT stream (the editor shows it)
    std::optional<com::Text> unicodeNameAs; // MODULENAMEUNICODE other than the name
};

struct Workbook {
    Biff biff = Biff::Biff8;
    std::vector<Sheet> sheets{{u"Sheet1"}};
    bool protectStructure = false; // PROTECT
    bool protectWindows = false;   // WINDOWPROTECT
    // FILEPASS with RC4 (BIFF8): everything after it that MS-XLS encrypts is
    // encrypted with this password, as Excel does ("VelvetSweatshop" for a
    // workbook that is only protected).
    std::optional<com::Text> rc4Password;
    int codePage = 1252; // PROJECTCODEPAGE; for BIFF5 also the CODEPAGE record

    bool vba = true; // BIFF8: write _VBA_PROJECT_CUR; BIFF5: the root _VBA_PROJECT
    com::Text projectName = u"VBAProject";
    std::vector<VbaModule> modules;
    ChunkMode chunks = ChunkMode::Compressed;
    bool lockedForViewing = false; // CMG, DPB and GC as the editor writes a locked project
};

// Lines joined with CR LF after each, as the VBA editor stores source.
std::string CrLf(std::initializer_list<std::string_view> lines);

// A standard module whose source is `Attribute VB_Name = "name"` and `code`
// (text encoded in `codePage`).
VbaModule StandardModule(com::TextView name, com::TextView code, int codePage = 1252);
// The same made a component of another kind.
VbaModule Component(com::TextView name, ModuleKind kind, com::TextView code, int codePage = 1252);

// The uncompressed `dir` stream of a workbook (MS-OVBA 2.3.4.2).
std::string DirStream(const Workbook &wb);
// The globals stream and its sheet substreams.
std::string GlobalsStream(const Workbook &wb);

// The whole compound file.
std::string BuildXls(const Workbook &wb);
// Writes BuildXls(wb) to `path` (UTF-8 path); throws std::runtime_error on failure.
void WriteXls(const std::string &path, const Workbook &wb);

// Office Open XML packages: .xlsm, .xlam, .xltm and .xlsb differ in the
// workbook part's name and content type.
enum class PackageKind { Xlsm, Xlam, Xltm, Xlsb, Docm, Dotm, Pptm, Ppam, Vsdm };

struct PackagePart {
    std::string name; // from the package root, as stored in the ZIP
    std::string bytes;
    // When set, the part is written from what this hands, piece by piece, to the function
    // it is given, instead of from `bytes`: a part too large to hold whole.
    std::function<void(const std::function<void(std::string_view)> &)> pieces = {};
};

// The VBA project part (vbaProject.bin): a compound file with PROJECT,
// PROJECTwm and the VBA storage at its root.
std::string BuildVbaProjectPart(const Workbook &wb);
// The parts of a package holding wb's VBA project (none when wb.vba is false),
// in the order they are stored; tests change or drop some before ZipParts.
std::vector<PackagePart> PackageParts(const Workbook &wb, PackageKind kind);
std::string ZipParts(const std::vector<PackagePart> &parts);
std::string BuildPackage(const Workbook &wb, PackageKind kind);
// A Word 97-2003 document: a WordDocument stream and the project under "Macros".
std::string BuildWordDocument(const Workbook &wb);

// A PowerPoint 97-2003 presentation: Current User, and a PowerPoint Document stream holding
// a DocumentContainer, the VBA project's record (stored, or zlib-compressed after its size;
// none without), a persist directory and the UserEditAtom that names them, as [MS-PPT] lays
// them out. `edits` > 1 writes that many edits, each with its own directory, the older ones
// pointing at a document without VBA that the newest replaces.
enum class PptVba { None, Stored, Compressed };
std::string PowerPointDocumentStream(const Workbook &wb, PptVba how, int edits = 1);
std::string PowerPointCurrentUser(uint32_t offsetToCurrentEdit);
std::string BuildPowerPoint(const Workbook &wb, PptVba how, int edits = 1);
// The compound file holding the given streams at its root.
std::string BuildCompoundFile(const std::vector<std::pair<com::Text, std::string>> &streams);

// Writes `bytes` to `path`; throws std::runtime_error on failure.
void WriteBytes(const std::string &path, std::string_view bytes);

} // namespace qm::test
