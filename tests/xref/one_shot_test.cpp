// The one-shot index (tokens packed, lines let go, references resolved a part at a
// time) must answer what the full index answers, where packing could lose something:
// columns past 65535, lines past 65535, many tokens and names, double-byte names and
// characters past U+FFFF, and the tokens of other modules read while one is resolved.
#include <gtest/gtest.h>

#include <random>

#include "engine_common/xref/usage.h"
#include "tests/xref/xref_test_support.h"

namespace {

using namespace xreftest;
using qm::com::FromUtf8;
using qm::xref::IndexOptions;
using qm::xref::kNoName;
using qm::xref::PackedTokens;
using qm::xref::Reference;
using qm::xref::Symbol;
using qm::xref::Token;
using qm::xref::TokenKind;

// Two ways of holding the same code are checked against each other. Random tokens are packed and
// read back, in one go and one by one. Then a full index and a one-shot index are built from the
// same modules and compared on symbols, type names, tokens, strings, references and procedure
// usage. The full index has its references after Build, while the one-shot index must be told to
// resolve a range of modules, be read, and then release that range before the next. The projects
// at the end are shaped to strain this: types reached through several modules, very long lines and
// very many tokens.
bool Same(const Token &a, const Token &b) {
    return a.name == b.name && a.col == b.col && a.kind == b.kind && a.flags == b.flags;
}

TEST(PackedTokens, GiveBackEveryToken) {
    // A fixed seed gives the same tokens on every run, so a failure can be repeated.
    std::mt19937 r(4711);
    // The numbers lie on both sides of 2^7 and 2^14, at 2^21 and 2^28, and at both ends of the
    // range of names, with kNoName itself listed as a value that must survive as well.
    const uint32_t names[] = {kNoName, 0, 127, 128, 16383, 16384, 1u << 21, 1u << 28, kNoName - 1};
    const uint16_t cols[] = {0, 1, 2, 127, 128, 300, 65534, 65535};
    // No tokens, one token, the sizes around 16, one past 32, and a long run.
    for (size_t count : {0, 1, 15, 16, 17, 33, 5000}) {
        std::vector<Token> tokens(count);
        for (Token &t : tokens) {
            // The + 1 lets EndOfLine itself be drawn; without it that kind would not be tested.
            t.kind =
                static_cast<TokenKind>(r() % (static_cast<unsigned>(TokenKind::EndOfLine) + 1));
            t.flags = static_cast<uint8_t>(r() % 8);
            t.name = names[r() % std::size(names)];
            // Columns up and down, as a new line starts again at its left.
            t.col = r() % 3 ? cols[r() % std::size(cols)] : static_cast<uint16_t>(r());
        }
        const PackedTokens packed(tokens);
        // Sizes are asserted before the loop, as it indexes back and tokens by the same i.
        ASSERT_EQ(packed.size(), count);
        std::vector<Token> back;
        packed.Unpack(back);
        ASSERT_EQ(back.size(), count);
        for (uint32_t i = 0; i < count; ++i) {
            ASSERT_TRUE(Same(back[i], tokens[i])) << "unpacked " << i << " of " << count;
            // At must find a token from its position alone, without the ones before it having been
            // read by the caller, so it is compared at each position and not just at the start.
            ASSERT_TRUE(Same(packed.At(i), tokens[i])) << "at " << i << " of " << count;
        }
    }
}

// The checks are EXPECTs, so one run shows each field that differs and not just the first.
void ExpectSameSymbols(const Symbol &a, const Symbol &b, const std::string &where) {
    EXPECT_EQ(a.name, b.name) << where;
    EXPECT_EQ(a.kind, b.kind) << where;
    EXPECT_EQ(a.scope, b.scope) << where;
    EXPECT_EQ(a.flags, b.flags) << where;
    EXPECT_EQ(a.parent, b.parent) << where;
    EXPECT_EQ(a.line, b.line) << where;
    EXPECT_EQ(a.col, b.col) << where;
    EXPECT_EQ(a.length, b.length) << where;
    EXPECT_EQ(a.typeToken, b.typeToken) << where;
    EXPECT_EQ(a.group, b.group) << where;
    EXPECT_EQ(a.headLine, b.headLine) << where;
    EXPECT_EQ(a.endLine, b.endLine) << where;
}

void ExpectSameReferences(std::span<const Reference> a, std::span<const Reference> b,
                          const std::string &where) {
    // Different sizes end this helper before b[k] could run past its end. An ASSERT leaves the
    // helper alone; the caller goes on with its next check.
    ASSERT_EQ(a.size(), b.size()) << where;
    for (size_t k = 0; k < a.size(); ++k) {
        EXPECT_EQ(a[k].target, b[k].target) << where << " reference " << k;
        EXPECT_EQ(a[k].line, b[k].line) << where << " reference " << k;
        EXPECT_EQ(a[k].col, b[k].col) << where << " reference " << k;
        EXPECT_EQ(a[k].place, b[k].place) << where << " reference " << k;
        EXPECT_EQ(a[k].length, b[k].length) << where << " reference " << k;
        EXPECT_EQ(a[k].flags, b[k].flags) << where << " reference " << k;
    }
}

// Copies the strings into owned text in the order they are visited, so comparing two results
// checks order and repeats as well as content.
std::vector<Text> Strings(const Index &index, uint32_t m) {
    std::vector<Text> out;
    index.ForEachString(m, [&](qm::com::TextView s) { out.emplace_back(s); });
    return out;
}

// Both indexes of the modules, compared on everything qmdump --xref reads; the
// one-shot index's references are resolved `part` modules at a time, as qmdump does.
void ExpectSameAnswers(const std::vector<ModuleSource> &modules, uint32_t part, Host host) {
    Index full(host, IndexOptions{3});
    full.Build(modules);
    IndexOptions options{3};
    // Set before the constructor runs, as the index takes its options there.
    options.oneShot = true;
    Index shot(host, options);
    shot.Build(modules);
    // Without this check two full indexes could be compared and the test would pass while proving
    // nothing.
    ASSERT_TRUE(shot.OneShot());
    ASSERT_EQ(shot.ModuleCount(), full.ModuleCount());
    for (uint32_t m = 0; m < full.ModuleCount(); ++m) {
        const std::string where = qm::com::ToUtf8(full.ModuleName(m));
        // Symbols are matched by position, so both indexes must number them alike; {m, i} then
        // names the same symbol in either.
        ASSERT_EQ(shot.Symbols(m).size(), full.Symbols(m).size()) << where;
        for (uint32_t i = 0; i < full.Symbols(m).size(); ++i) {
            const std::string at = where + " symbol " + std::to_string(i);
            ExpectSameSymbols(shot.Symbols(m)[i], full.Symbols(m)[i], at);
            EXPECT_EQ(shot.Spelling({m, i}), full.Spelling({m, i})) << at;
            // As written where the lines are kept, else folded.
            const Text type = full.TypeName({m, i});
            EXPECT_EQ(shot.TypeName({m, i}), shot.Lines(m).empty() ? qm::xref::Folded(type) : type)
                << at;
        }
        const std::vector<Token> &tokens = full.Tokens(m).tokens;
        // The full index's plain token list is the measure; the one-shot index is asked for one
        // token at a time.
        for (uint32_t i = 0; i < tokens.size(); ++i)
            ASSERT_TRUE(Same(shot.TokenAt(m, i), tokens[i])) << where << " token " << i;
        EXPECT_EQ(Strings(shot, m), Strings(full, m)) << where;
        EXPECT_EQ(shot.Implemented(m), full.Implemented(m)) << where;
    }
    // Usage is found in three steps: entry points before anything is resolved, counts added up
    // range by range, and ClassifyByCounts once each module has been counted.
    std::vector<qm::xref::ProcedureUsage> usages = qm::xref::ClassifyEntryPoints(shot);
    qm::xref::ReferenceCounts counts(shot);
    // The last range may reach past the last module: five modules with a part of 2 give 0-1, 2-3
    // and 4. The inner loops cap their end with std::min, while ResolveReferences and
    // ReleaseReferences get the uncapped part.
    for (uint32_t first = 0; first < shot.ModuleCount(); first += part) {
        shot.ResolveReferences(first, part);
        for (uint32_t m = first; m < std::min(first + part, shot.ModuleCount()); ++m) {
            ExpectSameReferences(shot.References(m), full.References(m),
                                 qm::com::ToUtf8(full.ModuleName(m)));
            // Counting has to come before the release below, after which the module's references
            // are empty.
            counts.Add(shot.References(m));
        }
        shot.ReleaseReferences(first, part);
        for (uint32_t m = first; m < std::min(first + part, shot.ModuleCount()); ++m)
            EXPECT_TRUE(shot.References(m).empty());
    }
    // As qmdump reads them: each module's references handed over on the thread that
    // resolved it, let go after; a full index hands over those it has.
    std::vector<std::vector<Reference>> handed(shot.ModuleCount()), fromFull(shot.ModuleCount());
    // The same modules are resolved a second time after their release, so this also checks that a
    // released range can be resolved again.
    for (uint32_t first = 0; first < shot.ModuleCount(); first += part)
        shot.ResolveReferences(first, part, [&](uint32_t m) {
            // Copied inside the callback, since the references are gone once it has returned.
            handed[m].assign(shot.References(m).begin(), shot.References(m).end());
        });
    full.ResolveReferences(0, full.ModuleCount(), [&](uint32_t m) {
        fromFull[m].assign(full.References(m).begin(), full.References(m).end());
    });
    for (uint32_t m = 0; m < shot.ModuleCount(); ++m) {
        const std::string where = qm::com::ToUtf8(full.ModuleName(m)) + " handed over";
        ExpectSameReferences(handed[m], full.References(m), where);
        ExpectSameReferences(fromFull[m], full.References(m), where);
        // Nothing was released by hand in this round; the form with a callback must have done it.
        EXPECT_TRUE(shot.References(m).empty()) << where;
    }
    qm::xref::ClassifyByCounts(shot, counts, usages);
    // The full index classifies in one call, and the result counted in parts must match it in
    // order, procedure and rule.
    const std::vector<qm::xref::ProcedureUsage> expected = qm::xref::ClassifyProcedures(full);
    ASSERT_EQ(usages.size(), expected.size());
    for (size_t k = 0; k < usages.size(); ++k) {
        EXPECT_EQ(usages[k].procedure, expected[k].procedure) << k;
        EXPECT_EQ(usages[k].rule, expected[k].rule) << k;
    }
}

// Implements IShape and IShape_Draw give the comparison of Implemented a class with something to
// report.
const char *const kCounter = "VERSION 1.0 CLASS\n"
                             "BEGIN\n"
                             "  MultiUse = -1  'True\n"
                             "END\n"
                             "Attribute VB_Name = \"Counter\"\n"
                             "Implements IShape\n"
                             "Private mValue As Long\n"
                             "Public Property Get Value() As Long\n"
                             "    Value = mValue\n"
                             "End Property\n"
                             "Public Sub Bump(Optional ByVal by As Long = 1)\n"
                             "    mValue = mValue + by\n"
                             "End Sub\n"
                             "Private Sub IShape_Draw()\n"
                             "End Sub";

const char *const kShape = "Attribute VB_Name = \"IShape\"\n"
                           "Public Sub Draw()\nEnd Sub";

// Public variables typed by a class: other modules reach the class's members through
// them, which reads this module's tokens while those modules are resolved.
const char *const kGlobals = "Attribute VB_Name = \"Globals\"\n"
                             "Public gCounter As New Counter\n"
                             "Public gOther As Globals2.Kind\n"
                             "Public Sub Macro()\n"
                             "    Application.Run \"Globals.Unseen\"\n"
                             "End Sub\n"
                             "Private Sub Unseen()\nEnd Sub\n"
                             "Public Sub OnRibbon(control As IRibbonControl)\nEnd Sub";

// The field typed Counter makes gOther.Count.Bump a path over three modules: the variable in
// Globals, its type here, and the procedure in Counter.
const char *const kGlobals2 = "Attribute VB_Name = \"Globals2\"\n"
                              "Public Type Kind\n    Count As Counter\nEnd Type";

// User stands last on purpose of the ranges: with a part of 1, the four modules its calls lead to
// have been resolved and released before it is, and their declarations must still be readable.
std::vector<ModuleSource> TypedProject() {
    return {Std("Globals", kGlobals), Std("Globals2", kGlobals2), Cls("Counter", kCounter),
            Cls("IShape", kShape),
            Std("User", "Attribute VB_Name = \"User\"\n"
                        "Sub Go()\n"
                        "    gCounter.Bump 2: Debug.Print gCounter.Value\n"
                        "    Globals.gCounter.Bump\n"
                        "    gOther.Count.Bump\n"
                        "    With gCounter\n        .Bump\n    End With\n"
                        "End Sub")};
}

TEST(OneShotIndex, AnswersWhatTheFullIndexAnswers) {
    // The parts are one module, two, and more than the project holds, which puts all five modules
    // in one range.
    ExpectSameAnswers(TypedProject(), 1, Host::VbProject);
    ExpectSameAnswers(TypedProject(), 2, Host::Workbook);
    ExpectSameAnswers(TypedProject(), 100, Host::Workbook);
}

TEST(OneShotIndex, LongLinesManyTokensAndWideCharacters) {
    // A line of more than 65,535 characters: calls past that column keep their columns apart.
    std::string longLine = "    Helper";
    // The text is plain ASCII up to here, so size() counts characters as well as bytes. The piece
    // holds a call, a string with the same name and a plain name, so a column that wrapped would
    // show as a wrong place.
    while (longLine.size() < 70000)
        longLine += ": Helper 1, \"Helper\", x";
    longLine += ": 処理 1";
    std::string wide =
        "Attribute VB_Name = \"Wide\"\n"
        "Public Sub Helper(Optional a, Optional b, Optional c)\nEnd Sub\n"
        "Public Sub 処理(ByVal 値 As Long)\n    Helper 値\nEnd Sub\n"
        "Sub Long1()\n    Dim x\n" +
        longLine +
        "\nEnd Sub\n"
        // A character past U+FFFF before a call: lines are kept for its columns.
        "Sub Emoji()\n    Debug.Print \"\xF0\x9F\x98\x80\": 処理 2 ' \xF0\xA0\x80\x8B\n"
        "End Sub";
    // Tens of thousands of lines and hundreds of thousands of tokens, thousands of names.
    std::string huge = "Attribute VB_Name = \"Huge\"\n";
    // Each function takes 43 lines: its head, 20 continued statements of two lines each, the Set
    // and the End. 3000 of them give 129,000 lines.
    for (int p = 0; p < 3000; ++p) {
        huge += "Public Function F" + std::to_string(p) + "(ByVal v" + std::to_string(p) +
                " As Long) As Counter\n";
        for (int s = 0; s < 20; ++s)
            huge += "    If v" + std::to_string(p) + " > " + std::to_string(s) + " Then F" +
                    std::to_string((p * 7 + s) % 3000) + " v" + std::to_string(p) + " _\n" +
                    "        : Wide.Helper \"F" + std::to_string(s) + "\" ' note " +
                    std::to_string(s) + "\n";
        huge += "    Set F" + std::to_string(p) + " = gCounter\nEnd Function\n";
    }
    std::vector<ModuleSource> modules = TypedProject();
    modules.push_back(Std("Wide", wide));
    modules.push_back(Std("Huge", huge));
    ASSERT_GT(modules.back().lines.size(), 65535u);
    ExpectSameAnswers(modules, 2, Host::VbProject);
    // A failed ASSERT inside ExpectSameAnswers does not end this test, so it is asked for here
    // before the checks below build a third index.
    if (HasFailure()) return;

    // The long line's calls past column 65535 and the pair's columns are found at all.
    Index shot(Host::VbProject, [] {
        IndexOptions o{2};
        o.oneShot = true;
        return o;
    }());
    shot.Build(modules);
    const uint32_t w = *shot.FindModule(u"Wide");
    // One module is enough here, and it can be resolved without those before it.
    shot.ResolveReferences(w, 1);
    uint32_t far = 0;
    for (const Reference &r : shot.References(w))
        far = std::max(far, r.col);
    // A column cut to 16 bits could not exceed 65535, so this fails if the long line's columns
    // were shortened in both indexes alike.
    EXPECT_GT(far, 65535u);
    EXPECT_FALSE(shot.Lines(w).empty()); // kept for the pair's sake
    // Huge is plain ASCII and needs no lines for its columns, so here they must be gone, or the
    // one-shot index would save nothing.
    EXPECT_TRUE(shot.Lines(*shot.FindModule(u"Huge")).empty());
}

} // namespace
