// A small "Excel.Application" for the engine's tests: it opens a plain text
// description of a workbook instead of an .xls, so each test states the sheets,
// their visibility, the protection and where Excel should fail. Every call the
// engine makes is appended to "<workbook>.log", and so is the application's
// release, so tests can see whether Quit was sent.
//
// Description lines:
//   structure | windows        the workbook's structure / windows are protected
//   sheet <Visible> <name>     a module sheet; Visible is True, False, 2, -1 or 0;
//                              "\0" in the name stands for a NUL character
//   <code lines> ... end       its code lines until "end"
//   fail-open                  Workbooks.Open raises
//   fail-save <name>           SaveAs of that sheet raises
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/com/class_ids.h"
#include "platform/com/dispatch.h"
#include "platform/com/error.h"
#include "platform/com/fold.h"
#include "platform/com/server.h"
#include "platform/system/codepage.h"
#include "platform/system/file_write.h"

namespace {

using namespace qm;
using com::Args;
using com::CallKind;
using com::Member;
using com::Ref;
using com::Text;
using com::Variant;

// Fail raises every error with this one number, so only the description tells one failure from
// another.
constexpr int32_t kAppError = 1004;

// Opens the log in append mode and closes it again for each line, so every line is on disk when
// the call returns, and a log left by an earlier run on the same path grows instead of starting
// over.
void Log(const std::string &logFile, const std::string &line) {
    // The name is empty until Open sets it, so a Quit or a release before any Open leaves no
    // trace.
    if (logFile.empty()) return;
    std::ofstream(logFile, std::ios::app) << line << "\n";
}

[[noreturn]] void Fail(const std::string &what) {
    com::Raise(kAppError, u"FakeExcel", com::FromUtf8(what));
}

// The engine passes Open's and SaveAs's arguments by name; a positional one
// is not taken, so a call that relies on Excel's parameter order fails here.
Variant *NamedArg(Args &args, std::string_view name) {
    // The result points into args itself and is valid only as long as args is. Case does not
    // matter, and of two arguments with the same name the first wins.
    for (Args::Named &n : args.named())
        if (com::EqualsNoCase(n.name, name)) return &n.value;
    return nullptr;
}

// One State is shared by the application, its workbooks object and every sheet. Open fills in the
// log name once and all of them write to the same log from then on.
struct State {
    std::string logFile;
};

class FakeSheet final : public com::Dispatchable<FakeSheet> {
public:
    // Either a boolean or a 32-bit integer, as ParseVisible made it, so the engine meets both
    // forms.
    Variant visible;
    Text name;
    std::string code; // lines joined with CR LF, UTF-8
    bool failSave = false;
    std::shared_ptr<State> state;

    static std::span<const Member<FakeSheet>> Members() {
        static const Member<FakeSheet> kMembers[] = {
            {"Visible", CallKind::PropertyGet, [](FakeSheet &s, Args &) { return s.visible; }},
            {"Name", CallKind::PropertyGet, [](FakeSheet &s, Args &) { return Variant(s.name); }},
            {"SaveAs", CallKind::Method,
             [](FakeSheet &s, Args &args) {
                 Variant *file = NamedArg(args, "FileName");
                 Variant *format = NamedArg(args, "FileFormat");
                 // Logged before the checks below, so a refused or failing save shows in the log
                 // too. A missing argument appears as "?".
                 Log(s.state->logFile, "SaveAs " + (file ? com::ToUtf8(file->ToText()) : "?") +
                                           " " + (format ? std::to_string(format->ToLong()) : "?"));
                 if (!file || !format) Fail("SaveAs without FileName or FileFormat");
                 if (format->ToLong() != -4158) Fail("SaveAs: only the text format");
                 if (s.failSave) Fail("SaveAs failed for " + com::ToUtf8(s.name));
                 // The description is UTF-8, but the saved file gets ANSI bytes. Every code line
                 // ends in CR LF, the last one included.
                 sys::WriteFileBytes(file->ToText(), sys::EncodeAnsi(com::FromUtf8(s.code)));
                 return Variant();
             }},
        };
        return kMembers;
    }
};

class FakeModules final : public com::Dispatchable<FakeModules> {
public:
    std::vector<Ref<FakeSheet>> sheets;

    static std::span<const Member<FakeModules>> Members() {
        static const Member<FakeModules> kMembers[] = {
            {"_NewEnum", CallKind::Method,
             [](FakeModules &m, Args &) {
                 // The enumeration is a plain array of references to the sheets, in the order of
                 // their "sheet" lines.
                 Variant::Array items;
                 for (auto &s : m.sheets)
                     items.push_back(Variant(s));
                 return Variant(std::move(items));
             }},
            {"Count", CallKind::PropertyGet,
             [](FakeModules &m, Args &) { return Variant(static_cast<int32_t>(m.sheets.size())); }},
        };
        return kMembers;
    }
};

class FakeBook final : public com::Dispatchable<FakeBook> {
public:
    bool structure = false, windows = false;
    Ref<FakeModules> modules = com::MakeRef<FakeModules>();

