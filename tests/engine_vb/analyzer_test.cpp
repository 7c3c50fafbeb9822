// The module analyzers through by-name calls on objects from libZel_VB.so.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

#include "engine_common/path_helpers.h"
#include "tests/engine_vb/vb_test_support.h"

namespace {

using namespace vbtest;
using qm::com::Call;
using qm::com::Get;
using qm::com::Let;
namespace err = qm::com::err;

constexpr int32_t kNoFile = qm::engine::kErrNoFile;
constexpr int32_t kEmptyTitle = qm::engine::kErrEmptyTitle;
// In English: "The string to be reversed is not specified." It is expected where a path ends at
// its last slash, as "/src/" does, and so leaves no title.
const Text kEmptyTitleText = u"逆転させたい文字列が指定されていません。";
// In English: "The BAS module file is not specified." Classes and forms have wordings of their
// own, listed in MissingFileErrors.
const Text kNoBasText = u"BASモジュールファイルが指定されていません。";

struct Expect {
    const char *name;
    int32_t type;
    size_t first, last; // fixture lines of the text
};

struct FixtureCase {
    const char *adder;
    const char *file;
    std::vector<Expect> records; // "(General)" last
};

TEST(Analyzers, CutTheFixtures) {
    const std::vector<FixtureCase> cases = {
        {"AddModule",
         "worked_example.bas",
         {{"Main", 1, 4, 7}, {"Twice", 8, 9, 11}, {"(General)", 0, 1, 3}}},
        {"AddForm",
         "address.frm",
         {{"cmdSave_Click", 3, 30, 34},
          {"bolCheckInput", 7, 36, 39},
          {"Form_Load", 3, 41, 43},
          {"(General)", 0, 26, 29}}},
        {"AddClass",
         "person.cls",
         {{"Name", 9, 12, 15},
          {"Name", 13, 17, 19},
          {"Company", 17, 21, 24},
          {"Counter", 16, 26, 32},
          {"strDescribe", 5, 34, 36},
          {"(General)", 0, 7, 11}}},
        {"AddModule",
         "compat.bas",
         {{"lngElapsed", 5, 8, 15},
          {"DebugOut", 1, 17, 21},
          {"Tail", 1, 22, 25},
          {"(General)", 0, 1, 7}}},
    };
    for (const FixtureCase &c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path file = DataDir() / c.file;
        Ref<Object> a = AnalyzerFor(c.adder, file);
        // Reading the count or the names does not start the analysis; until Analyze runs both are
        // empty.
        EXPECT_EQ(Call(a, "ProceduresCount").lng(), 0);
        EXPECT_TRUE(Get(a, "ProcedureNames").array().empty());
        Call(a, "Analyze");
        const std::vector<Record> got = Records(a);
        // An ASSERT, because the loop below indexes the expected records by the position of the
        // actual ones and would run past the end if the counts differed.
        ASSERT_EQ(got.size(), c.records.size());
        // Every name in one array, as the records give them one by one.
        const Variant::Array names = Get(a, "ProcedureNames").array();
        ASSERT_EQ(names.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(names[i].text(), got[i].name);
            EXPECT_EQ(Utf8(got[i].name), c.records[i].name);
            EXPECT_EQ(got[i].type, c.records[i].type) << c.records[i].name;
            EXPECT_EQ(Utf8(got[i].text),
                      Utf8(FixtureLines(file, c.records[i].first, c.records[i].last)))
                << c.records[i].name;
        }
        // Analyze takes no name from the file. Name stays empty until someone assigns it.
        EXPECT_EQ(Utf8(Get(a, "Name").text()), "");
        EXPECT_EQ(Utf8(Get(a, "FileTitle").text()), c.file);
        EXPECT_EQ(Get(a, "FilePath").text(), P(DataDir()));
    }
}

// In person.cls "Name" stands at position 1 with type 9 and at position 2 with type 13. The lookup
// must give the first, the very record that position 1 gives.
TEST(Analyzers, LookupByNameGivesTheLowestPosition) {
    Ref<Object> a = AnalyzerFor("AddClass", DataDir() / "person.cls");
    Call(a, "Analyze");
    Ref<Object> r = Call(a, "Procedures", {Variant(Text(u"Name"))}).object();
    EXPECT_EQ(Get(r, "ProcType").lng(), 9);
    EXPECT_TRUE(Call(a, "Procedures", {Variant(int16_t{1})}) == Variant(r));
}

TEST(Analyzers, ProceduresIndexKinds) {
    Ref<Object> a = AnalyzerFor("AddModule", DataDir() / "worked_example.bas");
    Call(a, "Analyze");
    // Hands the index on with its type unchanged, since the type decides how it is read: 16-bit
    // and 32-bit integers are positions, strings are names, and all other types tried below are
    // refused.
    auto at = [&](Variant index) { return Call(a, "Procedures", {std::move(index)}).object(); };
    EXPECT_EQ(Utf8(Get(at(Variant(int32_t{2})), "Name").text()), "Twice");
    EXPECT_EQ(Utf8(Get(at(Variant(int16_t{3})), "Name").text()), "(General)");
    EXPECT_EQ(Utf8(Get(at(Variant(Text(u"Main"))), "Name").text()), "Main");

    // Position 0: an empty record, the same one each time.
    Ref<Object> empty = at(Variant(int32_t{0}));
    EXPECT_EQ(Utf8(Get(empty, "Name").text()), "");
    EXPECT_EQ(Get(empty, "ProcType").lng(), 0);
    EXPECT_EQ(Utf8(Get(empty, "ProcText").text()), "");
    EXPECT_TRUE(empty == at(Variant(int16_t{0})));
    // Asking for position 0 adds nothing to the list: the count is still Main, Twice and
    // "(General)".
    EXPECT_EQ(Call(a, "ProceduresCount").lng(), 3);

    const ExpectedError e9{err::kSubscript, u"CVBMdl!Procedures", {}};
    const ExpectedError e380{err::kInvalidProperty, u"CVBMdl!Procedures", {}};
    // -1 and 4 lie outside the three records. The others fail by type alone, even where the value
    // would be a valid position, as with 1.0, true or a byte of 1.
    for (const Variant &bad :
         {Variant(int32_t{-1}), Variant(int32_t{4}), Variant(int16_t{-1}), Variant(1.0),
          Variant(1.0f), Variant(true), Variant(), Variant::Null(), Variant(uint8_t{1}),
          Variant(qm::com::Date{1.0}), Variant(qm::com::Currency{10000}), Variant(empty),
          Variant(Variant::Array{Variant(int32_t{1})}), Variant(qm::com::ErrorValue{5})})
        ExpectRaises([&] { at(bad); }, e9);
    // Names must match exactly. "1" is not turned into a position, "main" differs in case, "Main "
    // has a trailing space, and the empty string does not stand for position 0.
    for (const char16_t *name : {u"1", u"main", u"Main ", u""})
        ExpectRaises([&] { at(Variant(Text(name))); }, e380);
}

TEST(Analyzers, RecordsOutliveTheirAnalyzer) {
    Ref<Object> record;
    {
        // This reference to the analyzer ends with the block, so the record has to keep whatever
        // it needs to deliver its text afterwards.
        Ref<Object> a = AnalyzerFor("AddModule", DataDir() / "worked_example.bas");
        Call(a, "Analyze");
        record = Call(a, "Procedures", {Variant(int32_t{1})}).object();
    }
    EXPECT_EQ(Utf8(Get(record, "Name").text()), "Main");
    EXPECT_TRUE(Utf8(Get(record, "ProcText").text())
                    .ends_with("Sub Main()\r\n    mlngCount = 0\r\nEnd Sub\r\n"))
        << Utf8(Get(record, "ProcText").text());
}

// Texts are decoded when asked for, from the file as Analyze read it: a later
// change or removal of the file on disk does not reach them, however often
// and in whatever order they are asked for.
TEST(Analyzers, TextsAreThoseOfTheFileAsItWasRead) {
    TempFolder tmp;
    const std::string sjis = "' \x8d\x87\x8c\x76\n"; // "' 合計", a lone LF
    // Mixes CR LF, a lone LF, a lone CR and CR CR LF, and ends without a line end. In CR CR LF the
    // first CR ends a line by itself and the CR LF ends an empty one.
    const fs::path f =
        tmp.Write("m.bas", "Option Explicit\r\n" + sjis + "Sub A()\r\r\nEnd Sub\rSub B()\nEnd Sub");
    Ref<Object> a = AnalyzerFor("AddModule", f);
    Call(a, "Analyze");
    // First other content, then no file at all: a text fetched from disk again would come out
    // wrong or fail.
    tmp.Write("m.bas", "Sub C()\r\nEnd Sub\r\n");
    fs::remove(f);
    auto text = [&](int32_t i) {
        return Get(Call(a, "Procedures", {Variant(i)}).object(), "ProcText").text();
    };
    // Every line end comes out as CR LF, and the unfinished last line gets one too. The comment
    // directly above Sub A belongs to A, which leaves only Option Explicit for the general part.
    const Text want[] = {u"' 合計\r\nSub A()\r\n\r\nEnd Sub\r\n", u"Sub B()\r\nEnd Sub\r\n",
                         u"Option Explicit\r\n"};
    ASSERT_EQ(Call(a, "ProceduresCount").lng(), 3);
    // Goes backwards and repeats positions, so a text must not depend on which one was decoded
    // before it. Positions start at 1, the array at 0.
    for (int32_t i : {3, 1, 2, 1, 3})
        EXPECT_EQ(Utf8(text(i)), Utf8(want[i - 1])) << i;
}

TEST(Analyzers, MissingFileErrors) {
    struct Row {
        const char *adder;
        const char16_t *source;
        const char16_t *description;
    };
    const Row rows[] = {
        {"AddModule", u"CVBMdl!Analyze", u"BASモジュールファイルが指定されていません。"},
        {"AddClass", u"CVBCls!Analyze", u"クラスモジュールファイルが指定されていません。"},
        {"AddForm", u"CVBFrm!Analyze", u"フォームモジュールファイルが指定されていません。"},
    };
    TempFolder tmp;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.adder);
        const ExpectedError want{kNoFile, row.source, row.description};
        ExpectRaises([&] { Call(AnalyzerFor(row.adder, tmp.path() / "none.bas"), "Analyze"); },
                     want);
        ExpectRaises([&] { Call(AnalyzerFor(row.adder, tmp.path()), "Analyze"); },
                     want); // a folder
        // /dev/null is not a folder, so the system reports this path differently from a missing
        // file, yet the caller must see the same error.
        ExpectRaises([&] { Call(AnalyzerFor(row.adder, "/dev/null/x.bas"), "Analyze"); }, want);
    }
    // An analyzer without a file name: position 0 of the project's lists.
    Ref<Object> project = NewProject();
    ExpectRaises([&] { Call(Get(project, "Modules", {Variant(int32_t{0})}).object(), "Analyze"); },
                 {kNoFile, u"CVBMdl!Analyze", kNoBasText});
}

