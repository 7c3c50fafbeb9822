#pragma once
// A module analyzer: file-name members, the read-once Analyze, and the records
// of the cut, by position or by name.
//
// How an engine makes its analyzer class from a row of analyzer_kinds.h:
//
//     class CExcelModule final : public qm::engine::ModuleAnalyzer {
//     public:
//         CExcelModule() : ModuleAnalyzer(qm::engine::kinds::kExcelModule) {}
//     };
//     auto m = qm::com::MakeRef<CExcelModule>();
//
// The row decides the recognisers, the error tag, the missing-file text and
// the member table (its order; lngGetPathAndTitle only where public).
// ModuleAnalyzer answers every member by name itself (DoInvoke); the C++
// methods below are the same members for the engine's own code. Errors are
// com::Error with the numbers, sources and descriptions the callers see.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine_common/analyzer_kinds.h"
#include "engine_common/cut_store.h"
#include "engine_common/procedure.h"
#include "engine_common/slot_list.h"
#include "platform/com/error.h"
#include "platform/com/object.h"
#include "platform/com/variant.h"
#include "platform/system/file_bytes.h"
#include "platform/system/native_path.h"

namespace qm::engine {

// Module files are read whole, so a bound keeps a huge or hostile file from
// taking all memory: past it the module's Analyze raises error 7 naming the file.
// VB's own limit (65,534 lines of at most 1,023 characters) stays below 64 MiB.
inline constexpr size_t kMaxModuleFileBytes = size_t{128} << 20;

// Where a module's text comes from when an engine has it in memory (the Office
// engine, handed over by its stand-in) rather than in the module's file: the
// analyzer cuts the bytes without reading a file, and its file is made only for
// a reader that opens it (MakeFile).
class ModuleTextSource {
public:
    virtual ~ModuleTextSource() = default;
    // The bytes the module's file would hold; nothing when the source has none
    // to give (the analyzer then makes the file and reads it).
    virtual std::shared_ptr<const std::string> Bytes() = 0;
    // Writes the module's file `path` (its FileName) with those bytes.
    virtual void MakeFile(const Text &path) = 0;
};

class ModuleAnalyzer : public com::Object {
public:
    explicit ModuleAnalyzer(const AnalyzerKind &kind) : kind_(kind) {}

    const AnalyzerKind &Kind() const noexcept { return kind_; }

    const Text &FileName() const noexcept { return fileName_; }
    // Splits with lngGetPathAndTitle: 380 when it answers 1 or -1, the empty-title
    // error when a piece is empty; nothing changes on an error.
    void SetFileName(TextView value);
    // The same, told what the test of the name's existence found a moment ago
    // (the project reader's), which the first Analyze may go on.
    void SetFileName(TextView value, const sys::SeenFile &seen);
    // The folder and the title are parts of the file name: kept as where they lie in it.
    Text FilePath() const { return fileName_.substr(0, pathLength_); }
    Text FileTitle() const { return fileName_.substr(titleStart_); }
    const Text &Name() const noexcept { return name_; }
    void SetName(Text value) { name_ = std::move(value); }
    // "ComponentType" by name, beside the type library's members: the row's, unless set.
    Component ComponentType() const noexcept { return component_; }
    void SetComponentType(Component value) noexcept { component_ = value; }

