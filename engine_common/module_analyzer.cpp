/*
 * Turns one module's text into a list of procedure records and answers calls to the analyzer by
 * member name. DoInvoke finds the member; Analyze obtains the bytes, from a text held in memory or
 * from the file, and CutBytes fills a ModuleCut, which the lookups then read through cut_. With a
 * store, the cut of a file may be shared with other analyzers of it, so it is read-only once made.
 * StreamRecords bypasses cut_ and hands records straight to a sink. The lock analysing_ guards the
 * steps that make, replace or release the state, and a failure to make the file is kept in fault_
 * and thrown again later.
 */
#include "engine_common/module_analyzer.h"

#include <cstdio>
#include <new>

#include "engine_common/module_scanner.h"
#include "engine_common/path_helpers.h"
#include "platform/com/client.h"
#include "platform/com/dispatch.h"
#include "platform/com/error.h"
#include "platform/com/file_members.h"
#include "platform/system/codepage.h"
#include "platform/system/file_errors.h"
#include "platform/system/file_read.h"
#include "platform/system/held_bytes.h"
#include "platform/system/native_path.h"
#include "platform/system/source_text.h"

namespace qm::engine {

using com::Args;
using com::CallKind;
using com::Variant;

namespace {

using MemberDef = com::Member<ModuleAnalyzer>;

// Indexed by AnalyzerMember.
const MemberDef kMemberDefs[] = {
    {"Analyze", CallKind::Method,
     [](ModuleAnalyzer &self, Args &) {
         self.Analyze();
         return Variant();
     }},
    com::FileMembers<ModuleAnalyzer>::kNameGet,
    com::FileMembers<ModuleAnalyzer>::kNameLet,
    com::FileMembers<ModuleAnalyzer>::kPath,
    com::FileMembers<ModuleAnalyzer>::kTitle,
    {"Name", CallKind::PropertyGet,
     [](ModuleAnalyzer &self, Args &) { return Variant(self.Name()); }},
    {"Name", CallKind::PropertyLet,
     [](ModuleAnalyzer &self, Args &args) {
         self.SetName(args.Value().ToText());
         return Variant();
     }},
    {"Procedures", CallKind::Method,
     [](ModuleAnalyzer &self, Args &args) {
         return Variant(self.Procedures(args.Need(0, "varProcIdx")));
     }},
    {"ProceduresCount", CallKind::Method,
     [](ModuleAnalyzer &self, Args &) { return Variant(self.ProceduresCount()); }},
    {"lngGetPathAndTitle", CallKind::Method,
     [](ModuleAnalyzer &self, Args &args) {
         const Text fileName = args.Need(0, "strFName").ToText();
         Variant &pathArg = args.Need(1, "strFPath");
         Variant &titleArg = args.Need(2, "strFTitle");
         Text path, title;
         int32_t r;
         try {
             r = self.GetPathAndTitle(fileName, path, title);
         } catch (const com::Error &) {
             // An error after the title was written still hands the title back.
             if (!title.empty()) titleArg = Variant(std::move(title));
             throw;
         }
         // A result of -1 leaves both of the caller's variables as they were; other results,
         // failures included, write both. The path is written last, so it is what remains if one
         // variable was passed for both.
         if (r != -1) {
             titleArg = Variant(std::move(title));
             pathArg = Variant(std::move(path));
         }
         return Variant(r);
     }},
};
// Checks the table's length only, and so relies on GetPathAndTitle being the last enumerator. The
// order of the rows must be kept in step with AnalyzerMember by hand, since DoInvoke indexes by
// it.
static_assert(std::size(kMemberDefs) == static_cast<size_t>(AnalyzerMember::GetPathAndTitle) + 1);

} // namespace

namespace {

// A cut with no records, for a module not analysed yet: position 0 is still an
// empty record.
std::shared_ptr<ModuleCut> EmptyCut() {
    // No store has set held_ in such a cut, so destroying it takes nothing off a store's count.
    auto cut = std::make_shared<ModuleCut>();
    cut->records.At(0) = com::MakeRef<CProcedure>();
    return cut;
}

} // namespace

// Passing a fresh SeenFile also replaces whatever was remembered about the previous file.
void ModuleAnalyzer::SetFileName(TextView value) {
    SetFileName(value, sys::SeenFile());
}

// The name is split before any member is assigned, so a name that is refused leaves the former one
// in place.
void ModuleAnalyzer::SetFileName(TextView value, const sys::SeenFile &seen) {
    Text path, title;
    if (GetPathAndTitle(value, path, title) != 0)
        com::RaiseStd(com::err::kInvalidProperty, ErrorSource(kind_.tag, "FileName"));
    // Both are parts of the name: the folder before its title, the title at its end.
    pathLength_ = static_cast<uint32_t>(path.size());
    // For "C:\src\Main.bas", 15 characters with the 8-character title "Main.bas", the title starts
    // at 15 - 8 = 7.
    titleStart_ = static_cast<uint32_t>(value.size() - title.size());
    fileName_ = Text(value);
    seen_ = seen;
}

int32_t ModuleAnalyzer::GetPathAndTitle(TextView fileName, Text &path, Text &title) const {
    return lngGetPathAndTitle(fileName, path, title, kind_.tag);
}

// A first call reads and cuts; later ones keep the cut and at most test that the file still
// exists. The lock is held throughout, so a second thread waits and then finds analysed_ set.
void ModuleAnalyzer::Analyze() {
    std::lock_guard hold(analysing_);
    if (fault_) throw *fault_;
    if (analysed_) {
        // A text held in memory is there until its file, once made, goes.
        if (textSource_ && !fileMade_) return;
        // Only presence is tested here: a file changed since the cut is not read again until
        // ReleaseCut has cleared analysed_.
        const sys::PathKind found = sys::KindOfPath(fileName_);
        if (found == sys::PathKind::None || found == sys::PathKind::Folder) RaiseNoFile();
        return;
    }
    // The text held is no file of the project's that another analyzer names, and the
    // bounds of the engine that holds it keep it below the module's: no store.
    if (std::shared_ptr<const std::string> held = HeldTextLocked()) {
        // If the cut throws, analysed_ is still false, so the next call cuts again from the start.
        cut_ = CutBytes(sys::FileBytes::Shared(std::move(held)), EmptyCut());
        analysed_ = true;
        return;
    }
    // The store may call the lambda with less than the module limit: with 1 MiB left under its
    // bound and a larger module limit, maxBytes is 1 MiB. It is not called at all when another
    // analyzer's cut still matches the file's stamp. The lambda runs on this thread with
    // analysing_ already held, so nothing under it may take that lock again.
    cut_ = store_ ? store_->Take(
                        fileName_, kind_, kMaxModuleFileBytes,
                        [this](size_t maxBytes) { return ReadAndCut(maxBytes); },
                        ErrorSource(kind_.tag, "ReadModule"))
                  : ReadAndCut(kMaxModuleFileBytes);
    analysed_ = true;
}

// Only a completed cut goes to the store; the partial one left by a failure, or the empty one made
// by Procedures, is just dropped. Clearing analysed_ makes the next Analyze obtain a cut again,
// which the store can answer without reading if the file is unchanged.
void ModuleAnalyzer::ReleaseCut() noexcept {
    std::lock_guard hold(analysing_);
    if (store_ && analysed_) store_->KeepLast(std::move(cut_));
    cut_.reset();
    analysed_ = false;
}

// Does nothing when there is no text source or the file has already been made.
void ModuleAnalyzer::MakeFile() {
    std::lock_guard hold(analysing_);
    if (fault_) throw *fault_;
    if (textSource_ && !fileMade_) MakeFileLocked();
}

// Gives an empty Variant after a fault, without a source, or when the source has no bytes. Unlike
// HeldTextLocked it neither makes the file nor checks the text. The returned object shares
// ownership of the string, so no copy is made.
com::Variant ModuleAnalyzer::HeldTextBytes() {
    std::lock_guard hold(analysing_);
    if (fault_ || !textSource_) return com::Variant();
    std::shared_ptr<const std::string> bytes = textSource_->Bytes();
    if (!bytes) return com::Variant();
    return com::Variant(com::MakeRef<sys::HeldBytes>(std::move(bytes)));
}

// The caller must hold analysing_ and have checked that textSource_ is set. A com::Error or lack
// of memory becomes the lasting fault_; other exceptions pass through without being recorded.
void ModuleAnalyzer::MakeFileLocked() {
    std::optional<com::Error> fault;
    try {
        textSource_->MakeFile(fileName_);
        fileMade_ = true;
        return;
    } catch (const com::Error &e) {
        // Copied out so that the clean-up below, common to both handlers, runs after the exception
        // has been dealt with.
        fault = e;
    } catch (const std::bad_alloc &) {
        fault = com::StdError(com::err::kOutOfMemory, ErrorSource(kind_.tag, "MakeFile"));
    }
    // The result is ignored because the failure may have come before there was a file to remove.
    std::remove(sys::NativePath(fileName_).c_str()); // what a failed write left
    SetFault(std::move(*fault));
    throw *fault_;
}

// Null tells the caller to read fileName_ instead; where there is a source, the file has been made
// by then. The caller holds analysing_.
std::shared_ptr<const std::string> ModuleAnalyzer::HeldTextLocked() {
    if (!textSource_) return nullptr;
    std::shared_ptr<const std::string> bytes = textSource_->Bytes();
    if (bytes) {
        CheckText(*bytes);
        return bytes;
    }
    // None to give: the file is made and read, as without a source.
    if (!fileMade_) MakeFileLocked();
    return nullptr;
}

// A single zero byte marks the text as binary, but only for kinds that refuse such files. Held
// text and file text both pass through here, so they are refused with the same error.
void ModuleAnalyzer::CheckText(std::string_view bytes) const {
    if (kind_.refusesBinary && bytes.find('\0') != std::string_view::npos)
        com::Raise(kErrFileFormat, ErrorSource(kind_.tag, "Analyze"), Text(kBinaryFileText));
}

void ModuleAnalyzer::RaiseNoFile() const {
    com::Raise(kErrNoFile, ErrorSource(kind_.tag, "Analyze"), Text(kind_.missingFile));
}

// The existence test is the read's own; the file is read whole (or mapped) and
// closed before the cut, and a read error adds nothing.
sys::FileBytes ModuleAnalyzer::ReadFile(size_t maxBytes, bool mapPast, sys::FileStamp *stamp) {
    const Text source = ErrorSource(kind_.tag, "ReadModule");
    // The stamp is filled in only by the plain read. A caller that wants a stamp, as ReadAndCut
    // does for the store's later comparison, must therefore pass mapPast as false.
    std::optional<sys::FileBytes> bytes =
        mapPast ? sys::ReadOrMapExistingModule(fileName_, source, maxBytes, seen_)
                : sys::ReadExistingModule(fileName_, source, maxBytes, seen_, stamp);
    if (!bytes) RaiseNoFile();
    CheckText(bytes->view());
    return std::move(*bytes);
}

namespace {

// Shared by the cut and the stream, so a record is built the same way whichever path delivers it.
auto RecordOf(Text name, com::ProcKind procKind, RecordText text, RecordPlace place) {
    auto record = com::MakeRef<CProcedure>();
    record->AddProcedure(std::move(name), procKind.code(), procKind.IsStatic(), Text());
    record->SetText(std::move(text));
    record->SetPlace(place.firstLine, place.lineCount);
    return record;
}

} // namespace

// A cut that fails keeps the records it made, as the analyzer's own; the next
// one starts afresh.
std::shared_ptr<ModuleCut> ModuleAnalyzer::ReadAndCut(size_t maxBytes) {
    // The cut exists before the read so that the stamp lands in it. If the read itself throws,
    // cut_ is not touched.
    auto cut = EmptyCut();
    sys::FileBytes bytes = ReadFile(maxBytes, false, &cut->stamp);
    return CutBytes(std::move(bytes), std::move(cut));
}

// Appends to the cut it is given, which must already have its empty record at position 0: the
// readers below count procedures from 1.
std::shared_ptr<ModuleCut> ModuleAnalyzer::CutBytes(sys::FileBytes bytes,
                                                    std::shared_ptr<ModuleCut> cut) {
    try {
        CutModuleFile(std::move(bytes), kind_, ErrorSource(kind_.tag, "Analyze"),
                      [&](Text name, com::ProcKind procKind, RecordText text, RecordPlace place) {
                          cut->records.Grow() =
                              RecordOf(std::move(name), procKind, std::move(text), place);
                      });
    } catch (...) {
        // Lets the procedures found before the error still be looked up. The store adds a cut to
        // its count only after it is returned, so this partial one is not counted.
        cut_ = cut;
        throw;
    }
    return cut;
}

com::Ref<CProcedure> ModuleAnalyzer::Procedures(const Variant &index) {
    if (!cut_) {
        std::lock_guard hold(analysing_);
        // Tested again under the lock because another thread may have set cut_ meanwhile.
        // analysed_ stays false, so a later Analyze still does its work.
        if (!cut_) cut_ = EmptyCut();
    }
    // A list read record by record: its errors' source is made only for an error.
    return cut_->records.LookupWith(
        index, [](const CProcedure &p) -> const Text & { return p.Name(); },
        [this] { return ErrorSource(kind_.tag, "Procedures"); });
}

com::Variant::Array ModuleAnalyzer::ProcedureNames() const {
    // cut_ is dereferenced below without a test, which relies on the count being 0 whenever there
    // is no cut.
    const int32_t n = ProceduresCount();
    if (n == 0) return {};
    const SlotList<CProcedure> &records = cut_->records;
    Variant::Array names;
    names.reserve(static_cast<size_t>(n));
    // The records lie apart in memory and the cut left them cold: each one is
    // asked for a few records ahead, and its name a few records after that.
    auto at = [&](int32_t i) { return records.At(static_cast<size_t>(i)).get(); };
    // With n = 20, step 1 asks for record 17 and the name of record 9; step 9 then asks for the
    // name of record 17, fetched eight steps before. Record requests stop after step 4 and name
    // requests after step 12, where they would pass the end.
    for (int32_t i = 1; i <= n; ++i) {
        if (i + 16 <= n) __builtin_prefetch(at(i + 16));
        if (i + 8 <= n && at(i + 8)) __builtin_prefetch(at(i + 8)->Name().data());
        const CProcedure *p = at(i);
        // An empty slot yields an empty name rather than being skipped, so names[i - 1] stays the
        // name of record i.
        names.emplace_back(p ? p->Name() : Text());
    }
    return names;
}

// Cuts afresh on each call and leaves cut_ and analysed_ alone. The lock covers only the fetching
// of the held text: the sink is called without it, so it can call back into members that take the
// lock.
void ModuleAnalyzer::StreamRecords(const com::Ref<com::Object> &sink) {
    std::shared_ptr<const std::string> held;
    {
        std::lock_guard hold(analysing_);
        if (fault_) throw *fault_;
        held = HeldTextLocked();
    }
    sys::FileBytes bytes = held ? sys::FileBytes::Shared(std::move(held))
                                : ReadFile(kMaxModuleFileBytes, true, nullptr);
    const CutSink hand = [&](Text name, com::ProcKind procKind, RecordText text,
                             RecordPlace place) {
        const int32_t code = procKind.code();
        // The name is copied into the record here, because the call below moves the original into
        // its own argument.
        Variant record(com::Ref<com::Object>(RecordOf(name, procKind, std::move(text), place)));
        com::Call(sink, "Record",
                  {std::move(record), Variant(std::move(name)), Variant(code),
                   Variant(place.firstLine), Variant(place.lineCount)});
    };
    const TextView source = ErrorSource(kind_.tag, "Analyze");
    // A text of exactly the limit is not past it. A larger one goes on only if it can be read in
    // place in the current ANSI code page; otherwise it is refused before the sink receives a
    // record.
    const bool past = bytes.view().size() > kMaxModuleFileBytes;
    // Past the bound only a file read where it lies: nothing of it is copied.
    if (past && !sys::ReadInPlace(bytes.view(), sys::AnsiCodePage()))
        sys::RaiseTooLarge(fileName_, ErrorSource(kind_.tag, "ReadModule"), kMaxModuleFileBytes);
    StreamModuleFile(std::move(bytes), kind_, source, hand, past);
}

void ModuleAnalyzer::EachRecord(const com::Ref<com::Object> &sink) const {
    // This copy keeps the cut alive through the loop even if the sink calls ReleaseCut. Without a
    // cut nothing is sent, and no analysis is started.
    const std::shared_ptr<const ModuleCut> cut = cut_;
    if (!cut) return;
    const size_t n = cut->records.Count();
    for (size_t i = 1; i <= n; ++i) {
        const com::Ref<CProcedure> &p = cut->records.At(i);
        // The sink has already received the records before the empty slot when this is raised.
        if (!p) com::RaiseStd(com::err::kObjectNotSet, ErrorSource(kind_.tag, "Procedures"));
        com::Call(sink, "Record",
                  {Variant(com::Ref<com::Object>(p)), Variant(p->Name()), Variant(p->ProcType()),
                   Variant(p->LineNumber()), Variant(p->LineCount())});
    }
}

// Members common to all kinds are tried first, then the kind's own table. False means that no
// member matched; errors thrown by a matched member pass to the caller.
bool ModuleAnalyzer::DoInvoke(std::string_view member, CallKind kind, Args &args, Variant &result) {
    if (com::MemberNameMatches("ComponentType", member) &&
        com::KindMatches(CallKind::PropertyGet, kind)) {
        result = Variant(static_cast<int32_t>(component_));
        return true;
    }
    if (com::MemberNameMatches("ProcedureNames", member) &&
        com::KindMatches(CallKind::PropertyGet, kind)) {
        result = Variant(ProcedureNames());
        return true;
    }
    if (com::MemberNameMatches("MakeFile", member) && com::KindMatches(CallKind::Method, kind)) {
        MakeFile();
        result = Variant();
        return true;
    }
    if (com::MemberNameMatches("EachRecord", member) && com::KindMatches(CallKind::Method, kind)) {
        EachRecord(args.Need(0, "Sink").ToObject());
        result = Variant();
        return true;
    }
    if (com::MemberNameMatches("TextBytes", member) &&
        com::KindMatches(CallKind::PropertyGet, kind)) {
        result = HeldTextBytes();
        return true;
    }
    if (com::MemberNameMatches("StreamRecords", member) &&
        com::KindMatches(CallKind::Method, kind)) {
        StreamRecords(args.Need(0, "Sink").ToObject());
        result = Variant();
        return true;
    }
    if (com::MemberNameMatches("ReleaseCut", member) && com::KindMatches(CallKind::Method, kind)) {
        ReleaseCut();
        result = Variant();
        return true;
    }
    // Each kind's member list is a table of its own.
    static thread_local com::LastFound<MemberDef> last;
    // The address of kind_ goes with the remembered result because the thread's one cache serves
    // analyzers of different kinds, whose tables may differ.
    const MemberDef *found = com::FindMember(last, &kind_, member, kind, [this](auto visit) {
        for (size_t k = 0; k < kind_.memberCount; ++k) {
            const AnalyzerMember id = kind_.members[k];
            // Leaving the row out makes the call end as an unknown member for kinds that do not
            // publish it; the C++ method still works for SetFileName.
            if (id == AnalyzerMember::GetPathAndTitle && !kind_.pathAndTitlePublic) continue;
            visit(kMemberDefs[static_cast<size_t>(id)]);
        }
    });
    if (!found) return false;
    result = found->fn(*this, args);
    return true;
}

} // namespace qm::engine