TEST(Analyzers, ReadOnceThenOnlyTheExistenceTest) {
    TempFolder tmp;
    const fs::path f = tmp.Write("m.bas", "Sub A()\r\nEnd Sub\r\n");
    Ref<Object> a = AnalyzerFor("AddModule", f);
    Call(a, "Analyze");
    tmp.Write("m.bas", "Sub A()\r\nEnd Sub\r\nSub B()\r\nEnd Sub\r\n");
    Call(a, "Analyze");
    // A and "(General)" make 2. Had the second Analyze read the changed file, B would make it 3.
    EXPECT_EQ(Call(a, "ProceduresCount").lng(), 2);
    fs::remove(f);
    // The file must still exist although it is not read again. The error leaves the records as
    // they were.
    ExpectRaises([&] { Call(a, "Analyze"); }, {kNoFile, u"CVBMdl!Analyze", kNoBasText});
    EXPECT_EQ(Call(a, "ProceduresCount").lng(), 2);
    // A new file name changes the file texts, not the records.
    Let(a, "FileName", Variant(P(DataDir() / "compat.bas")));
    // compat.bas exists, so this call passes, and since the records are already made nothing is
    // cut from it.
    Call(a, "Analyze");
    EXPECT_EQ(Call(a, "ProceduresCount").lng(), 2);
    EXPECT_EQ(Utf8(Get(a, "FileTitle").text()), "compat.bas");
}

