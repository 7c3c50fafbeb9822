// The tests' stand-in engine, served for both engine class ids. It reads the project
// and module files it is given in their simplest form (Module=, Class= and Form=
// lines; Sub and Function heads at the start of a line), and a project file can tell
// it to fail:
//   FakeFail=<error number>                    Analyze raises that error
//   FakeRaise=<code position>,<error number>   Codes(<position>) raises that error
//   FakeCount=<n>                              CodesCount answers n whatever is listed
//   FakeHost=<host code>                       Inspect says: a compound file of that host
//                                              without macros (without the line, the engine
//                                              knows no Inspect, as an older one)
// A module file that does not exist makes that code's Analyze raise 53. Codes takes
// a Long index only, so a test sees that the index reached it unchanged. The hooks
// the tests read: a code's Position and ClassId (of the project that handed it
// out), and the project's ClassId and Stats (projects created and Analyze calls
// made by the whole server).

#include <atomic>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/com/class_ids.h"
#include "platform/com/dispatch.h"
#include "platform/com/error.h"
#include "platform/com/server.h"
#include "platform/system/full_path.h"
#include "platform/system/lines.h"
#include "platform/system/native_path.h"

namespace {

using namespace qm;
using com::Args;
using com::CallKind;
using com::Member;
using com::Text;
using com::Variant;

// Counted over the whole process and never set back, so a test has to compare Stats before and
// after what it does. Atomic, so that projects on several threads can count at once.
std::atomic<int32_t> g_created{0};
std::atomic<int32_t> g_analyzed{0};

Text Trim(Text s) {
    while (!s.empty() && s.front() == u' ')
        s.erase(s.begin());
    while (!s.empty() && s.back() == u' ')
        s.pop_back();
    return s;
}

// A text shorter than p compares unequal, so no length check is needed. Case counts: "sub " is not
// taken for "Sub ".
bool StartsWith(const Text &s, std::u16string_view p) {
    return s.compare(0, p.size(), p) == 0;
}

// One procedure as the engine hands it out: plain data that FakeCode::Analyze fills in and clients
// can only read.
class FakeProc : public com::Dispatchable<FakeProc> {
public:
    Text name, text;
    static std::span<const Member<FakeProc>> Members() {
        static const Member<FakeProc> m[] = {
            {"Name", CallKind::PropertyGet, [](FakeProc &s, Args &) { return Variant(s.name); }},
            {"ProcText", CallKind::PropertyGet,
             [](FakeProc &s, Args &) { return Variant(s.text); }},
        };
        return m;
    }
};

// One module file. FakeProject::Analyze makes it with its name and path only; the procedures are
// there after the code's own Analyze, and until then ProceduresCount answers 0.
class FakeCode : public com::Dispatchable<FakeCode> {
public:
    FakeCode(int32_t position, Text clsid) : position_(position), clsid_(std::move(clsid)) {}

    Text fileName, fileTitle, name;

    void Analyze() {
        // A second call must not list the procedures twice. The flag is set as the last step, so a
        // call that raised for a missing file can be repeated.
        if (analyzed_) return;
        if (!sys::FileExists(fileName)) com::RaiseStd(com::err::kFileNotFound, u"FakeMdl!Analyze");
        com::Ref<FakeProc> general = com::MakeRef<FakeProc>();
        general->name = u"(General)";
        // Empty while the lines read belong to no procedure. It decides both whether a head is
        // looked for and which text a line goes to.
        com::Ref<FakeProc> current;
        for (const Text &line : sys::ReadTextLines(fileName)) {
            if (!current) {
                // The space at the end of each head keeps a line such as "Subtotal = 1" from
                // opening a procedure. No head is the beginning of another, so their order does
                // not matter.
                for (std::u16string_view head :
                     {u"Public Sub ", u"Private Sub ", u"Sub ", u"Public Function ",
                      u"Private Function ", u"Function "}) {
                    if (StartsWith(line, head)) {
                        current = com::MakeRef<FakeProc>();
                        Text rest = line.substr(head.size());
                        // Cuts at the first parenthesis or space: "Sub Add()" leaves "Add()" after
                        // the head and gives "Add". With neither in the line, the whole rest is
                        // the name.
                        current->name = rest.substr(0, rest.find_first_of(u"( "));
                        break;
                    }
                }
            }
            (current ? current : general)->text += line + u"\r\n";
            if (current && (StartsWith(line, u"End Sub") || StartsWith(line, u"End Function"))) {
                procs_.push_back(current);
                current.reset();
            }
        }
        // Goes in last, after the procedures in file order, and also when it has no text. A file
        // with two procedures therefore answers a count of 3, with "(General)" at index 3.
        procs_.push_back(general);
        analyzed_ = true;
    }