    // Raises kErrNoFile when the file name names no file; reads and cuts the
    // file the first time it succeeds, never again (until ReleaseCut). Safe to
    // call from several threads at once (the window's lists, the search and the
    // go-to box read the same modules): one cuts, the others wait for its records.
    // With a store, the cut is the one the project's other analyzers of the same
    // file hold, and error 7 when the project's cuts would hold more than its bound.
    void Analyze();
    // The project's store of cuts, set when the analyzer is made.
    void UseStore(std::shared_ptr<CutStore> store) { store_ = std::move(store); }
    // "ReleaseCut" by name, beside the type library's members: lets go of the
    // records (those handed out live on with their holders); the next Analyze
    // reads the file again. For a reader done with a module (qmdump).
    void ReleaseCut() noexcept;
    // A fault that kept the module's file from being made (its export failed):
    // from now on Analyze raises it, and the other modules stay readable.
    void SetFault(com::Error fault) {
        fault_ = std::make_unique<const com::Error>(std::move(fault));
    }
    // Set when the analyzer is made: its text comes from `source`, its file is made on use.
    void UseTextSource(std::unique_ptr<ModuleTextSource> source) noexcept {
        textSource_ = std::move(source);
    }
    // "MakeFile" by name, beside the type library's members: writes the file that
    // FileName names from the text the engine holds, for a reader that opens the
    // file itself (the export, the whole module's view). Once;
    // nothing for a module read from its file. A file that cannot be made is the
    // module's fault from then on, as a failed export is, and raised here.
    void MakeFile();
    // "TextBytes" by name: the bytes its file would hold, as the engine holds them in
    // memory (a sys::HeldBytes), for a reader of whole modules that need not open the
    // file; Empty for a module read from its file, one that cannot give them, or one
    // with a fault (MakeFile then says why).
    com::Variant HeldTextBytes();

    int32_t ProceduresCount() const noexcept { return cut_ ? cut_->records.Count() : 0; }
    // "ProcedureNames" by name, beside the type library's members: the Name of
    // every record from position 1 on, in one array, for a reader that lists
    // names alone without a call for each record.
    com::Variant::Array ProcedureNames() const;
    // "EachRecord" by name, beside the type library's members: hands every record
    // of the cut, from position 1 on, to `sink` by its member "Record" (the record,
    // its name, kind code, line and line count, as StreamRecords does), for a list
    // of thousands of records that would otherwise ask each for four members.
    // Nothing before Analyze; 91 at a slot that holds no record.
    void EachRecord(const com::Ref<com::Object> &sink) const;
    // Text: by name (380 when none); 16/32-bit integer: position 0..n (0 gives
    // an empty record, kept); anything else 9.
    com::Ref<CProcedure> Procedures(const com::Variant &index);

    int32_t GetPathAndTitle(TextView fileName, Text &path, Text &title) const;

    // "StreamRecords" by name, beside the type library's members: reads and cuts
    // the file (or the text held in memory) and hands each record to `sink`, by its
    // member "Record" (the record, its name, kind code, line and line count), keeping
    // none: for a reader that goes through the records once. A file past
    // kMaxModuleFileBytes is mapped (where the process maps modules) and cut in one
    // pass, so that it is read of any size; one that would have to be copied to be
    // read (UTF-16) is error 7 as in Analyze. Raises what Analyze raises, after the
    // records before; the analyzer's own records stay as they were.
    void StreamRecords(const com::Ref<com::Object> &sink);

protected:
    bool DoInvoke(std::string_view member, com::CallKind kind, com::Args &args,
                  com::Variant &result) override;

private:
    [[noreturn]] void RaiseNoFile() const;
    sys::FileBytes ReadFile(size_t maxBytes, bool mapPast, sys::FileStamp *stamp);
    std::shared_ptr<ModuleCut> ReadAndCut(size_t maxBytes);
    std::shared_ptr<ModuleCut> CutBytes(sys::FileBytes bytes, std::shared_ptr<ModuleCut> cut);
    void MakeFileLocked();
    // The text source's bytes (checked as a file's are); nothing without a source or
    // when it has none to give, and then its file made (or its fault raised).
    std::shared_ptr<const std::string> HeldTextLocked();
    void CheckText(std::string_view bytes) const;

    const AnalyzerKind &kind_;
    Component component_ = kind_.component;
    Text name_;
    Text fileName_;
    uint32_t pathLength_ = 0, titleStart_ = 0;
    sys::SeenFile seen_;
    std::shared_ptr<const ModuleCut> cut_; // none before Analyze
    std::shared_ptr<CutStore> store_;
    std::mutex analysing_;
    bool analysed_ = false;
    bool fileMade_ = false;                   // by MakeFile, from the text source
    std::unique_ptr<const com::Error> fault_; // a project of many modules holds few
    std::unique_ptr<ModuleTextSource> textSource_;
};

} // namespace qm::engine
