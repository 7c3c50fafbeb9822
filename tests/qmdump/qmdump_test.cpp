// qmdump run as a program on small projects of our own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/system/file_read.h"
#include "platform/system/native_path.h"
#include "tools/qmdump/ctags.h"
#include "tools/qmdump/cut_short.h"
#include "tools/qmdump/json_text.h"
#include "tools/qmdump/terminal_text.h"

#include "tests/00_support/xls_writer.h"
#include "tests/qmdump/qmdump_run.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// Clang reports the address sanitizer through __has_feature, GCC through __SANITIZE_ADDRESS__; the
// out-of-memory test checks both. The #if is nested because a preprocessor without __has_feature
// could not parse the call on the same line.
#define QM_HAS_ASAN 1
#endif
#endif
#ifndef QM_HAS_ASAN
// The fallback gives the macro a value in every build, so the #if around the out-of-memory test
// always reads a number.
#define QM_HAS_ASAN 0
#endif

namespace {

using qm::test::BinFolder;
using qm::test::Json;
using qm::test::kData;
using qm::test::Language;
using qm::test::OnlyLineEnds;
using qm::test::Outcome;
using qm::test::Proj;
using qm::test::Qmdump;
using qm::test::QmdumpExcelTest;
using qm::test::QmdumpTest;
using qm::test::WriteFile;

// One record as the JSON form should give it. In the expectations below type 0 is "(General)", 1 a
// Sub, 3 a Private Sub, 5 a Function and 9 a Property Get.
struct Proc {
    const char *name;
    int type;
    // UTF-8, with its line ends. It is compared as a C string, so an expected text holding a NUL
    // would end there.
    const char *text;
};

// Compares the records one by one, in the order the listing gives them. `what` is printed with
// each failure, because several callers run this in a loop over files. The ASSERT leaves only this
// helper: the calling test goes on after a wrong count.
void ExpectProcedures(const QJsonValue &procedures, std::initializer_list<Proc> expected,
                      const char *what) {
    // A value that is missing or no array becomes an empty list, so it fails at the count below
    // unless nothing was expected.
    QJsonArray list = procedures.toArray();
    // The count has to match before the loop, which indexes `list` by the position in `expected`
    // and would otherwise run past its end.
    ASSERT_EQ(list.size(), static_cast<qsizetype>(expected.size())) << what;
    int i = 0;
    for (const Proc &e : expected) {
        QJsonObject p = list[i++].toObject();
        EXPECT_EQ(p["name"].toString().toStdString(), e.name) << what;
        // The default of -1 keeps a missing or non-numeric type apart from 0, which is the valid
        // type of "(General)".
        EXPECT_EQ(p["type"].toInt(-1), e.type) << what << " " << e.name;
        EXPECT_EQ(p["text"].toString().toStdString(), e.text) << what << " " << e.name;
    }
}

// The records of Util.bas, shared by the tests of App.vbp, App.mak and Missing.vbp. Procedures
// come in file order and "(General)" last, though its lines stand at the head of the file. The
// comment above Add belongs to Add's text, not to "(General)".
const std::initializer_list<Proc> kUtil = {
    {"Add", 5,
     "' \xE5\x90\x88\xE8\xA8\x88\xE3\x82\x92\xE8\xBF\x94\xE3\x81\x99\r\n" // the Shift-JIS comment,
                                                                          // decoded
     "Public Function Add(a As Long, b As Long) As Long\r\n    Add = a + b\r\nEnd Function\r\n"},
    {"Helper", 3, "Private Sub Helper()\r\nEnd Sub\r\n"},
    {"(General)", 0, "Option Explicit\r\n\r\n"},
};
// The records of Stack.cls. The declaration before the first procedure, with the blank line after
// it, makes up "(General)".
const std::initializer_list<Proc> kStack = {
    {"Count", 9, "Public Property Get Count() As Long\r\n    Count = mCount\r\nEnd Property\r\n"},
    {"(General)", 0, "Private mCount As Long\r\n\r\n"},
};

// Procedure texts carry tabs, form feeds and other control characters, and text
// beyond the BMP: each string must stay valid JSON and read back unchanged.
TEST(JsonString, EveryTextReadsBackUnchanged) {
    // U+0001 to U+001F in one text. U+0000 is left to a text of its own below, which is built by
    // count because a literal taken as a pointer would end at it.
    std::u16string controls;
    for (char16_t c = 1; c < 0x20; ++c)
        controls += c;
    // Beside the C0 controls these hold what JSON itself lets stand raw but a terminal acts on:
    // DEL, the C1 controls U+009B and U+0085, and bidirectional marks. A surrogate pair stands at
    // the start of one text.
    const std::u16string texts[] = {
        u"",
        controls,
        u"say \"hi\" \\ C:\\Work\u007f",
        u"' \u5408\u8a08\r\nEnd Sub\r\n",
        u"\U00020BB7\U0001F600 after",
        std::u16string(1, u'\0') + u"nul",
        u"csi\u009b2J \u0085 \u202Egnp.exe \u2066\u200F\u061C",
    };
    // A vector, so that the mixed texts can be added: 33 of them, k = 1, 4, ... 97, each 100 units
    // long. With k = 1 the string takes 6 + 99 bytes and two quotes, 107 in all; with k = 97 it
    // takes 582 + 3 + 2 = 587. A buffer sized for one unit a byte, or grown once too few, shows up
    // here.
    std::vector<std::u16string> all(std::begin(texts), std::end(texts));
    // Escapes take six bytes a unit: the plain text after any number of them still fits.
    for (size_t k = 1; k < 100; k += 3)
        all.push_back(std::u16string(k, u'\0') + std::u16string(100 - k, u'a'));
    for (const std::u16string &t : all) {
        // OnlyLineEnds lets a line feed through, so the check below looks for that one separately:
        // inside a JSON string it has to be escaped too.
        const std::string json = qm::qmdump::JsonString(t);
        // No control a terminal acts on, nor a bidirectional one, stays raw.
        EXPECT_TRUE(OnlyLineEnds(QByteArray::fromStdString(json)) && json.find('\n') == json.npos)
            << json;
        // Raw bidirectional characters are valid JSON and would pass the round trip below, so the
        // written text itself is searched for them.
        EXPECT_EQ(QString::fromStdString(json).indexOf(QRegularExpression(QStringLiteral(
                      "[\\x{061C}\\x{200E}\\x{200F}\\x{202A}-\\x{202E}\\x{2066}-\\x{2069}]"))),
                  -1)
            << json;
        // QJsonDocument holds an object or an array at its top, so the bare string is wrapped in
        // an array of one element.
        QJsonParseError error{};
        QJsonDocument doc =
            QJsonDocument::fromJson(QByteArray::fromStdString("[" + json + "]"), &error);
        ASSERT_EQ(error.error, QJsonParseError::NoError) << json;
        // The length is passed on because one of the texts starts with U+0000; a search for the
        // terminator would give an empty string there.
        EXPECT_EQ(doc.array()[0].toString(),
                  QString::fromUtf16(t.data(), static_cast<qsizetype>(t.size())))
            << json;
    }
    // A pair is one character, written as its four UTF-8 bytes.
    EXPECT_EQ(qm::qmdump::JsonString(u"\U00020BB7"), "\"\xF0\xA0\xAE\xB7\"");
}

TEST(TerminalText, ControlCharactersAreEscapedTheRestKept) {
    struct Case {
        std::u16string text;
        std::string printed;
    };
    // Some literals are split after a hex escape because the escape takes every hex digit that
    // follows: "\x9b2J" would be read as \x9b2 and then J.
    const Case cases[] = {
        {u"Module1", "Module1"},
        {u"\u5408\u8a08 \U0001F600 ~", "\xE5\x90\x88\xE8\xA8\x88 \xF0\x9F\x98\x80 ~"},
        {u"Red\x1b[31m", "Red\\x1B[31m"},
        {u"A\r\n    Forged", "A\\x0D\\x0A    Forged"},
        {u"tab\tdel\x7f", "tab\\x09del\\x7F"},
        {u"csi\x9b"
         u"2J nel\x85",
         "csi\\x9B2J nel\\x85"},
        {std::u16string(1, u'\0') + u"nul", "\\x00nul"},
        {u"\u00a0nbsp \\x41", "\xC2\xA0nbsp \\x41"}, // not a control character
        // The bidirectional controls, which would show the name reordered.
        {u"Invoice\u202Etxt.bas", "Invoice\\u202Etxt.bas"},
        {u"\u202A\u202B\u202C\u202D \u2066\u2067\u2068\u2069 \u200E\u200F\u061C",
         "\\u202A\\u202B\\u202C\\u202D \\u2066\\u2067\\u2068\\u2069 \\u200E\\u200F\\u061C"},
        {u"\u2029\u200D\u05D0", "\xE2\x80\xA9\xE2\x80\x8D\xD7\x90"}, // no bidi controls
    };
    for (const Case &c : cases)
        EXPECT_EQ(qm::qmdump::TerminalText(c.text), c.printed) << c.printed;
}

// TerminalMessage turns a run of two or more line feeds into one space and escapes a single one.
// So "a\n\n\nb\n\n" gives "a b ", with a space for the run at the end too, while "one\nline" keeps
// a visible \x0A.
TEST(TerminalText, MessageParagraphsStandOnOneLine) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"No file.\n\n'/p/a.vbp' is a folder.", "No file. '/p/a.vbp' is a folder."},
        {u"a\n\n\nb\n\n", "a b "},
        {u"one\nline\x1b", "one\\x0Aline\\x1B"}, // a lone line end is no paragraph
        {u"", ""},
    };
    for (const auto &[text, printed] : cases)
        EXPECT_EQ(qm::qmdump::TerminalMessage(text), printed) << printed;
}