// A failed cut keeps the records made before the failure until the next one,
// which starts afresh: the records of a file mended meanwhile are its own alone.
TEST(Analyzers, FailedHeadCutKeepsRecordsAndTheNextAnalyzeStartsAfresh) {
    TempFolder tmp;
    // "Sub B" lacks its parentheses, so the cut fails there, after A has been recorded and before
    // "(General)" is added.
    const fs::path f = tmp.Write("m.bas", "Sub A()\r\nEnd Sub\r\nSub B\r\nEnd Sub\r\n");
    Ref<Object> a = AnalyzerFor("AddModule", f);
    for (int32_t pass = 1; pass <= 2; ++pass) {
        ExpectRaises([&] { Call(a, "Analyze"); }, {err::kInvalidCall, u"CVBMdl!Analyze", {}});
        // Still 1 on the second pass: the new attempt drops the A of the first before it records
        // its own. If it appended, the count would be 2.
        EXPECT_EQ(Call(a, "ProceduresCount").lng(), 1);
    }
    tmp.Write("m.bas", "Sub A()\r\nEnd Sub\r\nSub B()\r\nEnd Sub\r\n");
    Call(a, "Analyze");
    std::vector<std::string> names;
    for (const Record &r : Records(a))
        names.push_back(Utf8(r.name));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "(General)"}));
}

