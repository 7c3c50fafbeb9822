/*
 * Asks an engine's objects for members by name and fills C++ structs from the answers. CodeWalk
 * turns a 1-based position into a code object; ReadRecords has that object analyzed, takes its
 * records in one bulk call where it can, and fetches the rest one by one. For bulk and streamed
 * reading the engine calls back into a StreamSink, which has RecordReader build the ProcRecord and
 * passes it on. A member the engine lacks (error 438) mostly selects a slower path or an empty
 * answer, while other errors are stored in the result or raised, depending on the method.
 */
#include "client/code_records.h"

#include <functional>
#include <new>

#include "platform/com/client.h"
#include "platform/com/dispatch.h"
#include "platform/system/encoded_lines.h"
#include "platform/system/held_bytes.h"

namespace qm::client {
namespace {

using com::Args;
using com::Get;
using com::Ref;
using com::Variant;

// A property of an engine's object, or nothing from an engine without it
// (error 438); any other error passes.
std::optional<Variant> GetIfAnswered(const Ref<com::Object> &obj, std::string_view member,
                                     com::Args args = {}) {
    try {
        return Get(obj, member, std::move(args));
    } catch (const com::Error &e) {
        if (e.number() != com::err::kNoSuchMember) throw;
        return std::nullopt;
    }
}

// A variant that already holds a string is read directly; other kinds go through the conversion to
// text.
com::Text TextOf(const Variant &v) {
    return v.is(com::VarKind::String) ? v.text() : v.ToText();
}

} // namespace

// ProcRecord names this class as its friend, so the private engine reference, proc_, is set here
// and nowhere else. The three makers differ in how much they fill in.
class RecordReader {
public:
    // The argument order is the contract with the engine's call: record object, name, kind code,
    // first line, line count. The index comes from the caller because the call carries none.
    static ProcRecord Streamed(Args &args, int32_t index) {
        ProcRecord r;
        r.index = index;
        r.proc_ = args.Need(0, "Record").ToObject();
        r.name = TextOf(args.Need(1, "Name"));
        // A kind code that FromCode does not know leaves a default ProcKind instead of failing the
        // whole record.
        r.kind =
            com::ProcKind::FromCode(args.Need(2, "ProcType").ToLong()).value_or(com::ProcKind());
        r.line = args.Need(3, "LineNumber").ToLong();
        r.lines = args.Need(4, "LineCount").ToLong();
        return r;
    }
    // Sets no engine object, so Text() of such a record is empty and TextBytes() is null. Kind and
    // line places keep their defaults too.
    static ProcRecord Named(int32_t index, com::Text name) {
        ProcRecord r;
        r.index = index;
        r.name = std::move(name);
        return r;
    }
    static ProcRecord Read(const Ref<com::Object> &code, int32_t index, RecordParts parts) {
        ProcRecord r;
        r.index = index;
        r.proc_ = Get(code, "Procedures", {Variant(index)}).ToObject();
        r.name = TextOf(Get(r.proc_, "Name"));
        // Unlike a record from Named, this one already holds its engine object, so its text can
        // still be asked for.
        if (parts == RecordParts::Names) return r;
        r.kind =
            com::ProcKind::FromCode(Get(r.proc_, "ProcType").ToLong()).value_or(com::ProcKind());
        // An engine without line places: the record counts from its own first line.
        if (const std::optional<Variant> line = GetIfAnswered(r.proc_, "LineNumber")) {
            r.line = line->ToLong();
            // Asked only once LineNumber has been answered; otherwise both line and lines stay 0,
            // which readers take as having no place.
            r.lines = Get(r.proc_, "LineCount").ToLong();
        }
        return r;
    }
};

com::Text ProcRecord::Text() const {
    if (!proc_) return {};
    return TextOf(Get(proc_, "ProcText"));
}

// Null has two causes here: the record has no engine object, or the engine does not answer
// ProcTextBytes.
Ref<com::Object> ProcRecord::TextBytes() const {
    if (!proc_) return nullptr;
    const std::optional<Variant> bytes = GetIfAnswered(proc_, "ProcTextBytes");
    return bytes ? bytes->object() : nullptr;
}

// The cast checks the real type, so a null reference or an object of another class gives null. The
// pointer owns nothing: `bytes` must outlive its use.
const sys::EncodedLines *ProcRecord::AsLines(const Ref<com::Object> &bytes) {
    return dynamic_cast<const sys::EncodedLines *>(bytes.get());
}

namespace {

// What an analyzer hands on record by record, by the member "Record" (its cut's
// records, or those of a cut made for a stream).
class StreamSink final : public com::Object {
public:
    explicit StreamSink(std::function<void(ProcRecord &&)> each) : each_(std::move(each)) {}

protected:
    // Returning false tells the caller that this object has no such member, so anything but a
    // method call of "Record" is declined.
    bool DoInvoke(std::string_view member, com::CallKind kind, Args &args,
                  Variant &result) override {
        if (!com::MemberNameMatches("Record", member) ||
            !com::KindMatches(com::CallKind::Method, kind))
            return false;
        // The count is raised before use, so the first record gets index 1, matching the engine's
        // 1-based positions.
        each_(RecordReader::Streamed(args, ++count_));
        result = Variant();
        return true;
    }

private:
    std::function<void(ProcRecord &&)> each_;
    int32_t count_ = 0;
};

// The records the engine hands on in one call, into `into`; how many (none from an
// engine without the member). An error stops it with those before kept.
int32_t ReadHeld(const Ref<com::Object> &code, std::vector<ProcRecord> &into) {
    try {
        // The sink's callback holds `into` by reference, so it is valid only during this call.
        const Ref<com::Object> sink =
            com::MakeRef<StreamSink>([&](ProcRecord &&r) { into.push_back(std::move(r)); });
        com::Call(code, "EachRecord", {Variant(sink)});
    } catch (const com::Error &e) {
        if (e.number() != com::err::kNoSuchMember) throw;
    }
    // The size equals the number handed on only because `into` arrives empty; ReadRecords relies
    // on it to know where to continue.
    return static_cast<int32_t>(into.size());
}

} // namespace

CodeRecords ReadRecords(const Ref<com::Object> &code, RecordParts parts, com::TextView source) {
    CodeRecords out;
    try {
        // Analyze comes before the count and the records are asked for, and a failure in it ends
        // the reading with no procedures and the error set.
        com::Call(code, "Analyze");
        const int32_t n = Get(code, "ProceduresCount").ToLong();
        // A negative count would turn into a huge size_t, so it is raised to 0 first.
        out.procedures.reserve(static_cast<size_t>(std::max(n, 0)));
        int32_t first = 1;
        // A listing takes every name in one call where the engine answers it.
        if (parts == RecordParts::Names)
            if (const std::optional<Variant> names = GetIfAnswered(code, "ProcedureNames");
                names && names->is(com::VarKind::Array) &&
                names->array().size() == static_cast<size_t>(n)) {
                int32_t i = 0;
                for (const Variant &name : names->array())
                    out.procedures.push_back(RecordReader::Named(++i, TextOf(name)));
                // Moves the start past the end so that the loop below reads nothing. If the
                // array's size differs from n, first stays 1 and the loop reads each name itself.
                first = n + 1;
            }
        // Every member of every record in one call, where the engine hands them on so.
        if (parts == RecordParts::All && n > 0) first = ReadHeld(code, out.procedures) + 1;
        // Fills in what the bulk call did not deliver. With n = 5, five records handed on give
        // first = 6 and no pass; none handed on give first = 1 and five passes.
        for (int32_t i = first; i <= n; ++i)
            out.procedures.push_back(RecordReader::Read(code, i, parts));
    } catch (const com::Error &e) {
        // Records already pushed stay in out.procedures, so a caller must check the error before
        // taking the list as complete.
        out.error = e;
    } catch (const std::bad_alloc &) {
        out.error = com::StdError(com::err::kOutOfMemory, com::Text(source));
    }
    return out;
}

// The call is made for the error it raises: a normal return means that the member has none.
std::optional<com::Error> KeptProjectError(const Ref<com::Object> &group, int32_t position) {
    try {
        com::Call(group, "RaiseProjectError", {Variant(position)});
    } catch (const com::Error &e) {
        return e;
    }
    return std::nullopt;
}

std::optional<CodeRecords>
CodeWalk::Stream(int32_t position, const std::function<void(const ProcRecord &)> &each) const {
    CodeRecords out;
    try {
        // The record lives only for the length of the callback, so `each` must copy what it wants
        // to keep.
        const Ref<com::Object> sink = com::MakeRef<StreamSink>([&](ProcRecord &&r) { each(r); });
        com::Call(CodeObject(position), "StreamRecords", {Variant(sink)});
    } catch (const com::Error &e) {
        // An empty optional means that streaming is not available and the caller needs another
        // way; other failures come back as a CodeRecords with its error set.
        if (e.number() == com::err::kNoSuchMember) return std::nullopt;
        out.error = e;
    } catch (const std::bad_alloc &) {
        out.error = com::StdError(com::err::kOutOfMemory, u"Quillmap");
    }
    return out;
}

// Error 7 alone is not enough, since a failed allocation carries that number too; the fault must
// say that the file was too large.
bool CodeWalk::TooLargeToHold(const com::Error &e) {
    return e.number() == com::err::kOutOfMemory && e.fault() &&
           e.fault()->kind() == com::FaultKind::FileTooLarge;
}

void CodeWalk::Release(int32_t position) const noexcept {
    try {
        // CodeObject stands inside the try as well, because it can raise and this method is
        // noexcept.
        com::Call(CodeObject(position), "ReleaseCut");
    } catch (...) {
        // An engine without the member, or no code there: nothing held to let go of.
    }
}

int32_t CodeWalk::CodesCount() const {
    return Get(project_, "CodesCount").ToLong();
}

Ref<com::Object> CodeWalk::CodeObject(int32_t position) const {
    return Get(project_, "Codes", {Variant(position)}).ToObject();
}

CodeInfo CodeWalk::Code(int32_t position) const {
    CodeInfo c;
    c.position = position;
    const Ref<com::Object> code = CodeObject(position);
    c.name = TextOf(Get(code, "Name"));
    c.fileName = TextOf(Get(code, "FileName"));
    c.fileTitle = TextOf(Get(code, "FileTitle"));
    if (const std::optional<Variant> type = GetIfAnswered(code, "ComponentType"))
        c.component = com::ComponentTypeOf(type->ToLong());
    // Only a group is asked for the member project, so elsewhere project stays 0 and inWorkbook
    // false. The test at the end needs inWorkbook, so this has to come before it.
    if (type_ == com::ProjectType::VbGroup) {
        c.project = Get(project_, "CodeProject", {Variant(position)}).ToLong();
        c.inWorkbook = MemberType(c.project) == com::ProjectType::Workbook;
    }
    if (readsFiles_ && (type_ == com::ProjectType::Workbook || c.inWorkbook)) MakeFileOf(code);
    return c;
}

void CodeWalk::MakeFileOf(const Ref<com::Object> &code) {
    try {
        com::Call(code, "MakeFile");
    } catch (const com::Error &) {
        // An engine without the member reads from files it wrote itself; a file that
        // cannot be made is the code's fault, which its Analyze raises.
    }
}

void CodeWalk::MakeFile(int32_t position) const {
    MakeFileOf(CodeObject(position));
}

std::shared_ptr<const std::string> CodeWalk::HeldText(int32_t position) const {
    const std::optional<Variant> bytes = GetIfAnswered(CodeObject(position), "TextBytes");
    // The kind is checked before object() is taken, so an answer that is not an object counts as
    // no held text.
    return bytes && bytes->is(com::VarKind::Object) ? sys::HeldBytes::Of(bytes->object()) : nullptr;
}

// A plain VB project costs one property per line. Other kinds go through Code, which may also make
// the workbook code's file when the walk reads files.
CodeWalk::Listed CodeWalk::ListEntry(int32_t position, bool fullPath) const {
    Listed l;
    if (type_ == com::ProjectType::VbProject) {
        l.line = TextOf(Get(CodeObject(position), fullPath ? "FileName" : "FileTitle"));
        return l;
    }
    const CodeInfo c = Code(position);
    l.line = fullPath ? c.fileName : ListName(c);
    l.project = c.project;
    return l;
}

// Titles are matched to codes by place alone, so an array whose size differs from CodesCount is
// refused.
std::optional<std::vector<com::Text>> CodeWalk::Titles() const {
    if (type_ != com::ProjectType::VbProject) return std::nullopt;
    try {
        const Variant titles = Get(project_, "CodeTitles");
        if (!titles.is(com::VarKind::Array) ||
            titles.array().size() != static_cast<size_t>(CodesCount()))
            return std::nullopt;
        std::vector<com::Text> out;
        out.reserve(titles.array().size());
        for (const Variant &t : titles.array())
            out.push_back(TextOf(t));
        return out;
    } catch (const com::Error &) {
        return std::nullopt; // an engine without them: each code is asked
    }
}

com::Text CodeWalk::FileOf(int32_t position) const {
    return TextOf(Get(CodeObject(position), "FileName"));
}

com::ProjectType CodeWalk::MemberType(int32_t project) const {
    // A group's members are VB projects; those of a folder's set say what they are.
    const std::optional<Variant> type =
        GetIfAnswered(Get(project_, "Projects", {Variant(project)}).ToObject(), "PrjType");
    const com::ProjectType t =
        type ? com::ProjectTypeFromCode(type->ToLong()) : com::ProjectType::None;
    // A member that gives no type, or one that maps to None, is treated as a VB project.
    return t == com::ProjectType::None ? com::ProjectType::VbProject : t;
}

com::Text CodeWalk::MemberTitle(int32_t project) const {
    return TextOf(Get(Get(project_, "Projects", {Variant(project)}).ToObject(), "FileTitle"));
}

std::vector<com::Text> CodeWalk::InputFiles() const {
    std::vector<com::Text> files;
    // Takes a function rather than a text so that the engine is asked inside the try: one code
    // that fails is skipped and the others are still listed.
    auto add = [&](const std::function<com::Text()> &name) {
        try {
            if (com::Text f = name(); !f.empty()) files.push_back(std::move(f));
        } catch (const com::Error &) {
            // A code the engine cannot name was not read either.
        }
    };
    add([&] { return TextOf(Get(project_, "FileName")); });
    // Empty for anything but a group, so no check of the type is needed here. Errors raised by
    // Members itself are not caught.
    for (const Member &m : Members())
        files.push_back(m.fileName);
    const int32_t count = CodesCount();
    for (int32_t i = 1; i <= count; ++i)
        add([&] { return TextOf(Get(CodeObject(i), "FileName")); });
    return files;
}

std::vector<CodeWalk::Member> CodeWalk::Members() const {
    std::vector<Member> out;
    if (type_ != com::ProjectType::VbGroup) return out;
    const int32_t n = Get(project_, "ProjectsCount").ToLong();
    for (int32_t p = 1; p <= n; ++p) {
        Member m;
        m.position = p;
        m.project = Get(project_, "Projects", {Variant(p)}).ToObject();
        m.fileName = TextOf(Get(m.project, "FileName"));
        m.fileTitle = TextOf(Get(m.project, "FileTitle"));
        m.error = KeptProjectError(project_, p);
        // A member with a kept error is not asked for its type and keeps the default, VbProject,
        // so test error before relying on type.
        if (!m.error) m.type = MemberType(p);
        // Copied so that the walk made by Member::Walk treats files as this one does.
        m.readsFiles = readsFiles_;
        out.push_back(std::move(m));
    }
    return out;
}

} // namespace qm::client