    static std::span<const Member<FakeBook>> Members() {
        static const Member<FakeBook> kMembers[] = {
            {"Modules", CallKind::PropertyGet,
             [](FakeBook &b, Args &) { return Variant(b.modules); }},
            {"ProtectStructure", CallKind::PropertyGet,
             [](FakeBook &b, Args &) { return Variant(b.structure); }},
            {"ProtectWindows", CallKind::PropertyGet,
             [](FakeBook &b, Args &) { return Variant(b.windows); }},
        };
        return kMembers;
    }
};

// Keeps the type apart as well as the value: "True" gives a boolean while "-1" gives the integer
// -1. Any other word must begin with a number, since std::stol throws otherwise.
Variant ParseVisible(const std::string &v) {
    if (v == "True") return Variant(true);
    if (v == "False") return Variant(false);
    return Variant(static_cast<int32_t>(std::stol(v)));
}

Ref<FakeBook> ReadBook(const std::string &path, const std::shared_ptr<State> &state) {
    std::ifstream in(path);
    if (!in) Fail("cannot open " + path);
    auto book = com::MakeRef<FakeBook>();
    std::vector<std::string> failSaves;
    // Doubles as the parser's state: while it is set, lines are code of that sheet; while it is
    // empty, they are description lines.
    Ref<FakeSheet> sheet;
    std::string line;
    while (std::getline(in, line)) {
        // Inside a sheet even "structure" is code. Only a line that is exactly "end" closes it, so
        // "End Sub" or an indented "end" stays in the code.
        if (sheet) {
            if (line == "end")
                sheet.reset();
            else
                sheet->code += line + "\r\n";
            continue;
        }
        // The first word decides. Blank lines and unknown words match no branch and are passed
        // over.
        std::istringstream words(line);
        std::string word;
        words >> word;
        if (word == "structure")
            book->structure = true;
        else if (word == "windows")
            book->windows = true;
        else if (word == "fail-open")
            Fail("Open failed for " + path);
        else if (word == "fail-save") {
            std::string rest;
            std::getline(words >> std::ws, rest);
            // Collected here and matched only after the last line, so a fail-save line may stand
            // before or after its sheet, though not among its code lines.
            failSaves.push_back(rest);
        } else if (word == "sheet") {
            std::string visible, name;
            words >> visible;
            std::getline(words >> std::ws, name);
            sheet = com::MakeRef<FakeSheet>();
            sheet->visible = ParseVisible(visible);
            sheet->name = com::FromUtf8(name);
            // Each pass turns the two characters backslash and 0 into one NUL, so the four
            // characters A\0B become three. The name gets shorter each time, which ends the loop.
            for (size_t at; (at = sheet->name.find(u"\\0")) != Text::npos;)
                sheet->name.replace(at, 2, 1, u'\0'); // "\0" stands for a NUL
            sheet->state = state;
            // The book and the local variable refer to the same sheet, so the code lines that
            // follow still reach it, and the reset at "end" only drops the local reference.
            book->modules->sheets.push_back(sheet);
        }
    }
    // The comparison uses the finished sheet name, with its NULs in place, against the text of the
    // fail-save line as written.
    for (auto &s : book->modules->sheets)
        for (auto &f : failSaves)
            s->failSave = s->failSave || com::ToUtf8(s->name) == f;
    return book;
}

class FakeWorkbooks final : public com::Dispatchable<FakeWorkbooks> {
public:
    std::shared_ptr<State> state;
    // Empty until an Open succeeds.
    Ref<FakeBook> active;

    static std::span<const Member<FakeWorkbooks>> Members() {
        static const Member<FakeWorkbooks> kMembers[] = {
            {"Open", CallKind::Method,
             [](FakeWorkbooks &w, Args &args) {
                 Variant *file = NamedArg(args, "FileName");
                 if (!file) Fail("Open without FileName");
                 const std::string path = com::ToUtf8(file->ToText());
                 // Set before the first Log and before ReadBook, so an Open that fails still
                 // leaves its "Open" line behind.
                 w.state->logFile = path + ".log";
                 Log(w.state->logFile, "Open " + path);
                 // ReadBook may raise, and active then keeps the book it had before.
                 w.active = ReadBook(path, w.state);
                 return Variant(w.active);
             }},
        };
        return kMembers;
    }
};

class FakeApp final : public com::Dispatchable<FakeApp> {
public:
    std::shared_ptr<State> state = std::make_shared<State>();
    // Members are initialised in the order they are declared, so state must stay above books: the
    // lambda copies it and would otherwise read a pointer that is not yet built.
    Ref<FakeWorkbooks> books = [this] {
        auto b = com::MakeRef<FakeWorkbooks>();
        b->state = state;
        return b;
    }();

    // Runs when the last reference to the application goes, so a client that keeps one leaves no
    // "Release" line. The state is still alive here, as members are destroyed after the
    // destructor's body.
    ~FakeApp() override { Log(state->logFile, "Release"); }

    static std::span<const Member<FakeApp>> Members() {
        static const Member<FakeApp> kMembers[] = {
            {"Workbooks", CallKind::PropertyGet,
             [](FakeApp &a, Args &) { return Variant(a.books); }},
            {"ActiveWorkbook", CallKind::PropertyGet,
             [](FakeApp &a, Args &) { return Variant(Ref<com::Object>(a.books->active)); }},
            {"Quit", CallKind::Method,
             [](FakeApp &a, Args &) {
                 // Quit only writes its line and ends nothing, so the order of "Quit" and
                 // "Release" in the log is the caller's own.
                 Log(a.state->logFile, "Quit");
                 return Variant();
             }},
        };
        return kMembers;
    }
};

// Class ids are compared without regard to case, and any id but Excel's yields an empty reference.
Ref<com::Object> CreateFake(std::string_view clsid) {
    if (com::EqualsNoCase(clsid, com::clsid::kExcelApplication)) return com::MakeRef<FakeApp>();
    return {};
}

} // namespace

QM_COM_SERVER(CreateFake)