// The window's lists, the search and the go-to box analyse the same modules on
// their own threads: one cut, whoever asks first.
TEST(Analyzers, AnalyzeFromManyThreadsCutsOnce) {
    TempFolder tmp;
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text +=
            "Sub P" + std::to_string(i) + "()\r\n    x = " + std::to_string(i) + "\r\nEnd Sub\r\n";
    const fs::path f = tmp.Write("m.bas", text);
    // An analyzer cuts only once, so each round needs a new one to give the threads another first
    // call to compete for.
    for (int round = 0; round < 10; ++round) {
        Ref<Object> a = AnalyzerFor("AddModule", f);
        // Each reader also asks for position 0: an empty record made when first asked for
        // and kept, one for them all.
        std::vector<Object *> empties(8, nullptr);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                Call(a, "Analyze");
                // Each thread writes only its own slot, so no lock is needed. The raw pointer
                // outlives the temporary reference because the analyzer keeps the empty record,
                // and a lives until the round ends.
                empties[t] = Get(a, "Procedures", {Variant(int32_t{0})}).ToObject().get();
            });
        for (std::thread &t : threads)
            t.join();
        // 3000 procedures and "(General)". A second cut that added its records would raise the
        // number.
        ASSERT_EQ(Call(a, "ProceduresCount").lng(), 3001) << "round " << round;
        for (Object *e : empties)
            EXPECT_EQ(e, empties[0]) << "round " << round;
    }
}

// The listing itself holds a descriptor open and counts it, but does so each time, so two results
// may be compared with each other though neither is exact.
int OpenFdCount() {
    int n = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator("/proc/self/fd"))
        ++n;
    return n;
}

// A path that exists but cannot be opened, as a file that vanished or became
// unreadable after the existence test: the read error passes, nothing is
// added, no file stays open and a later Analyze reads again.
TEST(Analyzers, ReadErrorPassesAndKeepsNoFileOpen) {
    TempFolder tmp;
    const fs::path sock = tmp.path() / "m.bas";
    // Binding a Unix socket creates an entry in the file system that stays after the socket is
    // closed. It exists for the existence test, but open() on it fails.
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // Copies at most one byte less than the field holds, and addr was zeroed above, so the path
    // always ends in a zero byte.
    std::strncpy(addr.sun_path, sock.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&addr), sizeof addr), 0);
    ::close(s);
    ASSERT_TRUE(qm::sys::FileExists(P(sock)));

    Ref<Object> a = AnalyzerFor("AddForm", sock);
    // Taken after the analyzer is made, so descriptors opened while making it do not count as left
    // open.
    const int fds = OpenFdCount();
    try {
        Call(a, "Analyze");
        ADD_FAILURE() << "no error";
    } catch (const qm::com::Error &e) {
        // The error must be the one from reading, with ReadModule as its source, and not the
        // missing-file error that Analyze raises itself.
        EXPECT_NE(e.number(), kNoFile);
        EXPECT_EQ(Utf8(e.source()), "CVBFrm!ReadModule");
        EXPECT_FALSE(e.description().empty());
    }
    EXPECT_EQ(OpenFdCount(), fds);
    EXPECT_EQ(Call(a, "ProceduresCount").lng(), 0);
    fs::remove(sock);
    tmp.Write("m.bas", "Sub A()\r\nEnd Sub\r\n");
    Call(a, "Analyze");
    // The failed read did not mark the module as read: the same analyzer now finds A and
    // "(General)".
    EXPECT_EQ(Call(a, "ProceduresCount").lng(), 2);
}

