// CVBGroup through by-name calls: member order, paths relative to each file's
// own folder, and a member that cannot be read.
#include <gtest/gtest.h>

#include "engine_common/path_helpers.h"
#include "engine_common/project_lists.h"
#include "tests/engine_vb/vb_test_support.h"

namespace {

using namespace vbtest;
using qm::com::Call;
using qm::com::Get;
using qm::com::Let;

// Creates a new group on each call, so no state passes between tests. FileName has to be set
// before Analyze, which reads the file it names. An error raised by either call leaves through
// this helper, which is why the refusal tests wrap the whole call in ExpectRaises.
Ref<Object> ReadGroup(const fs::path &file) {
    Ref<Object> g = qm::com::CreateObject(qm::com::clsid::kVBGroup);
    Let(g, "FileName", Variant(P(file)));
    Call(g, "Analyze");
    return g;
}

int32_t Long(const Ref<Object> &o, const char *member, int32_t at) {
    return Get(o, member, {Variant(at)}).lng();
}

TEST(Group, MembersInLineOrderFromAnyCurrentFolder) {
    // Made canonical so that the path strings compared below contain no links or dot parts.
    const fs::path dir = fs::weakly_canonical(DataDir() / "vb6");
    TempFolder elsewhere;
    // The current folder holds none of the project files, so the relative entries can only match
    // if they are resolved from the folder of the file that names them. Declared after elsewhere,
    // this object is destroyed before the folder it points at.
    const CurrentFolder cwd(elsewhere.path());
    Ref<Object> g = ReadGroup(dir / "Group.vbg");
    EXPECT_EQ(fs::current_path(), elsewhere.path()); // put back after the read

    ASSERT_EQ(Get(g, "ProjectsCount").lng(), 3);
    const char *files[] = {"App/App.vbp", "Meter/Meter.vbp", "Gone/Gone.vbp"};
    for (int32_t p = 1; p <= 3; ++p) {
        Ref<Object> project = Get(g, "Projects", {Variant(p)}).object();
        // Projects counts from 1 and the array from 0. The third project does not exist on disk,
        // yet it keeps its slot and answers its file name.
        EXPECT_EQ(Utf8(Get(project, "FileName").text()), (dir / files[p - 1]).string());
    }
    // The missing member keeps its error; the others have none.
    EXPECT_EQ(Long(g, "ProjectErrorNumber", 1), 0);
    EXPECT_EQ(Long(g, "ProjectErrorNumber", 3), qm::engine::kErrNoFile);
    EXPECT_EQ(Utf8(Get(g, "ProjectErrorSource", {Variant(int32_t{3})}).text()), "CVBPrj!Analyze");

    // The codes of all members in one list; module entries follow each project's folder.
    ASSERT_EQ(Get(g, "CodesCount").lng(), 8 + 2);
    struct Row {
        int32_t code, project;
        fs::path file;
    };
    // The rows probe both ends of each member's range: codes 1 to 8 belong to project 1, codes 9
    // and 10 to project 2, and project 3 adds none. Code 10 lies in App although Meter names it,
    // so the folder of a module does not tell which project owns it.
    for (const Row &r :
         {Row{1, 1, dir / "App/frmMain.frm"}, Row{8, 1, dir / "App/dsrLegacy.dsr"},
          Row{9, 2, dir / "Meter/ctlMeter.ctl"}, Row{10, 2, dir / "App/ctlGauge.ctl"}}) {
        EXPECT_EQ(Long(g, "CodeProject", r.code), r.project) << r.code;
        Ref<Object> code = Get(g, "Codes", {Variant(r.code)}).object();
        EXPECT_EQ(Utf8(Get(code, "FileName").text()), r.file.string());
    }
    for (const char *list : {"Codes", "CodeProject", "Projects"})
        ExpectRaises([&] { Get(g, list, {Variant(int32_t{0})}); }, {9, {}, {}});
}

// A module that several members name is read once for the whole group.
TEST(Group, MembersShareTheReadOfAModuleTheyBothName) {
    TempFolder tmp;
    tmp.Write("shared.bas", "Sub Shared()\r\nEnd Sub\r\n");
    // The two projects spell the path with different slashes, and both spellings lead to the same
    // shared.bas one folder up.
    tmp.Write("one/One.vbp", "Module=S; ..\\shared.bas\r\n");
    tmp.Write("two/Two.vbp", "Module=S; ../shared.bas\r\n");
    Ref<Object> g = ReadGroup(tmp.Write("G.vbg", "VBGROUP 5.0\r\nProject=one/One.vbp\r\n"
                                                 "Project=two/Two.vbp\r\n"));
    ASSERT_EQ(Get(g, "CodesCount").lng(), 2);
    Ref<Object> records[2];
    for (int32_t i = 1; i <= 2; ++i) {
        Ref<Object> code = Get(g, "Codes", {Variant(i)}).object();
        // The two codes are analyzed separately, and Procedures is asked only after Analyze.
        Call(code, "Analyze");
        records[i - 1] = Call(code, "Procedures", {Variant(int32_t{1})}).object();
    }
    // This compares the objects themselves, not their contents: two separate reads would give
    // equal names but different records.
    EXPECT_TRUE(records[0] == records[1]);
    EXPECT_EQ(Utf8(Get(records[0], "Name").text()), "Shared");
}

TEST(Group, RefusesWhatIsNoGroupAndReadsOnce) {
    TempFolder tmp;
    tmp.Write("a/a.vbp", "Module=M; m.bas\r\n");
    tmp.Write("a/m.bas", "Sub A()\r\nEnd Sub\r\n");
    ExpectRaises(
        [&] { ReadGroup(tmp.Write("x.vbg", "Project=a\\a.vbp\r\n")); },
        {321, u"CVBGrp!Analyze", u"VBGROUP で始まるプロジェクトグループファイルではありません。"});
    ExpectRaises([&] { ReadGroup(tmp.path() / "none.vbg"); },
                 {qm::engine::kErrNoFile, u"CVBGrp!Analyze", Text(qm::engine::kNoProjectFileText)});
    // Blank lines before the head; keys in any case; other lines passed over.
    Ref<Object> g = ReadGroup(tmp.Write(
        "g.vbg", "\r\nvbgroup 5.0\r\nstartupproject=a\\a.vbp\r\nPROJECT = a/a.vbp\r\nName=x\r\n"));
    // Only the PROJECT line counts as a member, blanks around its equals sign included;
    // startupproject names the same file but adds nothing.
    EXPECT_EQ(Get(g, "ProjectsCount").lng(), 1);
    // The file now has two Project lines, so a count that stays at 1 shows that the second Analyze
    // kept the first result.
    tmp.Write("g.vbg", "VBGROUP 5.0\r\nProject=a/a.vbp\r\nProject=a/a.vbp\r\n");
    Call(g, "Analyze");
    EXPECT_EQ(Get(g, "ProjectsCount").lng(), 1);
    Ref<Object> code = Get(g, "Codes", {Variant(int32_t{1})}).object();
    Call(code, "Analyze");
    // Sub A and the "(General)" record make two.
    EXPECT_EQ(Call(code, "ProceduresCount").lng(), 2);
}

} // namespace
