/*
 * Writes small VB projects into temporary folders, lets the engine analyse them and checks the
 * snapshots and comparisons made from them. A project gets its file name, is analysed with its own
 * folder current, and is then walked by a CodeWalk from which the modules' codes are read. The
 * current folder is shared by the whole process, so it is changed only around the analysis and put
 * back before the codes are read. Reading with different thread counts must give the same modules
 * in the same order.
 */
#include "client/compare/snapshot.h"

#include <gtest/gtest.h>

#include "client/compare/comparison.h"
#include "client/project.h"
#include "platform/com/message.h"
#include "platform/system/full_path.h"
#include "tests/00_support/temp_folder.h"

namespace qm::client::compare {
namespace {

// Answers each message with OK at once, so that an analysis never waits for a user.
class QuietMessages : public com::MessageService {
public:
    int Show(com::TextView, com::TextView, int) override { return com::msg::kOk; }
};

ProjectSnapshot ReadVbProject(const test::TempFolder &dir, const std::string &vbp,
                              unsigned threads) {
    // Declared before the project, which is given a reference to it, so that it is destroyed after
    // the project.
    QuietMessages messages;
    auto project = com::MakeRef<CProject>(0, messages);
    const com::Text file = dir.text() + u"/" + com::FromUtf8(vbp);
    project->SetFileName(file);
    // Module entries are relative to the project's folder, which the programs make current.
    const com::Text before = sys::CurrentFolder();
    sys::SetCurrentFolder(dir.text());
    project->Analyze();
    sys::SetCurrentFolder(before);
    // The snapshot is returned by value and is still used after the project made here has gone out
    // of scope, so it must not depend on this function's locals.
    return ReadSnapshot(CodeWalk(project, project->Type()), file, threads);
}

// Two versions of a VB project read by the engine itself: the modules by their
// file names, their records' lines, and the comparison of the two.
TEST(Snapshot, ReadsAProjectsCodesAndComparesTwoVersions) {
    test::TempFolder v1, v2;
    // The project file and CItem.cls are the same in both versions. Only modMain.bas differs,
    // which is why one module is expected to be Changed and the other Same.
    for (auto *dir : {&v1, &v2}) {
        dir->Write("App.vbp",
                   "Type=Exe\r\nModule=modMain; modMain.bas\r\nClass=CItem; CItem.cls\r\n");
        dir->Write("CItem.cls", "VERSION 1.0 CLASS\r\nAttribute VB_Name = \"CItem\"\r\n"
                                "Option Explicit\r\nProperty Get Name()\r\nEnd Property\r\n");
    }
    v1.Write("modMain.bas",
             "Attribute VB_Name = \"modMain\"\r\nSub Main()\r\n  x = 1\r\nEnd Sub\r\n");
    v2.Write("modMain.bas",
             "Attribute VB_Name = \"modMain\"\r\nSub Main()\r\n  x = 2\r\nEnd Sub\r\n");
    // One thread and four must agree; modMain stays first because the project file lists it first,
    // whichever file is read sooner.
    for (unsigned threads : {1u, 4u}) {
        const ProjectSnapshot a = ReadVbProject(v1, "App.vbp", threads);
        const ProjectSnapshot b = ReadVbProject(v2, "App.vbp", threads);
        ASSERT_EQ(a.modules.size(), 2u);
        EXPECT_EQ(a.modules[0].name, u"modMain");
        EXPECT_EQ(a.modules[1].name, u"CItem");
        EXPECT_EQ(a.modules[1].component, com::ComponentType::Class);
        // The file holds a single Sub, yet two records are expected, with Main as the first.
        ASSERT_EQ(a.modules[0].procedures.size(), 2u);
        // A record's lines come without their line ends but keep their indentation.
        EXPECT_EQ(a.modules[0].procedures[0].Lines(),
                  (LineViews{u"Sub Main()", u"  x = 1", u"End Sub"}));
        EXPECT_FALSE(a.modules[0].error);

        const Comparison c = Compare(a, b, {});
        ASSERT_EQ(c.modules.size(), 2u);
        EXPECT_EQ(c.modules[0].status, PairStatus::Changed);
        EXPECT_EQ(c.modules[0].procedures[0].status, PairStatus::Changed);
        EXPECT_EQ(c.modules[1].status, PairStatus::Same);
    }
}

// A module whose file is the same on both sides is cut once, or not at all when the
// same procedures are not asked for; the comparison is the same either way.
TEST(Snapshot, ReadForComparisonCutsASameFileOnce) {
    test::TempFolder v1, v2;
    for (auto *dir : {&v1, &v2}) {
        dir->Write("App.vbp",
                   "Type=Exe\r\nModule=modMain; modMain.bas\r\nClass=CItem; CItem.cls\r\n");
        dir->Write("CItem.cls",
                   "Attribute VB_Name = \"CItem\"\r\nProperty Get Name()\r\nEnd Property\r\n");
    }
    v1.Write("modMain.bas", "Sub Main()\r\n  x = 1\r\nEnd Sub\r\n");
    v2.Write("modMain.bas", "Sub Main()\r\n  x = 2\r\nEnd Sub\r\n");
    // The lambda `open` hands this one service to both projects by reference, so it has to live
    // longer than they do.
    QuietMessages messages;
    auto open = [&](const test::TempFolder &dir) {
        auto project = com::MakeRef<CProject>(0, messages);
        project->SetFileName(dir.text() + u"/App.vbp");
        const com::Text before = sys::CurrentFolder();
        sys::SetCurrentFolder(dir.text());
        project->Analyze();
        sys::SetCurrentFolder(before);
        return project;
    };
    // Both projects are analysed before either is read, as ReadForComparison needs the two walks
    // together to find files that are the same.
    const auto p1 = open(v1), p2 = open(v2);
    const CodeWalk w1(p1, p1->Type()), w2(p2, p2->Type());
    // `same` asks for the procedures of unchanged modules too. For CItem that means two records on
    // each side when true and none when false; modMain differs and has its two either way.
    for (bool same : {false, true}) {
        SCOPED_TRACE(same);
        auto [a, b] = ReadForComparison(w1, u"v1", w2, u"v2", same, 2);
        ASSERT_EQ(a.modules.size(), 2u);
        EXPECT_FALSE(a.modules[0].sameFile);
        EXPECT_EQ(a.modules[0].procedures.size(), 2u);
        EXPECT_TRUE(a.modules[1].sameFile && b.modules[1].sameFile);
        EXPECT_EQ(b.modules[1].procedures.size(), same ? 2u : 0u);
        EXPECT_EQ(a.modules[1].procedures.size(), b.modules[1].procedures.size());
        // With `same` false CItem has no procedures to compare, so its status Same has to come
        // from the sameFile mark.
        const Comparison c = Compare(a, b, {});
        EXPECT_EQ(c.modules[0].status, PairStatus::Changed);
        EXPECT_EQ(c.modules[1].status, PairStatus::Same);
        EXPECT_EQ(c.modules[1].procedures.size(), same ? 2u : 0u);
    }
}

TEST(Snapshot, AModuleThatCannotBeReadKeepsItsError) {
    test::TempFolder dir;
    // modGone.bas is named here but never written. The module is still listed under the name from
    // its project entry, with the error set, instead of the whole snapshot failing.
    dir.Write("App.vbp", "Type=Exe\r\nModule=modGone; modGone.bas\r\n");
    const ProjectSnapshot s = ReadVbProject(dir, "App.vbp", 1);
    ASSERT_EQ(s.modules.size(), 1u);
    EXPECT_EQ(s.modules[0].name, u"modGone");
    EXPECT_TRUE(s.modules[0].error);
}

} // namespace
} // namespace qm::client::compare