// A file's name with a tab, a line end or a backslash stays one field of one line,
// escaped as Universal Ctags writes it (the expected fields are what ctags 5.9
// wrote for files of these names).
// A large module is mapped; cut short by another program while qmdump reads
// it, the read past its new end ends qmdump with one line and status 1.
TEST(CutShort, AModuleCutShortWhileMappedIsAnErrorNotACrash) {
    // The test works in a forked child, since what it checks is how a process ends; the parent
    // reads the child's standard error and its exit status.
    QTemporaryDir dir;
    const std::string path = dir.filePath("m.bas").toStdString();
    // Also the index base of the read below: byte kSize - 1 lies in the last page, which is past
    // the end once the file has length 0.
    constexpr size_t kSize = size_t{2} << 20;
    std::ofstream(path, std::ios::binary) << std::string(kSize, 'x');
    // Carries the child's standard error to the parent.
    int err[2];
    ASSERT_EQ(::pipe(err), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(err[1], STDERR_FILENO);
        // It has to come before the module is read. If the module were held as a copy and not
        // mapped, cutting the file would change nothing, the read would succeed and the child
        // would leave with 0.
        qm::qmdump::MapModulesTakingCutShort();
        const std::optional<qm::sys::FileBytes> bytes = qm::sys::ReadExistingModule(
            qm::sys::FromNativePath(path.c_str()), u"t", kSize, qm::sys::SeenFile());
        // Status 3 marks a failed preparation, so that it is not taken for the expected 1. _exit
        // is used because it runs no destructors: the child's copy of `dir` must not remove the
        // folder the parent still owns.
        if (!bytes || ::truncate(path.c_str(), 0) != 0) ::_exit(3);
        // Volatile makes the compiler perform the read although its value is not used. Touching a
        // mapped page past the end of its file raises SIGBUS on Linux.
        volatile char last = bytes->view()[kSize - 1];
        (void)last;
        ::_exit(0); // the read above must not come back
    }
    ::close(err[1]);
    // The parent has closed its own write end by now. While it stayed open, read would never
    // return 0 after the child ends, and the loop below would not finish.
    std::string said;
    char buf[256];
    for (ssize_t r; (r = ::read(err[0], buf, sizeof buf)) > 0;)
        said.append(buf, static_cast<size_t>(r));
    ::close(err[0]);
    // Waited for after the pipe is drained, so that a child blocked on a full pipe cannot hold
    // both processes up.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by SIGBUS has no exit status; the message then names the signal. WEXITSTATUS
    // below means something only after this check.
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 1);
    // Compared whole, so a second line or any other output on standard error fails too.
    EXPECT_EQ(said, "qmdump: a module file was cut short while it was read\n");
}

// Calls CtagsFile directly with a module of one procedure and cuts that procedure's line out of
// the result; no program is run and no file of these names is made.
TEST(Ctags, FileFieldIsEscapedAsUniversalCtagsDoes) {
    // Tab, line feed and carriage return take their letter escapes, a backslash is doubled, and
    // other controls become \x with two upper-case digits. Bytes of UTF-8 stay as they are. The
    // "c\x01" literal is split because the d after it is a hex digit.
    const std::pair<std::string, std::string> cases[] = {
        {"Calc.bas", "Calc.bas"},
        {"x\ty.bas", "x\\ty.bas"},
        {"n\nx.bas", "n\\nx.bas"},
        {"r\rr.bas", "r\\rr.bas"},
        {"b\\s.bas", "b\\\\s.bas"},
        {"c\x01"
         "d\x1b\x7F.bas",
         "c\\x01d\\x1B\\x7F.bas"},
        {"\xE5\x90\x88.bas", "\xE5\x90\x88.bas"},
    };
    for (const auto &[file, field] : cases) {
        SCOPED_TRACE(field);
        // The path, the module's name, and one procedure with its name, kind, text and line. The
        // line number 3 is given, not counted, and comes back as line:3; the kind made with two
        // false flags comes back as access:public.
        qm::qmdump::TagModule m{file,
                                u"Calc",
                                {{u"A", qm::com::ProcKind(qm::com::ProcWord::Sub, false, false),
                                  u"Sub A()\r\nEnd Sub\r\n", 3}}};
        const std::string tags = qm::qmdump::CtagsFile({m});
        // The line feed in the search text ties the match to the start of a line, past the header
        // lines a tags file begins with.
        const size_t at = tags.find("\nA\t");
        ASSERT_NE(at, std::string::npos);
        // `at` is the line feed before the tag, so the line starts at at + 1. With `at` 10 and the
        // next line feed at 50 the length is 50 - 10 - 1 = 39, which leaves both line feeds out.
        const std::string line = tags.substr(at + 1, tags.find('\n', at + 1) - at - 1);
        EXPECT_EQ(line, "A\t" + field + "\t/^Sub A()$/;\"\ts\tline:3\taccess:public\tmodule:Calc");
    }
}

// Names reach the output from three places: module titles in the project file, procedure heads in
// the source, and sheet names in a workbook. Each one here carries control characters, and the
// listing has to show them escaped on a single line.
TEST_F(QmdumpTest, TextFormEscapesControlCharactersOfNames) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    const std::string title = "ev\x1b]0;owned\x07il.bas";
    // The second module is listed but never written to disk, so its name has to be escaped in the
    // listing and again in the error message on standard error.
    WriteFile(folder + "/Evil.vbp",
              "Module=Evil; " + title + "\r\nModule=Gone; go\x1b[2Jne.bas\r\n");
    WriteFile(folder + "/" + title,
              "Sub Red\x1b[31m()\r\nEnd Sub\r\nSub Blue\x7f()\r\nEnd Sub\r\n");
    const Outcome r = Qmdump({dir.filePath("Evil.vbp")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The expected text below would catch this as well; checked apart, a raw control is reported
    // as such. Line feeds are allowed because they separate the listing's lines.
    EXPECT_TRUE(OnlyLineEnds(r.out)) << r.out.toStdString();
    EXPECT_TRUE(OnlyLineEnds(r.err)) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(),
              "ev\\x1B]0;owned\\x07il.bas\n    Red\\x1B[31m\n    Blue\\x7F\n    "
              "(General)\ngo\\x1B[2Jne.bas\n");
    EXPECT_TRUE(r.err.contains("go\\x1B[2Jne.bas")) << r.err.toStdString();

    // Only the second half needs the two Excel libraries, so they are looked for here and not in
    // the fixture. The checks above have run by then, and a failure among them still counts when
    // the test is skipped.
    for (const char *lib : {"/libZel_Excel.so", "/libQmExcelApp.so"})
        if (!QFileInfo::exists(BinFolder() + lib)) GTEST_SKIP() << lib << " not built";
    // A module sheet's name may hold line breaks: it stays one line of the listing.
    qm::test::Workbook wb;
    // After the CR LF come the four spaces the listing puts before a procedure, so an unescaped
    // name would pass for a procedure called Forged.
    wb.modules = {
        qm::test::StandardModule(u"Calc\r\n    Forged", u"Function Twice(x)\r\nEnd Function\r\n")};
    const QString book = dir.filePath("Book.xls");
    qm::test::WriteBytes(book.toStdString(), qm::test::BuildXls(wb));
    const Outcome x = Qmdump({book});
    ASSERT_EQ(x.exitCode, 0) << x.err.toStdString();
    EXPECT_EQ(x.out.toStdString(), "Calc\\x0D\\x0A    Forged\n    Twice\n    (General)\n");
}

// File names as old archives unpack them: bytes valid neither as UTF-8 nor in
// code page 932, in the project's own name and in its module lines.
TEST_F(QmdumpTest, NamesInvalidInTheCodePageAreFoundByTheirBytes) {
    // Byte 0x81 begins a two-byte character in code page 932 but is followed here by a space or a
    // dot, both below 0x40, the lowest second byte. In UTF-8 it is a continuation without a first
    // byte. So neither reading gives a name that could be turned back into the bytes.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString();
    // QTemporaryDir names its entries in UTF-8 and cannot remove these: they go by their bytes.
    const struct RemovedByBytes {
        // Declared after `dir` and so destroyed before it: the odd names are gone by the time
        // QTemporaryDir cleans up. It owns its copy of the path, and remove_all gets an error_code
        // so that nothing is thrown from a destructor.
        std::string folder;
        ~RemovedByBytes() {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        }
    } removed{folder};
    std::filesystem::create_directory(folder + "/d\x81.ir");
    WriteFile(folder + "/x\x81 y.bas", "Sub Alpha()\r\nEnd Sub\r\n");
    WriteFile(folder + "/d\x81.ir/M\x82.cls", "Property Get Beta()\r\nEnd Property\r\n");
    const std::string project = folder + "/p\x81.vbp";
    // The class is written with a backslash and in the other case, D\x81.IR\m\x82.CLS for
    // d\x81.ir/M\x82.cls on disk, so the search that ignores case has to work on the raw bytes as
    // well.
    WriteFile(project, "Module=X; x\x81 y.bas\r\nClass=M; D\x81.IR\\m\x82.CLS\r\n");
    // A process of its own and not Qmdump(), which takes its arguments as QStrings. The variable
    // QUILLMAP_ACP is removed here as Qmdump() does, so that the caller's setting cannot change
    // the code page.
    QProcess p;
    p.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QUILLMAP_ACP"));
    p.setProcessEnvironment(env);
    // The argument goes as its bytes, not through a QString.
    p.setProgram(QStringLiteral("/bin/sh"));
    // With sh -c the first argument after the script is $0, here the path of qmdump. The shell's
    // printf makes byte 0x81 from octal 201, and exec replaces the shell, so the exit code read
    // below is qmdump's own.
    p.setArguments({QStringLiteral("-c"),
                    QStringLiteral("exec \"$0\" --json \"$(printf 'p\\201.vbp')\""),
                    BinFolder() + "/qmdump"});
    p.start();
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Filled by hand only so that Json() can parse it; exitCode stays at -1 and is not looked at.
    Outcome r;
    r.out = p.readAllStandardOutput();
    const QJsonArray codes = Json(r)["codes"].toArray();
    ASSERT_EQ(codes.size(), 2) << r.out.toStdString();
    for (const QJsonValue &code : codes)
        EXPECT_TRUE(code.toObject()["error"].isNull()) << r.out.toStdString();
    // Each file holds nothing outside its one procedure, yet "(General)" is still listed, with an
    // empty text.
    ExpectProcedures(codes[0].toObject()["procedures"],
                     {{"Alpha", 1, "Sub Alpha()\r\nEnd Sub\r\n"}, {"(General)", 0, ""}}, "module");
    ExpectProcedures(codes[1].toObject()["procedures"],
                     {{"Beta", 9, "Property Get Beta()\r\nEnd Property\r\n"}, {"(General)", 0, ""}},
                     "class");
}

