// A small stand-in for the VB engine, registered under the VB project's class id
// by the window tests. It reads the same project and module lines as the real
// engine does in their simplest form, and can be told to fail:
//   FakeRaise=<code position>,<error number>   Codes(<position>) raises that error
//   FakeCount=<n>                              CodesCount answers n whatever is listed
// A module file that does not exist makes that code's Analyze raise 53.

#include <fstream>
#include <span>
#include <string>
#include <vector>

#include "platform/com/class_ids.h"
#include "platform/com/dispatch.h"
#include "platform/com/error.h"
#include "platform/com/server.h"
#include "platform/system/codepage.h"
#include "platform/system/files.h"
#include "platform/system/lines.h"

namespace {

using namespace qm;
using com::Args;
using com::CallKind;
using com::Member;
using com::Text;
using com::Variant;

// Works on its own copy and strips plain spaces only, so tabs stay and a text of spaces alone
// comes back empty.
Text Trim(Text s) {
    while (!s.empty() && s.front() == u' ')
        s.erase(s.begin());
    while (!s.empty() && s.back() == u' ')
        s.pop_back();
    return s;
}

// Case-sensitive. compare() cuts the range at the end of s, so a line shorter than p counts as no
// match and does not throw.
bool StartsWith(const Text &s, std::u16string_view p) {
    return s.compare(0, p.size(), p) == 0;
}

class FakeProc : public com::Dispatchable<FakeProc> {
public:
    Text name, text;
    // The table is a static local because the returned span only points at it; a plain local array
    // would be gone after the return. The other two Members functions rely on the same thing.
    static std::span<const Member<FakeProc>> Members() {
        static const Member<FakeProc> m[] = {
            {"Name", CallKind::PropertyGet, [](FakeProc &s, Args &) { return Variant(s.name); }},
            {"ProcText", CallKind::PropertyGet,
             [](FakeProc &s, Args &) { return Variant(s.text); }},
        };
        return m;
    }
};

// One module of the project. FakeProject::Analyze fills in the names and path without opening the
// file; procs stays empty until Analyze is called here, as ProceduresCount and Procedures do not
// start the reading themselves.
class FakeCode : public com::Dispatchable<FakeCode> {
public:
    Text fileName, fileTitle, name;
    bool analyzed = false;
    std::vector<com::Ref<FakeProc>> procs;

    // Splits the file in one pass. While current is empty the line is outside any procedure and
    // its text goes to general; a matching head line starts a procedure, which then collects every
    // line up to its end line.
    void Analyze() {
        // A repeated call must not append the same procedures again. The flag is set only after a
        // full read, so a call that raised can be tried again.
        if (analyzed) return;
        if (!sys::FileExists(fileName)) com::RaiseStd(com::err::kFileNotFound, u"FakeMdl!Analyze");
        com::Ref<FakeProc> general = com::MakeRef<FakeProc>();
        general->name = u"(General)";
        com::Ref<FakeProc> current;
        for (const Text &line : sys::ReadTextLines(fileName)) {
            if (!current) {
                // Heads are looked for only outside a procedure. Lines starting any other way,
                // such as a Property or an indented Sub, stay with the general text.
                for (std::u16string_view head :
                     {u"Public Sub ", u"Private Sub ", u"Sub ", u"Public Function ",
                      u"Private Function ", u"Function "}) {
                    if (StartsWith(line, head)) {
                        current = com::MakeRef<FakeProc>();
                        Text rest = line.substr(head.size());
                        // The name ends at the first bracket or space: "Private Function Beta(x"
                        // leaves "Beta(x", which gives "Beta". With neither present the whole rest
                        // is the name.
                        current->name = rest.substr(0, rest.find_first_of(u"( "));
                        break;
                    }
                }
            }
            (current ? current : general)->text += line + u"\r\n";
            // Tested after the line was added, so the end line belongs to its procedure and the
            // next line falls to general again.
            if (current && (StartsWith(line, u"End Sub") || StartsWith(line, u"End Function"))) {
                procs.push_back(current);
                current.reset();
            }
        }
        // Goes last and is listed even without text, so a module that was read has at least one
        // procedure.
        procs.push_back(general);
        analyzed = true;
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
             [](FakeCode &s, Args &) { return Variant(static_cast<int32_t>(s.procs.size())); }},
            {"Procedures", CallKind::PropertyGet,
             [](FakeCode &s, Args &a) {
                 const int32_t i = a.Need(0, "varIdx").ToLong();
                 // Positions count from 1. The check comes before the subtraction, so 0 and size +
                 // 1 raise the subscript error and never reach the vector.
                 if (i < 1 || i > static_cast<int32_t>(s.procs.size()))
                     com::RaiseStd(com::err::kSubscript, u"FakeMdl!Procedures");
                 return Variant(s.procs[static_cast<size_t>(i - 1)]);
             }},
        };
        return m;
    }
};

