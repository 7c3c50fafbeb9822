/*
 * Runs the line splitter, the line and word differs, the unified diff writer and the similarity
 * figure on small literal texts, and checks the written diff with the real patch program. Lines
 * turns UTF-8 text into owned lines, ViewsOf hands them to DiffLines, and the edits it returns go
 * with the same two sides to UnifiedDiff, or alone to HasChanges. Edits and line vectors belong
 * together: a diff written from edits of other texts would be meaningless. DiffWords stands apart
 * and works on one pair of lines.
 */
#include "client/compare/line_diff.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/00_support/temp_folder.h"

namespace qm::client::compare {
namespace {

using com::Text;

// SplitLines gives views into `whole`, which ends with this function, so each line is copied into
// an owned Text before returning.
std::vector<Text> Lines(const std::string &text) {
    const Text whole = com::FromUtf8(text);
    std::vector<Text> out;
    for (com::TextView line : SplitLines(whole))
        out.emplace_back(line);
    return out;
}

std::string Numbered(int from, int to, const char *tag = "line") {
    std::string s;
    for (int i = from; i <= to; ++i)
        s += std::string(tag) + " " + std::to_string(i) + "\n";
    return s;
}

// Read in binary so that line ends are compared byte for byte. A file that cannot be opened reads
// as an empty string.
std::string ReadAll(const std::filesystem::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(LineDiff, SplitsOnEveryLineEndWithoutALastEmptyLine) {
    // "\r\n" counts as one line end, not two, so the three different ends here part four lines.
    EXPECT_EQ(SplitLines(u"a\r\nb\rc\nd"), (LineViews{u"a", u"b", u"c", u"d"}));
    // The second "\r\n" ends an empty line, which is kept; after it there is no text and so no
    // third line.
    EXPECT_EQ(SplitLines(u"a\r\n\r\n"), (LineViews{u"a", u""}));
    EXPECT_TRUE(SplitLines(u"").empty());
}

// The unified diff is what `patch` reads: applied to A's text it gives B's, for
// changes at the start, the end, far apart (two hunks), near (one), from and to nothing.
TEST(LineDiff, PatchTurnsATextIntoBFromTheUnifiedDiff) {
    if (std::system("patch --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no patch";
    const std::string base = Numbered(1, 30);
    struct Pair {
        const char *name;
        std::string a, b;
    };
    std::string farApart = base;
    farApart.replace(farApart.find("line 2\n"), 7, "changed 2\n");
    farApart.replace(farApart.find("line 25\n"), 8, "changed 25\nadded\n");
    std::string near = base;
    near.replace(near.find("line 10\n"), 8, "");
    near.replace(near.find("line 14\n"), 8, "changed 14\n");
    const Pair pairs[] = {
        {"first line", base, "new first\n" + Numbered(2, 30)},
        {"last line", base, Numbered(1, 29) + "new last\n"},
        {"two hunks", base, farApart},
        {"one hunk of two changes", base, near},
        {"from nothing", "", Numbered(1, 4)},
        {"to nothing", Numbered(1, 4), ""},
        {"everything", Numbered(1, 8), Numbered(1, 8, "other")},
    };
    test::TempFolder dir;
    for (const Pair &p : pairs) {
        SCOPED_TRACE(p.name);
        const std::vector<Text> a = Lines(p.a), b = Lines(p.b);
        const std::vector<LineEdit> edits = DiffLines(ViewsOf(a), ViewsOf(b), {});
        const std::string diff =
            UnifiedDiff(ViewsOf(a), ViewsOf(b), edits, u"Module1: Sub Main", u"Module1: Sub Main");
        ASSERT_FALSE(diff.empty());
        // rfind with position 0 can match only at the very start, so this tests the beginning of
        // the diff.
        EXPECT_EQ(diff.rfind("--- Module1: Sub Main\n+++ Module1: Sub Main\n@@ ", 0), 0u);
        // patch changes the file in place, so A's text is written anew for each pair.
        const auto file = dir.Write("proc.txt", p.a);
        dir.Write("proc.diff", diff);
        // The file is named on the command line because the diff's own headers hold a module
        // title, not a path. The quotes keep a folder name with spaces in one piece.
        const std::string command = "patch -s --no-backup-if-mismatch '" + file.string() + "' < '" +
                                    (dir / "proc.diff").string() + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << diff;
        // For "to nothing" an emptied file and a removed one both read as "", so either result
        // passes.
        EXPECT_EQ(ReadAll(file), p.b) << diff;
    }
}

TEST(LineDiff, HunksKeepThreeLinesOfContext) {
    const std::vector<Text> a = Lines(Numbered(1, 20));
    std::vector<Text> b = a;
    b[9] = u"changed 10";
    EXPECT_EQ(
        UnifiedDiff(ViewsOf(a), ViewsOf(b), DiffLines(ViewsOf(a), ViewsOf(b), {}), u"a", u"b"),
        "--- a\n+++ b\n@@ -7,7 +7,7 @@\n line 7\n line 8\n line 9\n-line 10\n+changed 10\n"
        " line 11\n line 12\n line 13\n");
    // Changes with seven kept lines between them are two hunks; with six, one, as diff -u.
    b[17] = u"changed 18";
    const std::string two =
        UnifiedDiff(ViewsOf(a), ViewsOf(b), DiffLines(ViewsOf(a), ViewsOf(b), {}), u"a", u"b");
    EXPECT_NE(two.find("@@ -7,7 +7,7 @@"), std::string::npos) << two;
    EXPECT_NE(two.find("@@ -15,6 +15,6 @@"), std::string::npos) << two;
    b[17] = a[17];
    b[16] = u"changed 17";
    const std::string one =
        UnifiedDiff(ViewsOf(a), ViewsOf(b), DiffLines(ViewsOf(a), ViewsOf(b), {}), u"a", u"b");
    EXPECT_NE(one.find("@@ -7,14 +7,14 @@"), std::string::npos) << one;
}

TEST(LineDiff, NoChangeNoDiffAndSimilarityCountsKeptLines) {
    const std::vector<Text> a = Lines("a\nb\nc\nd\n");
    EXPECT_EQ(
        UnifiedDiff(ViewsOf(a), ViewsOf(a), DiffLines(ViewsOf(a), ViewsOf(a), {}), u"x", u"y"), "");
    EXPECT_DOUBLE_EQ(Similarity(DiffLines(ViewsOf(a), ViewsOf(a), {}), 4, 4), 1.0);
    const std::vector<Text> b = Lines("a\nb\nx\ny\n");
    // Two of the four lines on each side are kept, hence 0.5.
    EXPECT_DOUBLE_EQ(Similarity(DiffLines(ViewsOf(a), ViewsOf(b), {}), 4, 4), 0.5);
    // Two empty texts count as fully alike; the zero line counts must not lead to a division by
    // zero.
    EXPECT_DOUBLE_EQ(Similarity({}, 0, 0), 1.0);
}

TEST(LineDiff, OptionsDecideWhichLinesAreKept) {
    const std::vector<Text> a = Lines("Sub Main()\n    Dim Total\nEnd Sub\n");
    const std::vector<Text> b = Lines("Sub Main()  \n  dim total\nEnd Sub\n");
    // Each option alone leaves a difference: without ignoreCase "Dim" and "dim" differ, without
    // ignoreSpace the spaces after "Sub Main()" do.
    EXPECT_TRUE(HasChanges(DiffLines(ViewsOf(a), ViewsOf(b), {.ignoreSpace = true})));
    EXPECT_TRUE(HasChanges(DiffLines(ViewsOf(a), ViewsOf(b), {.ignoreCase = true})));
    EXPECT_FALSE(
        HasChanges(DiffLines(ViewsOf(a), ViewsOf(b), {.ignoreSpace = true, .ignoreCase = true})));
    // A comment carried on with " _" keeps its case on the next line too.
    const std::vector<Text> c = Lines("' Note _\nTotal\nx = 1\n");
    const std::vector<Text> d = Lines("' Note _\ntotal\nX = 1\n");
    // "Total" and "total" continue the comment and so differ, while "x = 1" and "X = 1" are code
    // and match. That leaves one deleted line.
    const std::vector<LineEdit> edits = DiffLines(ViewsOf(c), ViewsOf(d), {.ignoreCase = true});
    EXPECT_EQ(std::count_if(edits.begin(), edits.end(),
                            [](const LineEdit &e) { return e.op == LineEdit::Op::Delete; }),
              1);
}

TEST(LineDiff, ChangedWordsOfALine) {
    const WordChanges w = DiffWords(u"    total = total + 1", u"    total = count + 1");
    // Spans are start and length: four spaces, "total" and " = " take 4 + 5 + 3 = 12 characters,
    // and the changed word has five.
    EXPECT_EQ(w.a, (std::vector<WordSpan>{{12, 5}}));
    EXPECT_EQ(w.b, (std::vector<WordSpan>{{12, 5}}));
    // Neighbouring changed words are one span; a word only added marks only B.
    const WordChanges x = DiffWords(u"Call Foo(a)", u"Call Bar(b, c)");
    // "Foo" starts at 5 and "a" at 9; the unchanged "(" between them keeps two spans apart. In B
    // the run "b, c" from 9 is one span of four.
    EXPECT_EQ(x.a, (std::vector<WordSpan>{{5, 3}, {9, 1}}));
    EXPECT_EQ(x.b, (std::vector<WordSpan>{{5, 3}, {9, 4}}));
    EXPECT_TRUE(DiffWords(u"same", u"same").a.empty());
}

} // namespace
} // namespace qm::client::compare
