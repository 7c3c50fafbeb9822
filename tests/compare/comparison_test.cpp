/*
 * Builds small project versions in memory, compares them and checks the pairing, the statuses, the
 * unified diffs and the rows made from them. Text passes through Proc, Module and Project into
 * snapshots, Compare pairs two of these, and Outline flattens the result into lines that a table
 * can state. One table of versions serves two tests: the first checks each outline, the second
 * that no procedure is lost or listed twice. The pairs point at procedure snapshots instead of
 * holding their text, so both projects must stay alive while a comparison is read.
 */
#include "client/compare/comparison.h"
#include "client/compare/diff_rows.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace qm::client::compare {
namespace {

using com::ProcKind;
using com::ProcWord;
using com::Text;

// A module written compactly: procedures as (kind, name, text); "(General)" is
// added last as the engines give it.
struct P {
    ProcKind kind;
    // The name is given apart from the text, so a case can change one and not the other: "MAIN"
    // with the text of Body("Main") pairs with "Main" and counts as the same.
    std::string name, text;
};
// Turns one compact entry into a snapshot, converting UTF-8 to the program's own text type.
ProcSnapshot Proc(const P &p) {
    ProcSnapshot s;
    s.kind = p.kind;
    // A general entry's own name is ignored, so Module can pass an empty one and still get the
    // title the outlines expect.
    s.name = p.kind.IsGeneral() ? Text(u"(General)") : com::FromUtf8(p.name);
    s.text = com::FromUtf8(p.text);
    return s;
}
// Builds a module whose last procedure is "(General)", even when the general text is empty. That
// is why an outline of Module("Kept", {}) still has a "(General)" line, and why index 0 is the
// first written procedure wherever there is one.
ModuleSnapshot Module(std::string name, std::vector<P> procs, std::string general = "") {
    ModuleSnapshot m;
    m.name = com::FromUtf8(name);
    for (const P &p : procs)
        m.procedures.push_back(Proc(p));
    m.procedures.push_back(Proc({ProcKind(), "", general}));
    return m;
}
// Positions can be given only here, where the order of the modules is known; Module leaves the
// field alone.
ProjectSnapshot Project(std::vector<ModuleSnapshot> modules) {
    ProjectSnapshot s;
    s.modules = std::move(modules);
    // Positions count from 1: the second module of the list gets 2.
    for (size_t i = 0; i < s.modules.size(); ++i)
        s.modules[i].position = static_cast<int32_t>(i + 1);
    return s;
}

constexpr ProcKind kSub(ProcWord::Sub, false, false);
// Differs from kSub in the second flag alone. The table expects the two to pair under one name,
// with the word Private showing up as a change of text.
constexpr ProcKind kPrivateSub(ProcWord::Sub, true, false);
constexpr ProcKind kFunction(ProcWord::Function, false, false);
// Get and Let of one name are separate kinds, so a change to the Let text must leave the Get pair
// "same".
constexpr ProcKind kGet(ProcWord::PropertyGet, false, false);
constexpr ProcKind kLet(ProcWord::PropertyLet, false, false);

// The default gives three lines, head, one statement and End Sub, each with its line end; the
// "1,3" counts in the expected diffs rest on this. The name also stands in the text, so a changed
// name changes the first line too.
std::string Body(const std::string &name, const std::string &inner = "    x = 1\n") {
    return "Sub " + name + "()\n" + inner + "End Sub\n";
}

// The comparison as lines "Module status [from X]" and "  Module.Proc status [from X]",
// every pair included.
std::string Outline(const Comparison &c) {
    std::string out;
    // Keeps the order of the comparison, which the expected strings thereby check as well: a
    // removed module or procedure is expected at its old place, as "Gone" between "First" and
    // "Last".
    for (const ModulePair &m : c.modules) {
        out += com::ToUtf8(m.Name()) + " " + std::string(StatusName(m.status));
        // A renamed module has the status "moved" and shows its old name here, while its unchanged
        // procedures stay "same" and not moved.
        if (m.renamedFrom) out += " from " + com::ToUtf8(*m.renamedFrom);
        out += "\n";
        for (const ProcPair &p : m.procedures) {
            // The title carries the kind, which tells "Property Get Name" from "Property Let
            // Name". For a pair with both sides the table expects the newer spelling: "Helper"
            // moved and written "helper" is listed as "Sub helper".
            out +=
                "  " + com::ToUtf8(ProcTitle(p.Either())) + " " + std::string(StatusName(p.status));
            // Absent when a procedure moved within its own module, so a reordering reads "Sub D
            // moved" with no "from".
            if (p.movedFrom) out += " from " + com::ToUtf8(*p.movedFrom);
            out += "\n";
        }
    }
    return out;
}

// One row of the table: two versions, the options to compare them with and the outcome expected.
struct Case {
    const char *name;
    // The older version is a and the newer is b: what only a holds is "removed", what only b holds
    // is "added".
    ProjectSnapshot a, b;
    CompareOptions options;
    std::string outline;
    // Stands last with a default so that only rows without a difference spell it out. A move
    // counts as a difference even when each text is unchanged.
    bool differs = true;
};

// Makes the rows afresh on each call, so the two tests that walk them share no state.
std::vector<Case> Cases() {
    // These two texts differ in the letter case of names and keywords and in nothing else. They
    // serve two rows, one without ignoreCase, where the procedure is changed, and one with it,
    // where it is the same.
    const std::string recased = "Sub Main()\n    Dim N As Long\n    n = 1\nEnd Sub\n";
    const std::string lower = "sub main()\n    dim n as long\n    n = 1\nend sub\n";
    // The rename rows sit on both sides of a limit. With A, B, C against A, B, D two of three
    // procedures are shared, and modHelpers counts as modUtil renamed; with A, B, C against A, X,
    // Y it is one of three, so one module is removed, the other added, and A is a move between
    // them. Shared names are not enough either: an A with all four inner lines rewritten makes no
    // rename, yet is still paired as moved.
    return {
        {"identical",
         Project({Module("Module1", {{kSub, "Main", Body("Main")}}, "Option Explicit\n")}),
         Project({Module("Module1", {{kSub, "Main", Body("Main")}}, "Option Explicit\n")}),
         {},
         "Module1 same\n  Sub Main same\n  (General) same\n",
         false},
        {"changed body",
         Project(
             {Module("Module1", {{kSub, "Main", Body("Main")}, {kSub, "Other", Body("Other")}})}),
         Project({Module("Module1", {{kSub, "Main", Body("Main", "    x = 2\n")},
                                     {kSub, "Other", Body("Other")}})}),
         {},
         "Module1 changed\n  Sub Main changed\n  Sub Other same\n  (General) same\n"},
        {"added and removed procedures, removed one at its old place",
         Project({Module("Module1", {{kSub, "First", Body("First")},
                                     {kSub, "Gone", Body("Gone")},
                                     {kSub, "Last", Body("Last")}})}),
         Project({Module("Module1", {{kSub, "First", Body("First")},
                                     {kSub, "Last", Body("Last")},
                                     {kSub, "New", Body("New")}})}),
         {},
         "Module1 changed\n  Sub First same\n  Sub Gone removed\n  Sub Last same\n"
         "  Sub New added\n  (General) same\n"},
        {"added and removed modules",
         Project({Module("Old", {{kSub, "A", Body("A")}}), Module("Kept", {})}),
         Project({Module("Kept", {}),
                  Module("Fresh", {{kFunction, "F", "Function F()\nEnd Function\n"}})}),
         {},
         "Old removed\n  Sub A removed\n  (General) removed\nKept same\n  (General) same\n"
         "Fresh added\n  Function F added\n  (General) added\n"},
        {"a procedure moved to another module, its text changed too",
         Project(
             {Module("Module1", {{kSub, "Main", Body("Main")}, {kSub, "Helper", Body("Helper")}}),
              Module("Module2", {{kSub, "Other", Body("Other")}})}),
         Project({Module("Module1", {{kSub, "Main", Body("Main")}}),
                  Module("Module2", {{kSub, "Other", Body("Other")},
                                     {kSub, "helper", Body("helper", "    y = 1\n")}})}),
         {},
         "Module1 changed\n  Sub Main same\n  (General) same\n"
         "Module2 changed\n  Sub Other same\n  Sub helper moved from Module1\n  (General) same\n"},
        {"a procedure moved out of a removed module",
         Project({Module("Gone", {{kSub, "Keep", Body("Keep")}}), Module("Module2", {})}),
         Project({Module("Module2", {{kSub, "Keep", Body("Keep")}})}),
         {},
         "Gone removed\n  (General) removed\nModule2 changed\n  Sub Keep moved from Gone\n"
         "  (General) same\n"},
        {"procedures reordered inside a module: only the one taken out of order moved",
         Project({Module("Module1", {{kSub, "A", Body("A")},
                                     {kSub, "B", Body("B")},
                                     {kSub, "C", Body("C")},
                                     {kSub, "D", Body("D")}})}),
         Project({Module("Module1", {{kSub, "D", Body("D")},
                                     {kSub, "A", Body("A")},
                                     {kSub, "B", Body("B")},
                                     {kSub, "C", Body("C")}})}),
         {},
         "Module1 changed\n  Sub D moved\n  Sub A same\n  Sub B same\n  Sub C same\n"
         "  (General) same\n"},
        {"a renamed module holding mostly the same procedures",
         Project({Module(
             "modUtil", {{kSub, "A", Body("A")}, {kSub, "B", Body("B")}, {kSub, "C", Body("C")}})}),
         Project(
             {Module("modHelpers",
                     {{kSub, "A", Body("A")}, {kSub, "B", Body("B")}, {kSub, "D", Body("D")}})}),
         {},
         "modHelpers moved from modUtil\n  Sub A same\n  Sub B same\n  Sub C removed\n"
         "  Sub D added\n  (General) same\n"},
        {"less than half the procedures shared is no rename",
         Project({Module(
             "modUtil", {{kSub, "A", Body("A")}, {kSub, "B", Body("B")}, {kSub, "C", Body("C")}})}),
         Project(
             {Module("modOther",
                     {{kSub, "A", Body("A")}, {kSub, "X", Body("X")}, {kSub, "Y", Body("Y")}})}),
         {},
         "modUtil removed\n  Sub B removed\n  Sub C removed\n  (General) removed\n"
         "modOther added\n  Sub A moved from modUtil\n  Sub X added\n  Sub Y added\n"
         "  (General) added\n"},
        {"shared names but rewritten texts are no rename",
         Project({Module("modUtil", {{kSub, "A", Body("A", "    a\n    b\n    c\n    d\n")}})}),
         Project({Module("modNew", {{kSub, "A", Body("A", "    e\n    f\n    g\n    h\n")}})}),
         {},
         "modUtil removed\n  (General) removed\nmodNew added\n  Sub A moved from modUtil\n"
         "  (General) added\n"},
        {"module names in another letter case pair",
         Project({Module("MODULE1", {{kSub, "Main", Body("Main")}})}),
         Project({Module("Module1", {{kSub, "MAIN", Body("Main")}})}),
         {},
         "Module1 same\n  Sub MAIN same\n  (General) same\n",
         false},
        {"Property Get and Let of one name are two procedures",
         Project({Module("Class1", {{kGet, "Name", "Property Get Name()\nEnd Property\n"},
                                    {kLet, "Name", "Property Let Name(v)\nEnd Property\n"}})}),
         Project(
             {Module("Class1", {{kGet, "Name", "Property Get Name()\nEnd Property\n"},
                                {kLet, "Name", "Property Let Name(v)\n  m = v\nEnd Property\n"}})}),
         {},
         "Class1 changed\n  Property Get Name same\n  Property Let Name changed\n"
         "  (General) same\n"},
        {"Private and Public of one name pair and differ in text",
         Project({Module("Module1", {{kSub, "Main", Body("Main")}})}),
         Project({Module("Module1", {{kPrivateSub, "Main", "Private " + Body("Main")}})}),
         {},
         "Module1 changed\n  Sub Main changed\n  (General) same\n"},
        {"(General) compared as a procedure",
         Project({Module("Module1", {}, "Option Explicit\nDim x\n")}),
         Project({Module("Module1", {}, "Option Explicit\nDim y\n")}),
         {},
         "Module1 changed\n  (General) changed\n"},
        {"re-cased names and keywords differ without the option",
         Project({Module("Module1", {{kSub, "Main", recased}})}),
         Project({Module("Module1", {{kSub, "Main", lower}})}),
         {},
         "Module1 changed\n  Sub Main changed\n  (General) same\n"},
        {"re-cased names and keywords are the same with ignore-case",
         Project({Module("Module1", {{kSub, "Main", recased}})}),
         Project({Module("Module1", {{kSub, "Main", lower}})}),
         {.ignoreCase = true},
         "Module1 same\n  Sub Main same\n  (General) same\n",
         false},
        {"a string's letter case counts with ignore-case",
         Project({Module("Module1", {{kSub, "Main", "Sub Main()\n  s = \"Yes\"\nEnd Sub\n"}})}),
         Project({Module("Module1", {{kSub, "Main", "Sub Main()\n  s = \"YES\"\nEnd Sub\n"}})}),
         {.ignoreCase = true},
         "Module1 changed\n  Sub Main changed\n  (General) same\n"},
        {"a comment's letter case counts with ignore-case",
         Project({Module("Module1", {{kSub, "Main", "Sub Main() ' Total\nEnd Sub\n"}})}),
         Project({Module("Module1", {{kSub, "Main", "sub main() ' total\nEnd Sub\n"}})}),
         {.ignoreCase = true},
         "Module1 changed\n  Sub Main changed\n  (General) same\n"},
        {"indentation and blanks at line ends differ without the option",
         Project({Module("Module1", {{kSub, "Main", "Sub Main()\n    x = 1\nEnd Sub\n"}})}),
         Project({Module("Module1", {{kSub, "Main", "Sub Main()  \n\tx = 1\nEnd Sub\n"}})}),
         {},
         "Module1 changed\n  Sub Main changed\n  (General) same\n"},
        {"indentation and blanks at line ends are the same with ignore-space",
         Project({Module("Module1", {{kSub, "Main", "Sub Main()\n    x = 1\nEnd Sub\n"}})}),
         Project({Module("Module1", {{kSub, "Main", "Sub Main()  \n\tx = 1\nEnd Sub\n"}})}),
         {.ignoreSpace = true},
         "Module1 same\n  Sub Main same\n  (General) same\n",
         false},
        {"blanks inside a line still count with ignore-space",
         Project({Module("Module1", {{kSub, "Main", "Sub Main()\n    x = 1\nEnd Sub\n"}})}),
         Project({Module("Module1", {{kSub, "Main", "Sub Main()\n    x =  1\nEnd Sub\n"}})}),
         {.ignoreSpace = true},
         "Module1 changed\n  Sub Main changed\n  (General) same\n"},
    };
}

TEST(Compare, PairsAndStatusesOverATableOfVersions) {
    for (const Case &c : Cases()) {
        // Names the row in a failure message, since the checks below are the same lines for all
        // rows.
        SCOPED_TRACE(c.name);
        const Comparison result = Compare(c.a, c.b, c.options);
        EXPECT_EQ(Outline(result), c.outline);
        EXPECT_EQ(result.Differs(), c.differs);
    }
}

// A moved procedure is the risk here: its one pair holds both sides and stands under the new
// module, so the old module must not list it again as removed.
TEST(Compare, EveryProcedureOfBothSidesIsListedOnce) {
    for (const Case &c : Cases()) {
        SCOPED_TRACE(c.name);
        const Comparison result = Compare(c.a, c.b, c.options);
        // Keyed by address, because names repeat: "(General)" stands in every module on both
        // sides.
        std::set<const ProcSnapshot *> seen;
        for (const ModulePair &m : result.modules)
            for (const ProcPair &p : m.procedures) {
                if (p.a) {
                    // The insertion reports false for an address already present, which catches a
                    // procedure listed twice; the count at the end catches one left out.
                    EXPECT_TRUE(seen.insert(p.a).second);
                }
                if (p.b) {
                    EXPECT_TRUE(seen.insert(p.b).second);
                }
            }
        size_t all = 0;
        // Both sides are counted, "(General)" included: in the "changed body" row that is three
        // procedures a side, six in all.
        for (const auto *s : {&c.a, &c.b})
            for (const ModuleSnapshot &m : s->modules)
                all += m.procedures.size();
        EXPECT_EQ(seen.size(), all);
    }
}

TEST(Compare, APairsDiffNamesModuleAndProcedure) {
    // Helper changes its module and its text together, so the diff needs a different module name
    // in each heading and a real hunk below.
    const ProjectSnapshot a =
        Project({Module("Module1", {{kSub, "Helper", Body("Helper")}}), Module("Module2", {})});
    const ProjectSnapshot b =
        Project({Module("Module1", {}),
                 Module("Module2", {{kSub, "Helper", Body("Helper", "    x = 2\n")}})});
    const Comparison c = Compare(a, b, {});
    // Index 1 is Module2, as both versions have the same module order, and its first pair is
    // Helper because "(General)" comes last.
    const ModulePair &m2 = c.modules[1];
    // The text differs too, but a move takes precedence over a change in the status.
    ASSERT_EQ(m2.procedures[0].status, PairStatus::Moved);
    EXPECT_EQ(PairDiff(m2, m2.procedures[0]), "--- Module1: Sub Helper\n+++ Module2: Sub Helper\n"
                                              "@@ -1,3 +1,3 @@\n Sub Helper()\n-    x = 1\n"
                                              "+    x = 2\n End Sub\n");
    // An added procedure is every line added.
    const ProjectSnapshot c1 = Project({Module("M", {})});
    const ProjectSnapshot c2 = Project({Module("M", {{kSub, "N", Body("N")}})});
    const Comparison added = Compare(c1, c2, {});
    // The old side has no lines, so its range is "-0,0", while the heading still names the
    // procedure on both sides.
    EXPECT_EQ(PairDiff(added.modules[0], added.modules[0].procedures[0]),
              "--- M: Sub N\n+++ M: Sub N\n@@ -0,0 +1,3 @@\n+Sub N()\n+    x = 1\n+End Sub\n");
}

// The window's rows: a change's lines face each other with their changed words
// marked; inline, the taken-out lines come before the put-in ones, as in the diff.
TEST(Compare, RowsSideBySideAndInline) {
    // Chosen to give each kind of row: two changed lines in a run, an equal one, then "gone",
    // which has no partner in the newer text.
    const ProjectSnapshot a = Project({Module(
        "M", {{kSub, "Main", "Sub Main()\n    a = 1\n    b = 2\n    keep\n    gone\nEnd Sub\n"}})});
    // The line after End Sub makes an added row that follows an equal one, so it cannot be paired
    // with the removed "gone" as a change.
    const ProjectSnapshot b = Project({Module(
        "M", {{kSub, "Main", "Sub Main()\n    a = 9\n    b = 8\n    keep\nEnd Sub\n    new\n"}})});
    const Comparison c = Compare(a, b, {});
    const ProcPair &p = c.modules[0].procedures[0];
    using K = DiffRow::Kind;
    auto shape = [](const std::vector<DiffRow> &rows) {
        std::string s;
        for (const DiffRow &r : rows)
            s += std::string(1, "=~-+"[static_cast<int>(r.kind)]) +
                 (r.a ? std::to_string(*r.a) : "_") + (r.b ? std::to_string(*r.b) : "_") + " ";
        return s;
    };
    const std::vector<DiffRow> side = SideBySideRows(p);
    EXPECT_EQ(shape(side), "=00 ~11 ~22 =33 -4_ =54 +_5 ");
    ASSERT_EQ(side[1].kind, K::Changed);
    // A span is a start and a length: in "    a = 1" the four blanks, "a", a blank, "=" and a
    // blank fill 0 to 7, which leaves the digit at 8 with length 1.
    EXPECT_EQ(side[1].wordsA, (std::vector<WordSpan>{{8, 1}}));
    EXPECT_EQ(side[1].wordsB, (std::vector<WordSpan>{{8, 1}}));
    // Neighbouring changed rows are split as a group: "~11 ~22" becomes both old lines and then
    // both new ones, not old and new in turn.
    EXPECT_EQ(shape(InlineRows(side)), "=00 -1_ -2_ +_1 +_2 =33 -4_ =54 +_5 ");
    // A procedure only on one side is every line of it.
    const ProjectSnapshot none = Project({Module("M", {})});
    const Comparison added = Compare(none, b, {});
    EXPECT_EQ(shape(SideBySideRows(added.modules[0].procedures[0])), "+_0 +_1 +_2 +_3 +_4 +_5 ");
}

} // namespace
} // namespace qm::client::compare