class FakeProject : public com::Dispatchable<FakeProject> {
public:
    Text fileName;
    std::vector<com::Ref<FakeCode>> codes;
    // Codes start at position 1, so raiseAt 0 matches no listed code. A count of -1 means no
    // override, which leaves FakeCount=0 usable.
    int32_t raiseAt = 0, raiseNumber = 0, count = -1;

    // Call once per object, after FileName is set: the folder is taken from it, and codes are
    // appended to those already there.
    void Analyze() {
        const Text folder = sys::FolderOf(fileName);
        for (const Text &raw : sys::ReadTextLines(fileName, u"FakePrj!Analyze")) {
            const size_t eq = raw.find(u'=');
            if (eq == Text::npos) continue;
            // Split at the first equals sign, so the value may hold more of them. The key is not
            // trimmed and must match exactly.
            const Text key = raw.substr(0, eq), value = raw.substr(eq + 1);
            if (key == u"FakeRaise") {
                const size_t comma = value.find(u',');
                // "2,91" sets position 2 and error number 91.
                raiseAt = Variant(value.substr(0, comma)).ToLong();
                raiseNumber = Variant(value.substr(comma + 1)).ToLong();
                continue;
            }
            if (key == u"FakeCount") {
                count = Variant(value).ToLong();
                continue;
            }
            if (key != u"Module" && key != u"Class" && key != u"Form") continue;
            auto code = com::MakeRef<FakeCode>();
            Text path = value;
            // "ModA; a.bas" gives the name ModA and the path a.bas. Without a semicolon the whole
            // value is the path and the name is taken from the file title below.
            if (const size_t semi = value.find(u';'); semi != Text::npos) {
                code->name = Trim(value.substr(0, semi));
                path = Trim(value.substr(semi + 1));
            }
            // Entries resolve against the project file's folder. Nothing checks here that the file
            // exists, so a missing module is still listed and fails only in its own Analyze.
            code->fileName = sys::FullPathName(folder + u"/" + path);
            const size_t slash = code->fileName.rfind(u'/');
            code->fileTitle = code->fileName.substr(slash + 1);
            if (code->name.empty())
                code->name = code->fileTitle.substr(0, code->fileTitle.rfind(u'.'));
            codes.push_back(code);
        }
    }

    static std::span<const Member<FakeProject>> Members() {
        static const Member<FakeProject> m[] = {
            {"FileName", CallKind::PropertyLet,
             [](FakeProject &s, Args &a) {
                 s.fileName = a.Value().ToText();
                 return Variant();
             }},
            {"FileName", CallKind::PropertyGet,
             [](FakeProject &s, Args &) { return Variant(s.fileName); }},
            {"Analyze", CallKind::Method,
             [](FakeProject &s, Args &) {
                 s.Analyze();
                 return Variant();
             }},
            {"CodesCount", CallKind::PropertyGet,
             [](FakeProject &s, Args &) {
                 // FakeCount=4 over three codes leads a caller that loops to the count into
                 // Codes(4), which raises the subscript error.
                 return Variant(s.count >= 0 ? s.count : static_cast<int32_t>(s.codes.size()));
             }},
            {"Codes", CallKind::PropertyGet,
             [](FakeProject &s, Args &a) {
                 const int32_t i = a.Need(0, "varIdx").ToLong();
                 // Comes before the range check, so the chosen error wins even at a position past
                 // the last code.
                 if (i == s.raiseAt)
                     com::Raise(s.raiseNumber, u"FakePrj!Codes", u"わざと起こしたエラーです。");
                 if (i < 1 || i > static_cast<int32_t>(s.codes.size()))
                     com::RaiseStd(com::err::kSubscript, u"FakePrj!Codes");
                 return Variant(s.codes[static_cast<size_t>(i - 1)]);
             }},
        };
        return m;
    }
};

// Each call makes a new project, so no codes or failure settings carry over between opened files.
// An unknown class id gets an empty reference.
com::Ref<com::Object> Create(std::string_view clsid) {
    if (clsid == com::clsid::kVBProject) return com::MakeRef<FakeProject>();
    return {};
}

} // namespace

QM_COM_SERVER(Create)