    static std::span<const Member<FakeCode>> Members() {
        static const Member<FakeCode> m[] = {
            {"FileName", CallKind::PropertyGet,
             [](FakeCode &s, Args &) { return Variant(s.fileName); }},
            {"FileTitle", CallKind::PropertyGet,
             [](FakeCode &s, Args &) { return Variant(s.fileTitle); }},
            {"Name", CallKind::PropertyGet, [](FakeCode &s, Args &) { return Variant(s.name); }},
            {"Analyze", CallKind::Method,
             [](FakeCode &s, Args &) {
                 s.Analyze();
                 return Variant();
             }},
            {"ProceduresCount", CallKind::PropertyGet,
             [](FakeCode &s, Args &) { return Variant(static_cast<int32_t>(s.procs_.size())); }},
            {"Procedures", CallKind::PropertyGet,
             [](FakeCode &s, Args &a) {
                 const int32_t i = a.Need(0, "varIdx").ToLong();
                 // Indexes start at 1 as in the client's language; the vector's start at 0, hence
                 // the i - 1 below.
                 if (i < 1 || i > static_cast<int32_t>(s.procs_.size()))
                     com::RaiseStd(com::err::kSubscript, u"FakeMdl!Procedures");
                 return Variant(s.procs_[static_cast<size_t>(i - 1)]);
             }},
            {"Position", CallKind::PropertyGet,
             [](FakeCode &s, Args &) { return Variant(s.position_); }},
            {"ClassId", CallKind::PropertyGet,
             [](FakeCode &s, Args &) { return Variant(s.clsid_); }},
        };
        return m;
    }

private:
    int32_t position_;
    Text clsid_;
    bool analyzed_ = false;
    std::vector<com::Ref<FakeProc>> procs_;
};

// The project object clients create. FileName has to be set before Analyze or Inspect, since both
// read that file again; Codes and CodesCount answer from what Analyze listed.
class FakeProject : public com::Dispatchable<FakeProject> {
public:
    explicit FakeProject(std::string_view clsid) : clsid_(com::FromUtf8(clsid)) { ++g_created; }

    void Analyze() {
        // Counted before the file is read, so an Analyze that fails is in Stats as well.
        ++g_analyzed;
        const Text folder = sys::FolderOf(fileName_);
        for (const Text &raw : sys::ReadTextLines(fileName_, u"FakePrj!Analyze")) {
            const size_t eq = raw.find(u'=');
            if (eq == Text::npos) continue;
            const Text key = raw.substr(0, eq), value = raw.substr(eq + 1);
            // Raises on reaching the line: modules named above it are already listed, those below
            // it are not.
            if (key == u"FakeFail")
                com::Raise(Variant(value).ToLong(), u"FakePrj!Analyze", u"cannot read");
            if (key == u"FakeRaise") {
                // "FakeRaise=2,70" sets raiseAt_ to 2 and raiseNumber_ to 70. Nothing is raised
                // yet; that happens when Codes is asked for position 2.
                const size_t comma = value.find(u',');
                raiseAt_ = Variant(value.substr(0, comma)).ToLong();
                raiseNumber_ = Variant(value.substr(comma + 1)).ToLong();
                continue;
            }
            if (key == u"FakeCount") {
                count_ = Variant(value).ToLong();
                continue;
            }
            if (key != u"Module" && key != u"Class" && key != u"Form") continue;
            // The position is the size before the push plus one, so it equals the index under
            // which Codes hands this code out.
            auto code = com::MakeRef<FakeCode>(static_cast<int32_t>(codes_.size()) + 1, clsid_);
            Text path = value;
            // "Util; Util.bas" gives the name Util and the path Util.bas. A value without a
            // semicolon, as in Form= lines, is the path alone, and the name is taken from the
            // file's title below.
            if (const size_t semi = value.find(u';'); semi != Text::npos) {
                code->name = Trim(value.substr(0, semi));
                path = Trim(value.substr(semi + 1));
            }
            code->fileName = sys::FullPathName(folder + u"/" + path);
            // If there were no slash, rfind would answer npos and slash + 1 would wrap to 0, which
            // makes the whole name the title.
            const size_t slash = code->fileName.rfind(u'/');
            code->fileTitle = code->fileName.substr(slash + 1);
            // Only the last dot ends the name: "a.b.bas" becomes "a.b". A title without a dot is
            // kept whole.
            if (code->name.empty())
                code->name = code->fileTitle.substr(0, code->fileTitle.rfind(u'.'));
            codes_.push_back(code);
        }
    }