TEST_F(QmdumpTest, JsonListsEveryCodeAndProcedure) {
    // Relative to another folder: the modules are found because qmdump moves to
    // the project's folder first, as the open dialog did.
    for (const char *file : {"proj/App.vbp", "proj/App.mak"}) {
        // The path is relative to kData, the folder Qmdump() runs in by default, while the modules
        // are named relative to proj/.
        Outcome r = Qmdump({"--json", file});
        ASSERT_EQ(r.exitCode, 0) << file << r.err.toStdString();
        QJsonObject o = Json(r);
        // The path given was relative; the listing names the project by its full canonical path.
        EXPECT_EQ(o["file"].toString(), Proj(QFileInfo(file).fileName())) << file;
        EXPECT_EQ(o["prjType"].toInt(), 1) << file;
        QJsonArray codes = o["codes"].toArray();
        ASSERT_EQ(codes.size(), 2) << file;
        const char *titles[] = {"Util.bas", "Stack.cls"};
        const char *components[] = {"standard", "class"};
        for (int i = 0; i < 2; ++i) {
            QJsonObject c = codes[i].toObject();
            EXPECT_EQ(c["component"].toString().toStdString(), components[i]) << file;
            // Positions count from 1.
            EXPECT_EQ(c["position"].toInt(), i + 1) << file;
            // Modules of a project file have an empty name and are told apart by fileTitle; those
            // of a workbook carry their name, as WorkbookListsModuleSheetsByName checks.
            EXPECT_EQ(c["name"].toString(), QString()) << file;
            EXPECT_EQ(c["fileTitle"].toString().toStdString(), titles[i]) << file;
            EXPECT_EQ(c["fileName"].toString(), Proj(titles[i])) << file;
            EXPECT_TRUE(c["error"].isNull()) << file;
        }
        ExpectProcedures(codes[0].toObject()["procedures"], kUtil, file);
        ExpectProcedures(codes[1].toObject()["procedures"], kStack, file);
    }
}

