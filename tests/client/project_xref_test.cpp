// The index of an opened project as the viewer asks it, over the small project of
// tests/data/qmdump_xref read by libZel_VB.so: places in the walk's positions,
// definitions, usages, callers and callees grouped by procedure, unused
// procedures, figures, the module's picture, and a group's positions.
#include "client/xref/project_xref.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "client/project.h"
#include "platform/com/registry.h"
#include "tests/00_support/test_support.h"

namespace qm::client {
namespace {

using testing::U16;

const std::filesystem::path kFixture = QM_SOURCE_DIR "/tests/data/qmdump_xref";

class ProjectXrefTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(com::ProgramFolder() + "/libZel_VB.so"))
            GTEST_SKIP() << "libZel_VB.so not built";
    }

    const ProjectXref &Open(const char *file) {
        testing::CwdGuard cwd;
        std::filesystem::current_path(kFixture);
        project_ = com::MakeRef<CProject>(0, messages_);
        project_->SetFileName(U16(kFixture / file));
        project_->Analyze();
        walk_ = CodeWalk(project_, project_->Type());
        xref_ = ProjectXref::Build(IndexSources(walk_, U16(kFixture / file)));
        return xref_;
    }

    // The walk's position of the code whose file has this title.
    int32_t Position(const char16_t *title) const {
        for (int32_t i = 1; i <= walk_.CodesCount(); ++i)
            if (walk_.Code(i).fileTitle == title) return i;
        ADD_FAILURE() << "no code " << com::ToUtf8(title);
        return 0;
    }

    XrefSymbol Procedure(const char16_t *name) {
        const std::vector<xref::SymbolId> found = xref_.IndexOf(0).FindProcedures(name);
        EXPECT_EQ(found.size(), 1u) << com::ToUtf8(name);
        return XrefSymbol{0, found.empty() ? xref::SymbolId{} : found.front()};
    }

    testing::RecordingMessages messages_;
    com::Ref<CProject> project_;
    CodeWalk walk_;
    ProjectXref xref_;
};

TEST_F(ProjectXrefTest, ANameInTheTextLeadsToItsDeclaration) {
    const ProjectXref &x = Open("App.vbp");
    const int32_t main = Position(u"Main.bas"), util = Position(u"Util.bas");
    struct Case {
        uint32_t line, col;
        const char *label;
        uint32_t declLine, declCol;
        int32_t declIn;
    };
    const Case cases[] = {
        {8, 5, "Util.Log", 7, 12, util}, // on the name
        {8, 8, "Util.Log", 7, 12,
         util}, // just after it, where a click at its end leaves the cursor
        {7, 13, "Util.Twice", 12, 17, util},
        {5, 9, "Main.Main.c", 5, 9, main}, // a local, declared on its own line
        {9, 6, "Util", 1, 1, util},        // a module goes to its first line
    };
    for (const Case &c : cases) {
        const std::optional<XrefSymbol> s = x.SymbolAt(main, c.line, c.col);
        ASSERT_TRUE(s) << c.label;
        EXPECT_EQ(com::ToUtf8(x.Label(*s)), c.label);
        const XrefPlace d = x.DeclarationOf(*s);
        EXPECT_EQ(d.position, c.declIn) << c.label;
        EXPECT_EQ(d.line, c.declLine) << c.label;
        EXPECT_EQ(d.col, c.declCol) << c.label;
    }
    EXPECT_FALSE(x.SymbolAt(main, 8, 11));                 // inside a string
    EXPECT_FALSE(x.SymbolAt(Position(u"Gone.bas"), 1, 1)); // a module that could not be read
}

TEST_F(ProjectXrefTest, UsagesListEveryReferenceWithItsLine) {
    const ProjectXref &x = Open("App.vbp");
    const std::vector<UsageRow> rows = x.Usages(Procedure(u"Util.Log"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(x.UsageCount(Procedure(u"Util.Log")), 3u);
    struct Want {
        const char16_t *module, *procedure, *text;
        uint32_t line, mark;
    };
    const Want want[] = {{u"Util", u"Unused", u"Log \"never\"", 17, 0},
                         {u"Main", u"Main", u"Log \"count \" & c.Total", 8, 0},
                         {u"Main", u"Main", u"Util.Log \"done\"", 9, 5}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].module, want[i].module);
        EXPECT_EQ(rows[i].procedure, want[i].procedure);
        EXPECT_EQ(rows[i].text, want[i].text);
        EXPECT_EQ(rows[i].place.line, want[i].line);
        EXPECT_EQ(rows[i].markStart, want[i].mark);
        EXPECT_EQ(rows[i].text.substr(rows[i].markStart, rows[i].place.length), u"Log");
    }
    // A variable: written and read.
    const std::vector<UsageRow> count = x.Usages(*x.SymbolAt(Position(u"Util.bas"), 5, 8));
    ASSERT_EQ(count.size(), 2u);
    EXPECT_TRUE(count[0].flags & xref::kRefWrite);
    EXPECT_FALSE(count[1].flags & xref::kRefWrite);
}