    void Inspect() {
        // 9 is the length of "FakeHost=". With several such lines the last one counts.
        for (const Text &raw : sys::ReadTextLines(fileName_, u"FakePrj!Inspect"))
            if (raw.starts_with(u"FakeHost=")) host_ = Variant(raw.substr(9)).ToLong();
        // Raises the same kind of error as a call to a member that does not exist, which is how a
        // client meets an engine that has no Inspect.
        if (!host_) com::RaiseStd(com::err::kNoSuchMember, u"FakePrj!Inspect");
    }

    static std::span<const Member<FakeProject>> Members() {
        static const Member<FakeProject> m[] = {
            {"FileName", CallKind::PropertyLet,
             [](FakeProject &s, Args &a) {
                 s.fileName_ = a.Value().ToText();
                 return Variant();
             }},
            {"FileName", CallKind::PropertyGet,
             [](FakeProject &s, Args &) { return Variant(s.fileName_); }},
            {"Analyze", CallKind::Method,
             [](FakeProject &s, Args &) {
                 s.Analyze();
                 return Variant();
             }},
            {"CodesCount", CallKind::PropertyGet,
             [](FakeProject &s, Args &) {
                 // Negative means that no FakeCount line was read, so FakeCount=0 still answers 0
                 // for a project that lists modules.
                 return Variant(s.count_ >= 0 ? s.count_ : static_cast<int32_t>(s.codes_.size()));
             }},
            {"Codes", CallKind::PropertyGet,
             [](FakeProject &s, Args &a) {
                 const Variant &idx = a.Need(0, "varIdx");
                 if (!idx.is(com::VarKind::Long))
                     com::RaiseStd(com::err::kSubscript, u"FakePrj!Codes");
                 const int32_t i = idx.lng();
                 // Tested before the range, so a position past the last code can be made to raise
                 // its own error number too.
                 if (i == s.raiseAt_)
                     com::Raise(s.raiseNumber_, u"FakePrj!Codes", u"わざと起こしたエラーです。");
                 if (i < 1 || i > static_cast<int32_t>(s.codes_.size()))
                     com::RaiseStd(com::err::kSubscript, u"FakePrj!Codes");
                 return Variant(s.codes_[static_cast<size_t>(i - 1)]);
             }},
            {"Inspect", CallKind::Method,
             [](FakeProject &s, Args &) {
                 s.Inspect();
                 return Variant();
             }},
            {"Host", CallKind::PropertyGet,
             [](FakeProject &s, Args &) { return s.host_ ? Variant(*s.host_) : Variant(); }},
            {"Container", CallKind::PropertyGet,
             [](FakeProject &s, Args &) { return s.host_ ? Variant(int32_t{1}) : Variant(); }},
            {"HasVBProject", CallKind::PropertyGet,
             [](FakeProject &s, Args &) { return s.host_ ? Variant(false) : Variant(); }},
            {"ClassId", CallKind::PropertyGet,
             [](FakeProject &s, Args &) { return Variant(s.clsid_); }},
            {"Stats", CallKind::PropertyGet,
             [](FakeProject &, Args &) {
                 // The order is part of what tests rely on: projects created first, Analyze calls
                 // second.
                 return Variant(
                     Variant::Array{Variant(g_created.load()), Variant(g_analyzed.load())});
             }},
        };
        return m;
    }

private:
    Text clsid_;
    Text fileName_;
    std::vector<com::Ref<FakeCode>> codes_;
    // count_ starts at -1 because 0 is a count that a project file may ask for.
    int32_t raiseAt_ = 0, raiseNumber_ = 0, count_ = -1;
    std::optional<int32_t> host_;
};

// Both ids get the same class; the project keeps the id it was made with, which its codes repeat
// as ClassId. An unknown id gets an empty reference.
com::Ref<com::Object> Create(std::string_view clsid) {
    if (clsid == com::clsid::kVBProject || clsid == com::clsid::kExcelProject)
        return com::MakeRef<FakeProject>(clsid);
    return {};
}

} // namespace

QM_COM_SERVER(Create)