TEST(Analyzers, OneLineOfFiftyMegabytes) {
    TempFolder tmp;
    std::string line(50u << 20, 'x');
    // Eight characters replace eight, so the line keeps its length of 50 * 2^20 = 52,428,800
    // bytes. It opens no procedure, hence the single record below.
    line.replace(0, 8, "Dim a(1)");
    const fs::path f = tmp.Write("big.bas", line);
    // Gives back the test's own 50 MB before the analyzer needs memory for its copy.
    line.clear();
    line.shrink_to_fit();
    Ref<Object> a = AnalyzerFor("AddModule", f);
    Call(a, "Analyze");
    ASSERT_EQ(Call(a, "ProceduresCount").lng(), 1);
    const Text text = Get(Call(a, "Procedures", {Variant(int32_t{1})}).object(), "ProcText").text();
    // The two extra characters are the CR LF added to a last line that had none.
    EXPECT_EQ(text.size(), (50u << 20) + 2);
    EXPECT_EQ(text.substr(text.size() - 3), u"x\r\n");
}

// A module file past the size bound is refused for that module alone, by its
// size and without reading it; the project's other modules read as usual.
TEST(Analyzers, ModuleFileAboveTheSizeBoundGetsItsOwnError) {
    TempFolder tmp;
    const fs::path huge = tmp.Write("Huge.bas", "Sub A()\r\nEnd Sub\r\n");
    // 4 << 30 is 4,294,967,296, one more than 32 bits can hold, so the shift is done in uintmax_t.
    fs::resize_file(huge, std::uintmax_t{4} << 30); // sparse: 4 GiB that take no disk
    const fs::path small = tmp.Write("Small.bas", "Sub B()\r\nEnd Sub\r\n");
    Ref<Object> project = NewProject();
    // Adding the huge file succeeds; the size is only refused by Analyze. The order of the two
    // calls gives the positions 1 and 2 used with Codes.
    qm::com::Call(project, "AddModule", {Variant(P(huge))});
    qm::com::Call(project, "AddModule", {Variant(P(small))});
    Ref<Object> a = qm::com::Get(project, "Codes", {Variant(int32_t{1})}).object();
    try {
        Call(a, "Analyze");
        ADD_FAILURE() << "no error";
    } catch (const qm::com::Error &e) {
        EXPECT_EQ(e.number(), qm::com::err::kOutOfMemory);
        EXPECT_EQ(Utf8(e.source()), "CVBMdl!ReadModule");
        EXPECT_NE(e.description().find(P(huge)), Text::npos);
    }
    EXPECT_EQ(Call(a, "ProceduresCount").lng(), 0);
    Ref<Object> b = qm::com::Get(project, "Codes", {Variant(int32_t{2})}).object();
    Call(b, "Analyze");
    EXPECT_EQ(Records(b).front().name, U("B"));
}

// path and title are compared only for accepted names. In refused rows they stay empty and are not
// looked at.
struct SplitRow {
    const char *value;
    int32_t error; // 0: accepted
    const char *path, *title;
};