TEST_F(ProjectXrefTest, CallsAreRowsPerProcedureAtTheOtherEnd) {
    const ProjectXref &x = Open("App.vbp");
    const std::vector<CallRow> callers = x.Callers(Procedure(u"Log"));
    ASSERT_EQ(callers.size(), 2u);
    EXPECT_EQ(callers[0].label, u"Util.Unused");
    EXPECT_EQ(callers[0].calls, 1u);
    EXPECT_EQ(callers[1].label, u"Main.Main");
    EXPECT_EQ(callers[1].calls, 2u);
    EXPECT_EQ(callers[1].call.line, 8u); // the first of its calls
    EXPECT_EQ(callers[1].call.position, Position(u"Main.bas"));

    std::vector<com::Text> callees;
    for (const CallRow &r : x.Callees(Procedure(u"Main.Main")))
        callees.push_back(r.label);
    EXPECT_EQ(callees, (std::vector<com::Text>{u"CCounter.Add", u"Util.Twice", u"Util.Log",
                                               u"CCounter.Total (Property Get)"}));
    // Expanding a level: what a callee calls in its turn.
    EXPECT_TRUE(x.Callees(x.Callees(Procedure(u"Main.Main"))[2].procedure).empty());
    EXPECT_EQ(x.Callers(x.Callers(Procedure(u"Log"))[0].procedure).size(), 0u);
}

TEST_F(ProjectXrefTest, UnusedFiguresAndTheModulesPicture) {
    const ProjectXref &x = Open("App.vbp");
    const std::vector<UnusedRow> unused = x.Unused();
    ASSERT_EQ(unused.size(), 1u);
    EXPECT_EQ(unused[0].name, u"Unused");
    EXPECT_EQ(unused[0].rule, xref::UsageRule::Unreferenced);
    EXPECT_EQ(unused[0].place.line, 16u);

    const int32_t util = Position(u"Util.bas");
    const std::optional<XrefSymbol> log = x.ProcedureIn(util, 7, 10);
    ASSERT_TRUE(log);
    EXPECT_EQ(x.Label(*log), u"Util.Log");
    const MetricsRow *m = x.MetricsOf(*log);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->fanIn, 2u);
    EXPECT_EQ(m->lines.total, 4u);
    EXPECT_FALSE(x.ProcedureIn(util, 1, 6)); // the declarations hold no procedure

    // Main's procedures and those it calls, each in its module's group.
    const CallGraph g = x.ModuleGraph(Position(u"Main.bas"));
    std::vector<com::Text> clusters;
    for (const GraphCluster &c : g.clusters)
        clusters.push_back(c.label);
    EXPECT_EQ(clusters, (std::vector<com::Text>{u"Util", u"Main", u"CCounter"}));
    EXPECT_EQ(g.nodes.size(), 5u);
    EXPECT_EQ(g.edges.size(), 4u);
    EXPECT_EQ(x.ProjectGraphSize(), 6u);
}

TEST_F(ProjectXrefTest, AGroupsMembersKeepTheGroupsPositions) {
    const ProjectXref &x = Open("Both.vbg");
    ASSERT_EQ(x.ProjectCount(), 2u); // the missing member has no index
    EXPECT_TRUE(x.IsGroup());
    const int32_t tool = Position(u"Tool.bas");
    EXPECT_EQ(tool, 5); // after App.vbp's four codes
    const std::optional<ProjectXref::ModuleRef> m = x.ModuleAt(tool);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->project, 1u);
    const std::optional<XrefSymbol> helper = x.SymbolAt(tool, 5, 5);
    ASSERT_TRUE(helper);
    EXPECT_EQ(x.DeclarationOf(*helper).position, tool);
    EXPECT_EQ(x.DeclarationOf(*helper).line, 8u);
    EXPECT_EQ(x.ProjectTitle(1), u"Other.vbp");
    // The whole picture: each member's modules under its name.
    const CallGraph g = x.ProjectGraph();
    EXPECT_EQ(g.clusters.back().label, u"[Other.vbp] Tool");
}

} // namespace
} // namespace qm::client
