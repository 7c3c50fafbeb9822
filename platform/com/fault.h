#pragma once
// Why something failed, kept as a kind with its arguments instead of only a sentence: an
// error raised with a fault carries the Japanese sentence as its description, as ever, and
// a client puts the same fault into the interface's language. The words of every kind, in
// both languages, are one row of fault_texts.cpp.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/text.h"

namespace qm::com {

// A kind's sentence has %1, %2... where its arguments go. The readers' reasons have no
// full stop: they stand inside the sentence of the error that names the file.
enum class FaultKind : uint16_t {
    // A description given whole (an error raised as a sentence): a client looks it up whole.
    Given,
    // A reason made a sentence of its own: "%1。".
    Sentence,

    // The file reading (platform/system), each with the file's path.
    FileNotFoundAt,
    PathNotFoundAt,
    PermissionDeniedAt,
    DeviceIoAt,
    DiskFullAt,
    PathFileAccessAt,
    FileExistsAt,
    FileTooLarge, // limit in MiB, path
    ReadRefused,
    ProjectTextTooLarge, // limit in MiB, path

    // The file writing (platform/system), each with the file's path.
    LinkNotFollowed,
    NotARegularFile,
    ReadByTheProject,

    // The class registry, for a component it cannot make.
    CannotCreateObject, // reason
    ClassNotRegistered, // class id
    NotFound,           // file
    LacksSymbol,        // file, symbol
    CannotCreateClass,  // server file, class id

    // The client: a file no engine reads.
    UnsupportedFile, // file, the endings that open
    // The export: two modules of one file name; a module its code page cannot write.
    SameExportName, // path, the file name the other module took
    NotInCodePage,  // path, code page, the first line the page cannot write

    // The Excel stand-in's errors, each naming the workbook.
    WorkbookNotFound,
    CannotOpen,     // file, reason
    CannotSave,     // file, reason
    TextFormatOnly, // the text format's number, the number given

    // The workbook readers' reasons.
    NotCompoundFile,
    NotWorkbookFile,
    NeedsPassword,
    UnsupportedEncryption,
    FilepassInvalid,
    BeforeExcel5,
    NoWorkbookStream,
    CodePageUnsupported, // code page
    WorkbookNoBof,
    WorkbookNotGlobalsBof,
    WorkbookNoEof,
    WorkbookTwoFilepass,

    CompoundCutShort,
    CompoundHeaderCutShort,
    CompoundSectorSize,
    CompoundDifatLoops,
    CompoundNoRoot,
    CompoundSectorNotInFat,
    CompoundMiniSectorNotInMiniFat,
    CompoundEntryOutOfRange,
    CompoundDirectoryLoops,
    CutShort,          // what
    OutsideMiniStream, // what
    ChainLoops,        // what
    LongerThanFile,    // what

    // What a reason is about.
    Directory,
    MiniFat,
    StreamNamed, // stream name
    WorkbookStream,
    BofRecord,
    BoundsheetRecord,
    CodepageRecord,
    FilepassRecord,
    ProtectRecord,
    WindowProtectRecord,
    DirStream,

    DirNoEnd,
    DirBadCodePage,
    DirBadModuleCount,
    DirModuleNoEnd,
    DirTooManyModules,
    DirBadModuleOffset,
    DirNoModuleKind,
    DirNoStreamNameOrOffset,
    DirNoCodePage,
    DirModuleCountMismatch,

    CompressedChunkOver4096,
    CompressedCopyTokenCutShort,
    CompressedCopyTokenBeforeChunk,
    CompressedBadSignature,
    CompressedChunkHeaderCutShort,
    CompressedChunkHeaderBadSignature,
    CompressedChunkCutShort,
    CompressedRawChunkBadLength,
    CompressedTooLarge, // limit in MiB

    NoVbaStorage,
    NoDirStream,
    ModuleNoStream,      // module
    ModuleSourceOutside, // module
    ModuleUnreadable,    // module, reason
    SourceTotalTooLarge, // limit in MiB
    VbaPartNotCompound,
    InVbaPart, // reason

    ZipUnreadable,
    ZipDamaged,
    PartOverLimit,        // part, limit in MiB
    PartDamaged,          // part
    XmlPartTooLarge,      // part, limit in MiB
    XmlTooManyElements,   // part, limit
    PartXmlDamaged,       // part
    PartHasDtd,           // part
    PartNotRelationships, // part
    RelationshipOutside,  // target
    RelationshipsLoop,    // part
    PackageLacks,         // part
    NoWorkbookRelationship,
    WorkbookPartMissing,     // part
    VbaPartMissing,          // part
    PackageLibraryNotLoaded, // library, reason

    // Office files other than workbooks.
    NotOfficeFile,
    VbaIsStream,     // the storage that holds it
    VbaStorageNoDir, // the storage that holds it
    VisioNotSupported,
    AccessNotSupported,
    PptNoCurrentUser,
    PptCurrentUserBad,
    PptNoDocumentStream,
    PptOutside,        // what, offset
    PptEditsLoop,      // offset
    PptTooManyEdits,   // limit
    PptRecordNot,      // what, offset
    PptPersistMissing, // persist id
    PptVbaNotCompound,
    ZlibDamaged,
    ZlibTooLarge, // limit in MiB
    ZlibSizeMismatch,

    // The kinds of Office file, as a message names them.
    HostExcel,
    HostWord,
    HostPowerPoint,
    HostVisio,
    HostOutlook,
    HostAccess,
    HostVbaProjectFile,
    HostOffice,
    NoMacrosIn,    // file, the kind
    XlmMacrosOnly, // file, sheet count

    // Code that hides from the VBA editor: warnings, never a refusal.
    WarnNotInProject,  // module
    WarnNamesDisagree, // module, the code page's name, the Unicode name
    WarnSourceRemoved, // module, compiled bytes

    Count
};

enum class FaultLanguage { Japanese, English };

class QM_COM_API Fault {
public:
    // One argument: a name or a number as it stands (a path, a stream's name), or a
    // fault in its turn (a reason inside a reason).
    class QM_COM_API Arg {
    public:
        Arg(Text text) : text_(std::move(text)) {}
        Arg(TextView text) : text_(text) {}
        Arg(const char16_t *text) : text_(text) {}
        Arg(std::string_view utf8);
        Arg(const std::string &utf8) : Arg(std::string_view(utf8)) {}
        Arg(const char *utf8) : Arg(std::string_view(utf8)) {}
        Arg(Fault fault);
        Arg(FaultKind kind) : Arg(Fault(kind)) {}
        static Arg Number(long long n);

        const Text &text() const noexcept { return text_; }
        const Fault *fault() const noexcept { return fault_.get(); }

    private:
        Text text_;
        std::shared_ptr<const Fault> fault_;
    };

    Fault(FaultKind kind) : kind_(kind) {}
    Fault(FaultKind kind, std::vector<Arg> args) : kind_(kind), args_(std::move(args)) {}

    FaultKind kind() const noexcept { return kind_; }
    const std::vector<Arg> &args() const noexcept { return args_; }

private:
    FaultKind kind_;
    std::vector<Arg> args_;
};

// The pattern of `kind` in `language`, from the one table.
QM_COM_API TextView FaultPattern(FaultKind kind, FaultLanguage language);

// The sentence of `fault`: its pattern with each argument in place, a fault inside in the
// same language. A description given whole (Given) passes through `given` when one is set.
QM_COM_API Text FaultText(const Fault &fault, FaultLanguage language,
                          const std::function<Text(TextView)> &given = {});

} // namespace qm::com