TEST(Analyzers, FileNameAssignment) {
    // The last slash splits the name, even with a colon after it: "a:b/c:d" gives "a:b" and "c:d".
    // Without a slash a colon splits it, and without either the name is refused. An empty title is
    // an error after a slash but accepted after a colon, as in "C:". A file in the root folder
    // keeps "/" as its path.
    const SplitRow rows[] = {
        {"/src/Main.bas", 0, "/src", "Main.bas"},
        {"/Main.bas", 0, "/", "Main.bas"}, // in the root folder
        {"/src/", kEmptyTitle, "", ""},
        {"/", kEmptyTitle, "", ""},
        {"Main.bas", err::kInvalidProperty, "", ""},
        {"", err::kInvalidProperty, "", ""},
        {"C:", 0, "C", ""},
        {"C:Main.bas", 0, "C", "Main.bas"},
        {":x", 0, "", "x"},
        {"a:b/c:d", 0, "a:b", "c:d"},
        {"C:\\Src\\Main.bas", 0, "C", "\\Src\\Main.bas"}, // "\" is no separator here
    };
    for (const char *adder : {"AddModule", "AddClass", "AddForm"}) {
        Ref<Object> project = NewProject();
        // One side must be a std::string, as comparing two char pointers would compare addresses
        // and not text.
        const char *list = adder == std::string("AddModule")  ? "Modules"
                           : adder == std::string("AddClass") ? "Classes"
                                                              : "Forms";
        Ref<Object> a = Get(project, list, {Variant(int32_t{0})}).object();
        const Text tag = list == std::string("Modules")   ? u"CVBMdl"
                         : list == std::string("Classes") ? u"CVBCls"
                                                          : u"CVBFrm";
        // A known good name to start from, so that a refused assignment can be seen to leave name,
        // path and title untouched. Accepted rows put it back before the next one.
        Let(a, "FileName", Variant(Text(u"/keep/k.bas")));
        for (const SplitRow &row : rows) {
            SCOPED_TRACE(std::string(adder) + " " + row.value);
            if (row.error == 0) {
                Let(a, "FileName", Variant(U(row.value)));
                EXPECT_EQ(Utf8(Get(a, "FileName").text()), row.value);
                EXPECT_EQ(Utf8(Get(a, "FilePath").text()), row.path);
                EXPECT_EQ(Utf8(Get(a, "FileTitle").text()), row.title);
                Let(a, "FileName", Variant(Text(u"/keep/k.bas")));
                continue;
            }
            // The source shows which step refused the name: strRevString for a missing title,
            // FileName for a missing separator.
            const Text source = tag + (row.error == kEmptyTitle ? u"!strRevString" : u"!FileName");
            ExpectRaises([&] { Let(a, "FileName", Variant(U(row.value))); },
                         {row.error, source, row.error == kEmptyTitle ? kEmptyTitleText : Text()});
            EXPECT_EQ(Utf8(Get(a, "FileName").text()), "/keep/k.bas");
            EXPECT_EQ(Utf8(Get(a, "FilePath").text()), "/keep");
            EXPECT_EQ(Utf8(Get(a, "FileTitle").text()), "k.bas");
        }
    }
}

TEST(Analyzers, LngGetPathAndTitleWritesByReference) {
    Ref<Object> a = Get(NewProject(), "Forms", {Variant(int32_t{0})}).object();
    auto split = [&](const char *name, Args &args) {
        // Fresh markers for every call, so an output that still reads "p0" or "t0" was not
        // written. The outputs come back in args, at positions 1 and 2.
        args = Args{Variant(U(name)), Variant(Text(u"p0")), Variant(Text(u"t0"))};
        return qm::com::Invoke(a, "lngGetPathAndTitle", qm::com::CallKind::Method, args);
    };
    Args args;
    EXPECT_EQ(split("/a/b.frm", args).lng(), 0);
    EXPECT_EQ(Utf8(args.positional()[1].text()), "/a");
    EXPECT_EQ(Utf8(args.positional()[2].text()), "b.frm");
    // 1 reports a name without a separator: the path is emptied and the whole name becomes the
    // title.
    EXPECT_EQ(split("b.frm", args).lng(), 1);
    EXPECT_EQ(Utf8(args.positional()[1].text()), "");
    EXPECT_EQ(Utf8(args.positional()[2].text()), "b.frm");
    EXPECT_EQ(split("", args).lng(), -1); // nothing written
    EXPECT_EQ(Utf8(args.positional()[1].text()), "p0");
    EXPECT_EQ(Utf8(args.positional()[2].text()), "t0");
    EXPECT_EQ(split("/b.frm", args).lng(), 0);
    EXPECT_EQ(Utf8(args.positional()[1].text()), "/");
    EXPECT_EQ(Utf8(args.positional()[2].text()), "b.frm");
    // A folder's name has no title: its error comes before anything is written.
    ExpectRaises([&] { split("/a/", args); },
                 {kEmptyTitle, u"CVBFrm!strRevString", kEmptyTitleText});
    // split had set the markers anew before the call raised, so finding them here proves that
    // neither output was written.
    EXPECT_EQ(Utf8(args.positional()[1].text()), "p0");
    EXPECT_EQ(Utf8(args.positional()[2].text()), "t0");
}

TEST(Analyzers, NameIsStoredAsGiven) {
    for (const char *adder : {"AddModule", "AddClass", "AddForm"}) {
        Ref<Object> a = AnalyzerFor(adder, DataDir() / "worked_example.bas");
        EXPECT_EQ(Utf8(Get(a, "Name").text()), "");
        Let(a, "Name", Variant(Text(u"住所録")));
        // Read back as "name" in lower case: member names are found without regard to case.
        EXPECT_EQ(Utf8(Get(a, "name").text()), "住所録");
    }
}

} // namespace