// "line" and "lines" place each record in its module file, the leading
// comment counted in, "(General)" included.
TEST_F(QmdumpTest, JsonPlacesEveryProcedureInItsFile) {
    Outcome r = Qmdump({"--json", "proj/App.vbp"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonArray codes = Json(r)["codes"].toArray();
    ASSERT_EQ(codes.size(), 2);
    // A record's place: `code` is the index of the module in the listing, `line` the first line,
    // counted from 1, and `lines` how many it covers.
    struct Place {
        int code;
        const char *name;
        int line, lines;
    };
    const Place expected[] = {
        {0, "Add", 4, 4},   {0, "Helper", 9, 2},    {0, "(General)", 2, 2},
        {1, "Count", 4, 3}, {1, "(General)", 2, 2},
    };
    // The next record to look at in each of the two modules, so the expected places of a module
    // have to be given in the order of its list.
    int index[2] = {0, 0};
    for (const Place &e : expected) {
        QJsonObject p =
            codes[e.code].toObject()["procedures"].toArray()[index[e.code]++].toObject();
        EXPECT_EQ(p["name"].toString().toStdString(), e.name);
        // A missing field reads as -1, which is no valid line.
        EXPECT_EQ(p["line"].toInt(-1), e.line) << e.name;
        EXPECT_EQ(p["lines"].toInt(-1), e.lines) << e.name;
    }
}

// The tags file read back by Universal Ctags' own reader: the heads ctags'
// Basic parser misses, each with its kind, line, access and module, and a
// pattern that finds the head line in the file.
TEST_F(QmdumpTest, CtagsFileReadsBackWithReadtags) {
    const QString readtags = QStandardPaths::findExecutable("readtags");
    if (readtags.isEmpty()) GTEST_SKIP() << "readtags (universal-ctags) not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The ASSERT leaves only the lambda. The file is closed, and its bytes written out, when `f`
    // goes out of scope, before qmdump starts.
    auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("Calc.bas", "Attribute VB_Name = \"Calc\"\r\n"
                      "Option Explicit\r\n"
                      "' the ratio\r\n"
                      "Function Ratio(a, b) ' a / b \\ c\r\n"
                      "End Function\r\n"
                      "Private Static Sub Tally()\r\n"
                      "End Sub\r\n"
                      "Friend Function \x8D\x87\x8C\x76() As Long\r\n" // 合計 in Shift-JIS
                      "End Function\r\n");
    write("Acct.cls", "Private m As Long\r\n"
                      "Public Property Let Balance(v As Long)\r\n"
                      "    m = v\r\n"
                      "End Property\r\n");
    write("App.vbp", "Module=Calc; Calc.bas\r\nClass=Acct; Acct.cls\r\n");
    // The tags file lies in a folder below the sources, so its paths have to be written relative
    // to it, as ../Calc.bas.
    const QString tags = dir.filePath("out/tags");
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));

    Outcome r = Qmdump({"--ctags", dir.filePath("App.vbp"), "-o", tags});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // With -o nothing goes to standard output.
    EXPECT_TRUE(r.out.isEmpty());

    // Asks for all tags (-l) with their extension fields (-e) and line numbers (-n), so that the
    // fields pass through a parser that is not qmdump's.
    QProcess p;
    p.start(readtags, {"-t", tags, "-e", "-n", "-l"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QStringList got =
        QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The order is that of the bytes of the names: the Japanese one begins with 0xE5 and follows
    // the ASCII ones. In Ratio's pattern the slash is written \/ and the backslash is doubled,
    // since the slash ends the pattern. The Shift-JIS head appears in UTF-8.
    const QStringList want = {
        "Balance\t../Acct.cls\t/^Public Property Let Balance(v As Long)$/;\"\tkind:p\tline:2\t"
        "access:public\tmodule:Acct",
        "Ratio\t../Calc.bas\t/^Function Ratio(a, b) ' a \\/ b \\\\ c$/;\"\tkind:f\tline:4\t"
        "access:public\tmodule:Calc",
        "Tally\t../Calc.bas\t/^Private Static Sub Tally()$/;\"\tkind:s\tline:6\t"
        "access:private\tmodule:Calc",
        QString::fromUtf8("\xE5\x90\x88\xE8\xA8\x88\t../Calc.bas\t/^Friend Function "
                          "\xE5\x90\x88\xE8\xA8\x88() As Long$/;\"\tkind:f\tline:8\t"
                          "access:friend\tmodule:Calc"),
    };
    EXPECT_EQ(got, want);

    // Looked up by name, as an editor does: the file is sorted.
    QProcess one;
    one.start(readtags, {"-t", tags, "Tally"});
    ASSERT_TRUE(one.waitForFinished(30000));
    EXPECT_TRUE(one.readAllStandardOutput().startsWith("Tally\t../Calc.bas\t"));

    // Without -o the tags go to standard output, named from the current folder.
    Outcome out = Qmdump({"--ctags", "App.vbp"}, dir.path());
    ASSERT_EQ(out.exitCode, 0);
    EXPECT_TRUE(out.out.startsWith("!_TAG_"));
    // Calc.bas has no ../ here, because the paths now start from the folder qmdump runs in.
    EXPECT_TRUE(out.out.contains("\nRatio\tCalc.bas\t/^Function Ratio"));

    // Two output forms at once, or -o without --ctags, are wrong usage and give 2. The unwritable
    // path below is a failure of the run itself and gives 1.
    EXPECT_EQ(Qmdump({"--ctags", "--json", "App.vbp"}, dir.path()).exitCode, 2);
    EXPECT_EQ(Qmdump({"-o", "t", "App.vbp"}, dir.path()).exitCode, 2);
    Outcome unwritable =
        Qmdump({"--ctags", "App.vbp", "-o", dir.filePath("no/such/tags")}, dir.path());
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_FALSE(unwritable.err.isEmpty());
}

// With --export the tags point into the exported files, at their own lines:
// the export's header lines (and a form's dropped design block) move them.
TEST_F(QmdumpTest, CtagsOfAnExportPointIntoTheExportedFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("export");
    // No -o is given: the tags file is then expected in the export folder, under the name "tags".
    Outcome r = Qmdump({"--export", out, "--ctags", QM_SOURCE_DIR "/examples/sample/Stock.vbp"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QFile tags(out + "/tags");
    ASSERT_TRUE(tags.open(QIODevice::ReadOnly));
    int checked = 0;
    for (const QByteArray &raw : tags.readAll().split('\n')) {
        // Header lines start with !_ and name no source; the last piece after the final line feed
        // is empty.
        if (raw.isEmpty() || raw.startsWith("!_")) continue;
        const QStringList f = QString::fromUtf8(raw).split('\t');
        // Name, file, pattern, kind and line are the fields read below by their index.
        ASSERT_GE(f.size(), 5) << raw.toStdString();
        // Two characters go in front and four behind. For /^Sub A()$/;" that is 13 - 2 - 4 = 7
        // characters, which leaves Sub A(). The next line undoes the two escapes a pattern uses.
        QString pattern = f[2].mid(2, f[2].size() - 2 - 4); // between /^ and $/;"
        pattern.replace("\\/", "/").replace("\\\\", "\\");
        // Skips the five characters of "line:", so "line:12" gives 12.
        const int line = f[4].mid(5).toInt();
        QFile file(out + "/" + f[1]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f[1].toStdString();
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        // Checked first because the line number is used as an index just below, one less since the
        // list starts at 0.
        ASSERT_GE(lines.size(), line) << raw.toStdString();
        EXPECT_EQ(lines[line - 1].remove('\r'), pattern) << raw.toStdString();
        ++checked;
    }
    // Without a count the test would pass on a tags file holding nothing but its header lines.
    EXPECT_GT(checked, 10);
}

TEST_F(QmdumpTest, TextShowsFileListLinesAndIndentedNames) {
    Outcome r = Qmdump({"proj/App.vbp"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The whole output is compared: module titles at the margin, record names after four spaces,
    // "(General)" last in each module.
    EXPECT_EQ(
        r.out.toStdString(),
        "Util.bas\n    Add\n    Helper\n    (General)\nStack.cls\n    Count\n    (General)\n");
    EXPECT_TRUE(r.err.isEmpty());
}

TEST_F(QmdumpTest, ACodeThatCannotBeReadCarriesItsError) {
    Outcome r = Qmdump({"--json", "proj/Missing.vbp"});
    // One module that cannot be read does not fail the run: the exit code stays 0 and the error is
    // carried by that module's entry.
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonArray codes = Json(r)["codes"].toArray();
    ASSERT_EQ(codes.size(), 2);
    QJsonObject gone = codes[0].toObject();
    EXPECT_EQ(gone["fileTitle"].toString(), "Gone.bas");
    EXPECT_TRUE(gone["procedures"].toArray().isEmpty());
    QJsonObject error = gone["error"].toObject();
    EXPECT_EQ(error["number"].toInteger(), -2147220991); // 0x80040201 as a signed number
    EXPECT_EQ(error["source"].toString(), "CVBMdl!Analyze");
    EXPECT_FALSE(error["description"].toString().isEmpty());
    EXPECT_TRUE(codes[1].toObject()["error"].isNull());
    // The module after the missing one is read as usual, with the same records as in App.vbp.
    ExpectProcedures(codes[1].toObject()["procedures"], kUtil, "Missing.vbp");

    Outcome text = Qmdump({"proj/Missing.vbp"});
    EXPECT_EQ(text.exitCode, 0);
    // The missing module keeps its title line with no names under it, so the next title follows at
    // once. The reason goes to standard error.
    EXPECT_TRUE(text.out.startsWith("Gone.bas\nUtil.bas\n    Add\n")) << text.out.toStdString();
    EXPECT_TRUE(text.err.contains("Gone.bas")) << text.err.toStdString();
}

// Output larger than any one write: every record arrives whole, in order, in
// both forms, the separators between codes and records included.
TEST_F(QmdumpTest, LargeOutputStaysWholeAndInOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Three modules of 300 procedures with over 4000 bytes each come to more than 3.6 million
    // bytes, well past the 2 MiB checked for below.
    constexpr int kModules = 3, kProcs = 300;
    const std::string body(4000, 'x');
    QByteArray vbp;
    std::string expectedText;
    for (int m = 0; m < kModules; ++m) {
        const std::string title = "m" + std::to_string(m) + ".bas";
        // All three modules are called M in the project; the file title is what tells them apart
        // in the listing.
        vbp += QByteArray::fromStdString("Module=M; " + title + "\r\n");
        expectedText += title + "\n";
        std::string module = "Option Explicit\r\n";
        for (int k = 0; k < kProcs; ++k) {
            const std::string name = "P" + std::to_string(m) + "_" + std::to_string(k);
            // The quotes, the backslash and the tab make sure that every record holds characters
            // JSON has to escape, next to a long run that needs none.
            module += "Sub " + name + "()\r\n    s = \"\\\t" + body + "\"\r\nEnd Sub\r\n";
            expectedText += "    " + name + "\n";
        }
        expectedText += "    (General)\n";
        QFile f(dir.filePath(QString::fromStdString(title)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(module.data(), static_cast<qint64>(module.size()));
    }
    QFile project(dir.filePath("Big.vbp"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    project.write(vbp);
    // Closed by hand because `project` lives to the end of the test; bytes still in its buffer
    // would be missing when qmdump reads the file.
    project.close();

    Outcome text = Qmdump({dir.filePath("Big.vbp")});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_EQ(text.out.toStdString(), expectedText);

    Outcome r = Qmdump({"--json", dir.filePath("Big.vbp")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    ASSERT_GT(r.out.size(), 2 * (1 << 20));
    const QJsonArray codes = Json(r)["codes"].toArray();
    ASSERT_EQ(codes.size(), kModules);
    for (int m = 0; m < kModules; ++m) {
        const QJsonArray procs = codes[m].toObject()["procedures"].toArray();
        // One more than the procedures, for "(General)", which is looked at after the loop.
        ASSERT_EQ(procs.size(), kProcs + 1);
        for (int k = 0; k < kProcs; ++k) {
            const QJsonObject p = procs[k].toObject();
            const std::string name = "P" + std::to_string(m) + "_" + std::to_string(k);
            // ASSERT, not EXPECT: a single lost or swapped record would otherwise report every
            // later one with 4000 characters of text.
            ASSERT_EQ(p["name"].toString().toStdString(), name);
            ASSERT_EQ(p["text"].toString().toStdString(),
                      "Sub " + name + "()\r\n    s = \"\\\t" + body + "\"\r\nEnd Sub\r\n");
        }
        EXPECT_EQ(procs[kProcs].toObject()["text"].toString(), "Option Explicit\r\n");
    }
}

// Two kinds of failure are told apart. A file that exists but cannot be listed gives 1, and with
// --json still a document with its "error"; a path that is no file at all gives 2 and nothing on
// standard output.
TEST_F(QmdumpTest, ProjectLevelFailuresAndMissingFiles) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Only creates an empty file: the temporary QFile closes it at the end of the statement.
    QFile(dir.filePath("notes.txt")).open(QIODevice::WriteOnly);

    Outcome txt = Qmdump({"--json", dir.filePath("notes.txt")});
    EXPECT_EQ(txt.exitCode, 1);
    QJsonObject o = Json(txt);
    EXPECT_EQ(o["file"].toString(), QFileInfo(dir.filePath("notes.txt")).canonicalFilePath());
    // Not error 91 of an engine never made: the file's kind is named as the reason.
    EXPECT_EQ(o["error"].toObject()["number"].toInt(), -2147220989);
    EXPECT_TRUE(o["error"].toObject()["description"].toString().contains(
        QStringLiteral("VB のプロジェクトでもマクロを含む Office ファイルでもありません")));
    // With an error for the whole project there is no "codes" at all, not an empty list.
    EXPECT_FALSE(o.contains("codes"));
    QFile(dir.filePath("Plain.xlsx")).open(QIODevice::WriteOnly);
    Outcome xlsx = Qmdump({dir.filePath("Plain.xlsx")});
    EXPECT_EQ(xlsx.exitCode, 1);
    EXPECT_TRUE(xlsx.out.isEmpty());
    EXPECT_TRUE(QString::fromUtf8(xlsx.err).contains(QStringLiteral("Plain.xlsx")));
    EXPECT_TRUE(QString::fromUtf8(xlsx.err).contains(
        QStringLiteral("VB のプロジェクトでもマクロを含む Office ファイルでもありません")))
        << xlsx.err.toStdString();

    for (const QStringList &args :
         {QStringList{"--json", "proj/gone.vbp"}, QStringList{"proj/gone.vbp"}}) {
        // Exit code 2 and an empty output hold with --json too, so a caller cannot count on a
        // document in this case.
        Outcome missing = Qmdump(args);
        EXPECT_EQ(missing.exitCode, 2);
        EXPECT_TRUE(missing.out.isEmpty());
        EXPECT_TRUE(missing.err.contains("\xE3\x83\x97\xE3\x83\xAD\xE3\x82\xB8\xE3\x82\xA7\xE3\x82"
                                         "\xAF\xE3\x83\x88")) // "プロジェクト"
            << missing.err.toStdString();
    }

    // A folder by a project's name: the message says so, on one line.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Folder.vbp")));
    Outcome folder = Qmdump({dir.filePath("Folder.vbp")});
    EXPECT_EQ(folder.exitCode, 2);
    // The message is made of paragraphs. One line feed in all, with no escaped \x0A, shows that
    // they were joined and not escaped.
    EXPECT_EQ(folder.err.count('\n'), 1) << folder.err.toStdString();
    EXPECT_FALSE(folder.err.contains("\\x0A")) << folder.err.toStdString();
    EXPECT_TRUE(folder.err.contains("Folder.vbp' ")) << folder.err.toStdString();

    EXPECT_EQ(Qmdump({}).exitCode, 2);
    EXPECT_EQ(Qmdump({"--bogus", "x.vbp"}).exitCode, 2);
}

// A listing that cannot be written (standard output on a full disk) fails with
// a message, in every form; the same run to a working output succeeds.
TEST_F(QmdumpTest, ListingThatCannotBeWrittenIsAFailure) {
    if (!QFileInfo::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full";
    for (const QStringList &form : {QStringList{}, QStringList{"--json"}, QStringList{"--ctags"}}) {
        SCOPED_TRACE(form.join(' ').toStdString());
        const QStringList args = form + QStringList{Proj("App.vbp")};
        // Started directly because Qmdump() reads standard output through a pipe. Every write to
        // /dev/full fails as on a full disk.
        QProcess p;
        p.setWorkingDirectory(kData);
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(BinFolder() + "/qmdump", args);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_TRUE(p.readAllStandardError().contains("could not be written"));
        // The same arguments with a working output, so that the 1 above can only come from the
        // failed write.
        EXPECT_EQ(Qmdump(args).exitCode, 0);
    }
}

// A group lists each member as qmdump lists that project alone; the missing
// member carries its error in its place.
TEST_F(QmdumpTest, GroupListsEveryMemberProject) {
    const QString vb6 = QStringLiteral(QM_SOURCE_DIR "/tests/data/engine_vb/vb6");
    Outcome r = Qmdump({"--json", vb6 + "/Group.vbg"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonObject group = Json(r);
    EXPECT_EQ(group["file"].toString(), QFileInfo(vb6 + "/Group.vbg").canonicalFilePath());
    // 3 marks a group, where a single VB project has 1 and a workbook 2. A group holds "projects"
    // in place of "codes".
    EXPECT_EQ(group["prjType"].toInt(), 3);
    EXPECT_FALSE(group.contains("codes"));
    QJsonArray projects = group["projects"].toArray();
    ASSERT_EQ(projects.size(), 3);
    int i = 0;
    for (const char *alone : {"/App/App.vbp", "/Meter/Meter.vbp"}) {
        SCOPED_TRACE(alone);
        QJsonObject single = Json(Qmdump({"--json", vb6 + alone}));
        // Guards the comparison below, which two equally empty listings would pass.
        EXPECT_EQ(single["codes"].toArray().isEmpty(), false);
        // The objects are compared whole, so a field that only one of the two ways writes is
        // noticed as well.
        EXPECT_EQ(projects[i++].toObject(), single);
    }
    QJsonObject gone = projects[2].toObject();
    EXPECT_TRUE(gone["file"].toString().endsWith("/Gone/Gone.vbp"))
        << gone["file"].toString().toStdString();
    EXPECT_EQ(gone["error"].toObject()["number"].toInteger(), -2147220991);
    EXPECT_FALSE(gone.contains("codes"));

    Outcome text = Qmdump({vb6 + "/Group.vbg"});
    ASSERT_EQ(text.exitCode, 0);
    const QList<QByteArray> lines = text.out.split('\n');
    EXPECT_EQ(lines.first(), "[App.vbp]");
    EXPECT_TRUE(lines.contains("[Meter.vbp]"));
    // The output ends in a line feed, so the last piece is empty and the one before it is the last
    // line. The missing member has its heading and nothing below it.
    EXPECT_EQ(lines[lines.size() - 2], "[Gone.vbp]");
    EXPECT_EQ(lines[lines.indexOf("[Meter.vbp]") + 1], "ctlMeter.ctl");
    EXPECT_TRUE(text.err.contains("Gone.vbp")) << text.err.toStdString();

    // A file that is not a group is refused as a whole.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile bad(dir.filePath("bad.vbg"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("Project=App.vbp\r\n");
    bad.close();
    Outcome refused = Qmdump({"--json", dir.filePath("bad.vbg")});
    // Unlike a missing member, this fails the run: exit code 1, with the error at the top of the
    // JSON document.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(Json(refused)["error"].toObject()["number"].toInt(), 321);
}

TEST_F(QmdumpTest, ExportWritesEachModuleAsTheEditorDoes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath("out");
    Outcome r = Qmdump({"--export", out, "proj/App.vbp"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Standard output lists the files written, in the project's order.
    EXPECT_EQ(r.out.toStdString(), (out + "/Util.bas\n" + out + "/Stack.cls\n").toStdString());
    // A file that cannot be opened gives a marker text, so the failure shows the cause and is not
    // mistaken for an empty file.
    auto bytes = [&](const QString &name) {
        QFile f(out + "/" + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
    };
    // The module's own code, in UTF-8, after its name; a class gets the class header.
    const QByteArray util = bytes("Util.bas");
    EXPECT_TRUE(util.startsWith("Attribute VB_Name = \"Util\"\r\nOption Explicit\r\n\r\n' "
                                "\xE5\x90\x88\xE8\xA8\x88")) // "合計"
        << util.left(80).toStdString();
    // The module's name line is written once, and no other attribute line follows it.
    EXPECT_EQ(util.count("Attribute "), 1);
    EXPECT_TRUE(bytes("Stack.cls")
                    .startsWith("VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\n"
                                "END\r\nAttribute VB_Name = \"Stack\"\r\n"
                                "Private mCount As Long\r\n"));

    // What is there stays unless --force; in the ANSI code page on request.
    QFile(out + "/Stack.cls").remove();
    Outcome again = Qmdump({"--export", out, "--encoding", "ansi", "proj/App.vbp"});
    // A refused file makes the exit code 1 but does not stop the others: Stack.cls is written and
    // listed.
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(again.out.toStdString(), (out + "/Stack.cls\n").toStdString());
    EXPECT_TRUE(again.err.contains("Util.bas")) << again.err.toStdString();
    // The refused file keeps its UTF-8 bytes although the second run asked for the ANSI code page.
    EXPECT_EQ(bytes("Util.bas"), util);
    Outcome forced = Qmdump({"--export", out, "--encoding", "ansi", "--force", "proj/App.vbp"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err.toStdString();
    EXPECT_TRUE(bytes("Util.bas").contains("' \x8D\x87\x8C\x76")) // "合計" in code page 932
        << bytes("Util.bas").left(80).toStdString();

    // In turn: two output forms at once, --force and --encoding without --export, and an encoding
    // that is not known.
    for (const QStringList &bad :
         {QStringList{"--export", out, "--json", "proj/App.vbp"},
          QStringList{"--force", "proj/App.vbp"}, QStringList{"--encoding", "ansi", "proj/App.vbp"},
          QStringList{"--export", out, "--encoding", "latin1", "proj/App.vbp"}})
        EXPECT_EQ(Qmdump(bad).exitCode, 2) << bad.join(' ').toStdString();
}

TEST_F(QmdumpExcelTest, WorkbookListsModuleSheetsByName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qm::test::Workbook wb;
    wb.modules = {qm::test::StandardModule(
        u"Calc", u"Option Explicit\r\nFunction Twice(x)\r\n    Twice = 2 * x\r\nEnd Function\r\n")};
    // Every kind of workbook, each file holding the same project: the BIFF ones
    // as compound files, the others as packages.
    using qm::test::PackageKind;
    // No package kind means a compound file made by BuildXls. One extension is in capitals, so the
    // kind of file must be recognised whatever the case.
    const std::pair<const char *, std::optional<PackageKind>> kinds[] = {
        {"Book.xls", std::nullopt},         {"AddIn.xla", std::nullopt},
        {"Template.XLT", std::nullopt},     {"Book.xlsm", PackageKind::Xlsm},
        {"AddIn.xlam", PackageKind::Xlam},  {"Template.xltm", PackageKind::Xltm},
        {"Binary.xlsb", PackageKind::Xlsb},
    };
    for (const auto &[name, kind] : kinds) {
        SCOPED_TRACE(name);
        const QString book = dir.filePath(name);
        qm::test::WriteBytes(book.toStdString(),
                             kind ? qm::test::BuildPackage(wb, *kind) : qm::test::BuildXls(wb));

        Outcome r = Qmdump({"--json", book});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << r.out.toStdString();
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
        QJsonObject o = Json(r);
        EXPECT_EQ(o["prjType"].toInt(), 2);
        QJsonArray codes = o["codes"].toArray();
        ASSERT_EQ(codes.size(), 1);
        QJsonObject calc = codes[0].toObject();
        EXPECT_EQ(calc["name"].toString(), "Calc");
        // The name of the file the module was exported to. Its folder differs from run to run, so
        // the test asks only that it is there.
        EXPECT_FALSE(calc["fileName"].toString().isEmpty());
        EXPECT_TRUE(calc["error"].isNull());
        ExpectProcedures(
            calc["procedures"],
            {{"Twice", 5, "Function Twice(x)\r\n    Twice = 2 * x\r\nEnd Function\r\n"},
             {"(General)", 0, "Option Explicit\r\n"}},
            name);
        // Lines count as the editor shows the module, without its hidden lines.
        QJsonObject twice = calc["procedures"].toArray()[0].toObject();
        EXPECT_EQ(twice["line"].toInt(), 2);
        EXPECT_EQ(twice["lines"].toInt(), 3);

        Outcome text = Qmdump({book});
        EXPECT_EQ(text.exitCode, 0);
        EXPECT_EQ(text.out.toStdString(), "Calc\n    Twice\n    (General)\n");
    }
}

TEST_F(QmdumpExcelTest, AllComponentsListsEveryKindInTheProjectOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Fixes the code page at 932, so that the Japanese names and sources can be stored in the
    // workbook.
    auto component = [](const char16_t *name, qm::test::ModuleKind kind, const char16_t *code) {
        return qm::test::Component(name, kind, code, 932);
    };
    using K = qm::test::ModuleKind;
    qm::test::Workbook wb;
    wb.codePage = 932;
    // One component of each kind, in an order that is neither alphabetical nor grouped by kind, so
    // a sorted listing would fail. The form has no code at all.
    wb.modules = {
        component(u"ThisWorkbook", K::Document, u"Private Sub Workbook_Open()\r\nEnd Sub\r\n"),
        component(u"顧客", K::Class, u"Public Property Get 名前() As String\r\nEnd Property\r\n"),
        qm::test::StandardModule(u"集計", u"Sub 合計()\r\nEnd Sub\r\n", 932),
        component(u"入力画面", K::Form, u"")};
    // The same project in both kinds of container, built once and written in the loop.
    const std::pair<const char *, std::string> files[] = {
        {"Book.xls", qm::test::BuildXls(wb)},
        {"Book.xlsb", qm::test::BuildPackage(wb, qm::test::PackageKind::Xlsb)}};
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        const QString book = dir.filePath(name);
        qm::test::WriteBytes(book.toStdString(), bytes);
        Outcome r = Qmdump({"--all-components", "--json", book});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonArray codes = Json(r)["codes"].toArray();
        ASSERT_EQ(codes.size(), 4);
        const std::pair<QString, QString> expected[] = {{"ThisWorkbook", "document"},
                                                        {"顧客", "class"},
                                                        {"集計", "standard"},
                                                        {"入力画面", "form"}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(codes[i].toObject()["name"].toString(), expected[i].first);
            EXPECT_EQ(codes[i].toObject()["component"].toString(), expected[i].second);
        }
        // Index 1 is the class, the second component, and its first record is the property.
        const QJsonObject property = codes[1].toObject()["procedures"].toArray()[0].toObject();
        EXPECT_EQ(property["name"].toString(), "名前");
        EXPECT_EQ(property["type"].toInt(), 9); // Property Get

        // Without the option, the standard module alone.
        const QJsonArray standard = Json(Qmdump({"--json", book}))["codes"].toArray();
        ASSERT_EQ(standard.size(), 1);
        EXPECT_EQ(standard[0].toObject()["component"].toString(), "standard");
        Outcome text = Qmdump({"--all-components", book});
        // The form without code still gets its title and a "(General)" record.
        EXPECT_EQ(QString::fromUtf8(text.out),
                  "ThisWorkbook\n    Workbook_Open\n    (General)\n顧客\n    名前\n    (General)\n"
                  "集計\n    合計\n    (General)\n入力画面\n    (General)\n");
    }
}

TEST_F(QmdumpExcelTest, ExportOfAWorkbookNamesEachFileByItsComponent) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto component = [](const char16_t *name, qm::test::ModuleKind kind, const char16_t *code) {
        return qm::test::Component(name, kind, code, 932);
    };
    using K = qm::test::ModuleKind;
    qm::test::Workbook wb;
    wb.codePage = 932;
    // The standard module carries a hidden attribute line that the export has to leave out, and
    // the form's name has a slash, which no file name can hold.
    wb.modules = {
        component(u"ThisWorkbook", K::Document, u""),
        qm::test::StandardModule(
            u"集計", u"Sub 合計()\r\nAttribute 合計.VB_Description = \"d\"\r\nEnd Sub\r\n", 932),
        component(u"顧客", K::Class, u"Public 名前 As String\r\n"),
        component(u"入力/画面", K::Form, u"Private Sub UserForm_Click()\r\nEnd Sub\r\n")};
    for (const char *name : {"Book.xls", "Book.xlsm"}) {
        SCOPED_TRACE(name);
        const QString book = dir.filePath(name);
        qm::test::WriteBytes(book.toStdString(),
                             QString(name).endsWith("xls")
                                 ? qm::test::BuildXls(wb)
                                 : qm::test::BuildPackage(wb, qm::test::PackageKind::Xlsm));
        // A folder for each workbook: the second run would otherwise meet the files of the first
        // and refuse them without --force.
        const QString out = dir.filePath(QString(name) + ".out");
        Outcome r = Qmdump({"--all-components", "--export", out, book});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        // A name that is not a file name is made one, as the work folder's are.
        EXPECT_EQ(QString::fromUtf8(r.out), out + "/ThisWorkbook.cls\n" + out + "/集計.bas\n" +
                                                out + "/顧客.cls\n" + out + "/入力%2F画面.frm\n");
        // The attribute line inside the procedure is gone, and the name line stands in front.
        QFile bas(out + "/集計.bas");
        ASSERT_TRUE(bas.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(bas.readAll()),
                  "Attribute VB_Name = \"集計\"\r\nSub 合計()\r\nEnd Sub\r\n");
        QFile cls(out + "/顧客.cls");
        ASSERT_TRUE(cls.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(cls.readAll()),
                  "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
                  "Attribute VB_Name = \"顧客\"\r\nPublic 名前 As String\r\n");
    }
}

TEST_F(QmdumpExcelTest, PackageWithoutMacrosSaysSoAndListsNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    qm::test::Workbook wb;
    wb.vba = false;
    const QString book = dir.filePath("NoMacros.xlsm");
    qm::test::WriteBytes(book.toStdString(),
                         qm::test::BuildPackage(wb, qm::test::PackageKind::Xlsm));
    Outcome r = Qmdump({"--json", book});
    // A workbook without macros is no error: the exit code is 0, the list is empty, and a message
    // on standard error says why.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(Json(r)["codes"].toArray().isEmpty());
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(
        QStringLiteral("マクロ (VBA プロジェクト) のない Excel ブックです")))
        << r.err.toStdString();

    // A damaged package is the stand-in's 1004, naming the file.
    auto parts = qm::test::PackageParts(wb, qm::test::PackageKind::Xlsm);
    // The archive is built again from the parts that are left, so it is a whole zip file that
    // lacks one part, and the error has to name that part.
    parts.erase(parts.begin() + 1); // _rels/.rels
    const QString broken = dir.filePath("Broken.xlsm");
    qm::test::WriteBytes(broken.toStdString(), qm::test::ZipParts(parts));
    Outcome b = Qmdump({"--json", broken});
    EXPECT_EQ(b.exitCode, 1);
    const QJsonObject error = Json(b)["error"].toObject();
    EXPECT_EQ(error["number"].toInt(), 1004);
    EXPECT_TRUE(error["description"].toString().contains(QStringLiteral("Broken.xlsm")));
    EXPECT_TRUE(error["description"].toString().contains(QStringLiteral("_rels/.rels")));
}

// Runs at the same time that open workbooks with modules of the same name each
// list their own code: every run exports into a folder of its own.
TEST_F(QmdumpExcelTest, RunsAtTheSameTimeReadTheirOwnModules) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList books;
    // Both workbooks call their module Module1; only the procedure inside, FromA or FromB, tells
    // whose code a run has read.
    for (int b = 0; b < 2; ++b) {
        // A module long enough that the runs' exports and reads overlap.
        std::u16string code = u"Sub From" + std::u16string(1, u'A' + b) + u"()\r\n";
        for (int k = 0; k < 20000; ++k)
            code += u"    n = n + 1\r\n";
        code += u"End Sub\r\n";
        qm::test::Workbook wb;
        wb.modules = {qm::test::StandardModule(u"Module1", code)};
        books << dir.filePath(QString("Book%1.xls").arg(b));
        qm::test::WriteXls(books.back().toStdString(), wb);
    }
    constexpr int kPairs = 6;
    // Held by pointer because a QProcess can be neither copied nor moved. All twelve are started
    // before any is waited for, which is what makes them overlap.
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int i = 0; i < 2 * kPairs; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->start(BinFolder() + "/qmdump", {books[i % 2]});
    }
    for (int i = 0; i < 2 * kPairs; ++i) {
        SCOPED_TRACE(i);
        QProcess &p = *runs[i];
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        // Even runs opened the first workbook and odd ones the second: run 3 gives 'A' + 1 and so
        // expects FromB.
        EXPECT_EQ(p.readAllStandardOutput().toStdString(),
                  std::string("Module1\n    From") + char('A' + i % 2) + "\n    (General)\n");
    }
}

// The real packages of the shared corpus: the standard modules in the project's
// order, each cut into the procedures the module texts hold (counted by hand:
// every Sub, Function and Property head of the module, plus "(General)").
TEST_F(QmdumpTest, RealPackagesListTheirStandardModules) {
    const QString corpus = QStringLiteral(QM_SHARED_DIR "/corpus/xlsm");
    if (!QFileInfo::exists(corpus)) GTEST_SKIP() << "no shared corpus";
    // What a standard module should list. `records` counts "(General)" in, so a module with 25
    // records has 24 procedures.
    struct Module {
        const char *name; // nullptr: the name is not compared
        int records;
        const char *first, *last; // the first and last procedure before "(General)"
    };
    struct Case {
        std::vector<Module> modules; // the first one's name tells which package it is
        // name, kind, records; a name "*" is not compared
        std::string everyComponent;
    };
    const Case cases[] = {
        {{{"DisplayRunner", 23, "OutputStartRow", "SheetExists"},
          {"InlineRunner", 9, "RunSuite", "SuiteMessage"},
          {nullptr, 4, nullptr, "ToMatchParseError"},
          {"JsonConverter", 25, "ParseJson", "utc_SystemTimeToDate"}},
         "ThisWorkbook document 1, * document 1, Dictionary class 21, "
         "DisplayRunner standard 23, InlineRunner standard 9, * class 6, "
         "* class 8, * class 45, * standard 4, JsonConverter standard 25"},
        {{{"Installer", 10, "InstallModule", "GetExtension"},
          {"VBAWebInstaller", 6, "InstallSelections", "AddModule"},
          {"Dev", 19, "BlankWBPath", "GetFullPath"}},
         "ThisWorkbook document 1, Install document 17, Installer standard 10, "
         "InstallerModule class 1, VBAWebInstaller standard 6, Dev standard 19, "
         "InstallerProject class 38, Dictionary class 24"},
    };
    // Each package of the folder is the case whose first standard module it lists first.
    std::map<std::string, QString> packageOf;
    // The packages are recognised by their contents, so the test does not depend on their file
    // names. A package that lists no standard module is left out.
    for (const QString &name : QDir(corpus).entryList({"*.xlsm"}, QDir::Files, QDir::Name)) {
        const QJsonArray codes = Json(Qmdump({"--json", corpus + "/" + name}))["codes"].toArray();
        if (!codes.isEmpty())
            packageOf[codes.first().toObject()["name"].toString().toStdString()] =
                corpus + "/" + name;
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.modules.front().name);
        // Checked first, since the map's [] would insert an empty path for a name that was not
        // found.
        ASSERT_TRUE(packageOf.count(c.modules.front().name));
        const QString file = packageOf[c.modules.front().name];
        Outcome r = Qmdump({"--json", file});
        // Every component, in the project's order: each one's records as counted by hand.
        const QJsonArray all =
            Json(Qmdump({"--all-components", "--json", file}))["codes"].toArray();
        const QStringList expected = QString::fromStdString(c.everyComponent).split(", ");
        QStringList listed;
        for (const QJsonValue &code : all) {
            // listed.size() is the position of the component about to be added. Where the expected
            // entry there begins with "* ", a star is written for the name, so only kind and count
            // are compared. Past the end of the list the real name is kept, to show what is too
            // many.
            const bool named =
                listed.size() >= expected.size() || !expected[listed.size()].startsWith("* ");
            listed << QString("%1 %2 %3")
                          .arg(named ? code.toObject()["name"].toString() : QString("*"),
                               code.toObject()["component"].toString())
                          .arg(code.toObject()["procedures"].toArray().size());
        }
        EXPECT_EQ(listed.join(", ").toStdString(), c.everyComponent);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonArray codes = Json(r)["codes"].toArray();
        ASSERT_EQ(codes.size(), static_cast<qsizetype>(c.modules.size()));
        for (size_t i = 0; i < c.modules.size(); ++i) {
            const Module &m = c.modules[i];
            const QJsonObject code = codes[static_cast<qsizetype>(i)].toObject();
            if (m.name) {
                EXPECT_EQ(code["name"].toString(), m.name);
            }
            EXPECT_TRUE(code["error"].isNull());
            const QJsonArray procs = code["procedures"].toArray();
            // The count has to hold before procs[procs.size() - 2] below is read: the last record
            // is "(General)", the one before it the last procedure.
            ASSERT_EQ(procs.size(), m.records) << i;
            if (m.first) {
                EXPECT_EQ(procs.first().toObject()["name"].toString(), m.first);
            }
            EXPECT_EQ(procs[procs.size() - 2].toObject()["name"].toString(), m.last);
            EXPECT_EQ(procs.last().toObject()["name"].toString(), "(General)");
            // Each procedure's text ends with its End line; no hidden attribute is shown.
            for (qsizetype p = 0; p + 1 < procs.size(); ++p) {
                const QString text = procs[p].toObject()["text"].toString();
                // The End line is looked for with its line end, so a text cut off just before it
                // fails. The loop stops ahead of "(General)", which has none.
                EXPECT_TRUE(
                    text.contains(QRegularExpression("\\bEnd (Sub|Function|Property)\\s*\\r\\n")))
                    << i << " " << procs[p].toObject()["name"].toString().toStdString();
                EXPECT_FALSE(text.contains("Attribute ")) << i;
            }
        }
    }
}

// Memory that runs out while a large module is read or written out is error 7
// for that module; the rest is listed and the output stays whole. Run under a
// range of address-space limits, so that the failure falls at different places.
// (The sanitizers reserve far more address space than any of these limits.)
#if !defined(__SANITIZE_ADDRESS__) && !QM_HAS_ASAN
TEST_F(QmdumpTest, RunningOutOfMemoryIsErrorSevenForThatModule) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // A line takes 16 + 80 + 2 = 98 bytes, so filling 32 MiB needs about 342,000 of them, all
        // in one procedure. The block around this frees the text before the runs start.
        const std::string line = "    x = x + 1 ' " + std::string(80, 'y') + "\r\n";
        std::string big = "Sub Big()\r\n";
        big.reserve(33u << 20);
        while (big.size() < (32u << 20))
            big += line;
        big += "End Sub\r\n";
        QFile f(dir.filePath("Big.bas"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(big.data(), static_cast<qint64>(big.size()));
    }
    QFile small(dir.filePath("Small.bas"));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    // Comes after the large module, to show that a run goes on once memory has run out for the one
    // before.
    small.write("Sub Small()\r\nEnd Sub\r\n");
    small.close();
    QFile vbp(dir.filePath("P.vbp"));
    ASSERT_TRUE(vbp.open(QIODevice::WriteOnly));
    vbp.write("Module=Big; Big.bas\r\nModule=Small; Small.bas\r\n");
    vbp.close();

    // Every limit at once, each run writing its listing into a file of its own; the
    // listings are read on threads of their own too.
    const int limits[] = {40, 50, 60, 70, 80, 90, 100, 120, 2000};
    std::vector<std::unique_ptr<QProcess>> runs;
    for (int megabytes : limits) {
        auto p = std::make_unique<QProcess>();
        p->setWorkingDirectory(dir.path());
        // A file and not a pipe: the runs are waited for one after another, and one whose pipe is
        // not being read would stop as soon as it is full.
        p->setStandardOutputFile(dir.filePath(QStringLiteral("out%1.json").arg(megabytes)));
        const rlim_t limit = static_cast<rlim_t>(megabytes) << 20;
        // Runs in the child before qmdump is loaded, so the limit binds that run and not the test.
        // The limit is captured by value.
        p->setChildProcessModifier([limit] {
            const struct rlimit r = {limit, limit};
            ::setrlimit(RLIMIT_AS, &r);
        });
        p->start(BinFolder() + "/qmdump", {"--json", "P.vbp"});
        runs.push_back(std::move(p));
    }
    std::vector<std::future<QJsonDocument>> listings;
    for (size_t k = 0; k < runs.size(); ++k) {
        QProcess &p = *runs[k];
        ASSERT_TRUE(p.waitForFinished(120000)) << limits[k];
        const QByteArray err = p.readAllStandardError();
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << limits[k] << err.toStdString();
        // Error 7 of one module leaves the exit code at 0, as a missing module does.
        ASSERT_EQ(p.exitCode(), 0) << limits[k] << err.toStdString();
        const QString file = dir.filePath(QStringLiteral("out%1.json").arg(limits[k]));
        // The path is captured by value because it ends with this turn of the loop, while the
        // thread may still be reading. The async policy makes the reading start at once on another
        // thread.
        listings.push_back(std::async(std::launch::async, [file] {
            QFile listing(file);
            return listing.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(listing.readAll())
                                                     : QJsonDocument();
        }));
    }
    int outOfMemory = 0;
    for (size_t k = 0; k < runs.size(); ++k) {
        SCOPED_TRACE(limits[k]);
        const QJsonDocument listing = listings[k].get();
        // A listing that was cut short does not parse and gives a null document, as does a file
        // that cannot be opened.
        ASSERT_TRUE(listing.isObject()); // whole
        const QJsonArray codes = listing.object()["codes"].toArray();
        ASSERT_EQ(codes.size(), 2);
        const QJsonObject bigCode = codes[0].toObject();
        // There is no state between the two: either Big and "(General)" are both listed, or the
        // module carries error 7.
        if (bigCode["error"].isNull()) {
            EXPECT_EQ(bigCode["procedures"].toArray().size(), 2);
        } else {
            ++outOfMemory;
            EXPECT_EQ(bigCode["error"].toObject()["number"].toInt(), 7);
            EXPECT_EQ(bigCode["error"].toObject()["description"].toString(),
                      QString::fromUtf8("\xE3\x83\xA1\xE3\x83\xA2\xE3\x83\xAA\xE3\x81\x8C"
                                        "\xE4\xB8\x8D\xE8\xB6\xB3\xE3\x81\x97\xE3\x81\xA6"
                                        "\xE3\x81\x84\xE3\x81\xBE\xE3\x81\x99\xE3\x80\x82"));
        }
        // Small is read in every run, whatever became of the module before it.
        EXPECT_TRUE(codes[1].toObject()["error"].isNull());
        EXPECT_EQ(codes[1].toObject()["procedures"].toArray().size(), 2);
    }
    EXPECT_GT(outOfMemory, 0); // the limits did reach the fault
}
#endif

} // namespace

namespace {

// Sources in UTF-8 (with and without a mark), UTF-16, Shift-JIS and Windows-1252 in one
// project: each file is read in its own encoding; the ANSI code page (option or
// environment) only decides for the files that are neither marked nor UTF-8.
TEST_F(QmdumpTest, EverySourceReadInItsOwnEncoding) {
    const QString project =
        QFileInfo(QStringLiteral(QM_SOURCE_DIR "/tests/data/engine_vb/encodings/Enc.vbp"))
            .canonicalFilePath();
    struct Case {
        // Options go on the command line and `environment` into QUILLMAP_ACP, which stays unset
        // when it is empty. The case with both shows a marked file unmoved by either.
        QStringList options;
        QString environment;
        const char *fileTitle, *procedure, *fragment;
    } cases[] = {
        {{}, {}, "Utf8.bas", "A\u00F1adir", "est\u00E1 disponible / \u65E5\u672C\u8A9E"},
        {{}, {}, "Bom.cls", "\u540D\u524D", "' \u5728\u5EAB\u306E\u54C1\u76EE / caf\u00E9"},
        {{}, {}, "Utf16.bas", "Z\u00E4hlen", "fa\u00E7ade"},
        {{}, {}, "Sjis.bas", "\u5408\u8A08", "\u5B8C\u4E86\u3057\u307E\u3057\u305F"},
        {{"--codepage", "1252"},
         {},
         "Cp1252.bas",
         "Mostrar",
         "Aten\u00E7\u00E3o: n\u00E3o est\u00E1 dispon\u00EDvel (\u20AC 10)"},
        {{}, "1252", "Cp1252.bas", "Mostrar", "Configura\u00E7\u00E3o conclu\u00EDda"},
        {{"--codepage", "1252"}, {}, "Utf8.bas", "A\u00F1adir", "\u00ABm\u00E1s\u00BB"},
        {{"--codepage", "1252"}, "932", "Bom.cls", "\u540D\u524D", "\"\u54C1\u76EE\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.fileTitle) + " " + c.options.join(' ').toStdString() + " " +
                     c.environment.toStdString());
        const Outcome r = Qmdump(c.options + QStringList{"--json", project}, kData, c.environment);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QJsonArray codes = Json(r)["codes"].toArray();
        bool found = false;
        for (const QJsonValue &code : codes) {
            // A case speaks for its own file only: under 932, for instance, nothing is said about
            // how Cp1252.bas reads.
            if (code["fileTitle"].toString() != QString::fromUtf8(c.fileTitle)) continue;
            found = true;
            EXPECT_TRUE(code["error"].isNull());
            const QJsonObject first = code["procedures"].toArray().first().toObject();
            EXPECT_EQ(first["name"].toString(), QString::fromUtf8(c.procedure));
            // The fragment may stand in any record, so the texts are joined before the search.
            QString all;
            for (const QJsonValue &p : code["procedures"].toArray())
                all += p["text"].toString();
            EXPECT_TRUE(all.contains(QString::fromUtf8(c.fragment))) << all.toStdString();
            // U+FFFD is what a decoder puts for bytes it cannot read, so one in the text means the
            // wrong encoding was chosen.
            EXPECT_FALSE(all.contains(QChar(0xFFFD))) << all.toStdString();
        }
        // Without this a file missing from the listing would pass, since the checks above would
        // never run.
        EXPECT_TRUE(found);
    }
}

TEST_F(QmdumpTest, UnknownCodePageIsAUsageError) {
    // Zero, a word, and two numbers that name no code page: each is refused before anything is
    // listed.
    for (const char *value : {"0", "abc", "99999", "12345"}) {
        const Outcome r = Qmdump({"--codepage", value, Proj("App.vbp")});
        EXPECT_EQ(r.exitCode, 2) << value;
        EXPECT_TRUE(r.out.isEmpty()) << value;
    }
}

// The messages follow the interface's language as the viewer's do: English under an
// English locale or QUILLMAP_LANG=en, Japanese as before under Japanese and C; the JSON
// form carries the engine's description unchanged in every language.
TEST_F(QmdumpTest, MessagesFollowTheInterfaceLanguage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile(dir.filePath("Plain.xlsx")).open(QIODevice::WriteOnly);
    const QString xlsx = dir.filePath("Plain.xlsx");
    // Not a workbook at all: the Excel stand-in's error, its reason inside it.
    const QString notBook = dir.filePath("Notes.xls");
    QFile notes(notBook);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("plain text, not a workbook\n");
    notes.close();
    // A workbook cut short: the reason names the part of the file that is cut.
    const QString cut = dir.filePath("Cut.xls");
    qm::test::WriteXls(cut.toStdString(), qm::test::Workbook{});
    // 600 bytes leave the 512-byte header of the compound file and 88 bytes after it, so the file
    // is still recognised but ends too early.
    QFile::resize(cut, 600);
    // Looks for kana, ideographs, Japanese punctuation and half-width katakana, which the English
    // messages must not contain.
    auto hasJapanese = [](const QByteArray &bytes) {
        static const QRegularExpression japanese(
            QStringLiteral("[\\x{3000}-\\x{30ff}\\x{4e00}-\\x{9fff}\\x{ff61}-\\x{ff9f}]"));
        return QString::fromUtf8(bytes).contains(japanese);
    };
    // The cases also settle which setting wins: QUILLMAP_LANG=en gives English although LANG is
    // Japanese, and without QUILLMAP_LANG the locale decides, with C giving Japanese.
    struct Case {
        const char *what;
        Language language;
        bool english;
    } cases[] = {
        {"QUILLMAP_LANG=ja", {}, false},
        {"C locale", {QString(), QString(), QStringLiteral("C")}, false},
        {"Japanese locale", {QString(), QString(), QStringLiteral("ja_JP.UTF-8")}, false},
        {"QUILLMAP_LANG=en",
         {QStringLiteral("en"), QString(), QStringLiteral("ja_JP.UTF-8")},
         true},
        {"English locale", {QString(), QStringLiteral("en_US.UTF-8"), QString()}, true},
    };
    // The runs up to japaneseExisting use the default Language, QUILLMAP_LANG=ja, and are what the
    // other cases are compared with.
    const Outcome japaneseJson = Qmdump({"--json", xlsx});
    const Outcome japaneseMissing = Qmdump({"proj/gone.vbp"});
    const Outcome japaneseXlsx = Qmdump({xlsx});
    const Outcome japaneseNotBook = Qmdump({notBook});
    const Outcome japaneseCut = Qmdump({cut});
    // This first export only puts the files in place, so that the next one, and those in the loop,
    // are refused.
    ASSERT_EQ(Qmdump({"--export", dir.path(), Proj("App.vbp")}).exitCode, 0);
    const Outcome japaneseExisting = Qmdump({"--export", dir.path(), Proj("App.vbp")});
    // Shows that the search finds Japanese at all; otherwise the checks for its absence would
    // prove nothing.
    ASSERT_TRUE(hasJapanese(japaneseJson.out));
    for (const Case &c : cases) {
        const Outcome usage = Qmdump({"--bogus", "x.vbp"}, kData, {}, c.language);
        EXPECT_EQ(usage.exitCode, 2) << c.what;
        EXPECT_TRUE(usage.err.startsWith("usage: qmdump")) << c.what;
        // The usage text is English in every case, the Japanese ones included.
        EXPECT_FALSE(hasJapanese(usage.err)) << c.what;

        const Outcome missing = Qmdump({"proj/gone.vbp"}, kData, {}, c.language);
        const Outcome unsupported = Qmdump({xlsx}, kData, {}, c.language);
        const Outcome notWorkbook = Qmdump({notBook}, kData, {}, c.language);
        const Outcome cutShort = Qmdump({cut}, kData, {}, c.language);
        // Every module is there already from the run before: error 58 for each.
        const Outcome existing =
            Qmdump({"--export", dir.path(), Proj("App.vbp")}, kData, {}, c.language);
        EXPECT_EQ(missing.exitCode, 2) << c.what;
        EXPECT_EQ(unsupported.exitCode, 1) << c.what;
        EXPECT_EQ(existing.exitCode, 1) << c.what;
        EXPECT_EQ(notWorkbook.exitCode, 1) << c.what;
        EXPECT_EQ(cutShort.exitCode, 1) << c.what;
        for (const Outcome *o : {&missing, &unsupported, &notWorkbook, &cutShort, &existing}) {
            EXPECT_FALSE(o->err.isEmpty()) << c.what;
            EXPECT_EQ(hasJapanese(o->err), !c.english) << c.what << ": " << o->err.toStdString();
        }
        if (c.english) {
            EXPECT_TRUE(missing.err.contains("No project file was given.")) << c.what;
            EXPECT_TRUE(missing.err.contains("There is no file '")) << missing.err.toStdString();
            EXPECT_TRUE(unsupported.err.contains("Plain.xlsx' cannot be opened."))
                << unsupported.err.toStdString();
            EXPECT_TRUE(existing.err.contains("File already exists: "))
                << existing.err.toStdString();
        } else {
            // Among the Japanese cases the messages have to agree to the byte, however the
            // language was chosen.
            EXPECT_EQ(missing.err, japaneseMissing.err) << c.what;
            EXPECT_EQ(unsupported.err, japaneseXlsx.err) << c.what;
            EXPECT_EQ(notWorkbook.err, japaneseNotBook.err) << c.what;
            EXPECT_EQ(cutShort.err, japaneseCut.err) << c.what;
            EXPECT_EQ(existing.err, japaneseExisting.err) << c.what;
        }
        // Only standard error follows the language; standard output is the same in all cases.
        EXPECT_EQ(existing.out, japaneseExisting.out) << c.what;
        const Outcome json = Qmdump({"--json", xlsx}, kData, {}, c.language);
        // The baseline is Japanese, so even under English the description inside the JSON has to
        // stay Japanese.
        EXPECT_EQ(json.out, japaneseJson.out) << c.what;
        const Outcome listing = Qmdump({Proj("App.vbp")}, kData, {}, c.language);
        EXPECT_EQ(listing.out, Qmdump({Proj("App.vbp")}).out) << c.what;
    }
}

} // namespace
