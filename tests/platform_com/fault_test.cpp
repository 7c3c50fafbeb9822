// Faults: the one table's rows in both languages, the sentences they make (the Japanese
// ones exactly as the errors always read), and a fault crossing a component boundary.
#include <gtest/gtest.h>

#include <set>

#include "platform/com/client.h"
#include "platform/com/error.h"
#include "platform/com/fault.h"
#include "platform/com/registry.h"

namespace qm::com {
namespace {

// Collects the digits of %1 to %9 in a pattern. A set ignores order and repeats, so "%2 in %1" and
// "%1: %2, %1" both give {1, 2}; the two languages may order their parts differently. A '%' at the
// very end is ignored, and an empty pattern gives an empty set.
std::set<char16_t> Placeholders(TextView pattern) {
    std::set<char16_t> numbers;
    for (size_t i = 0; i + 1 < pattern.size(); ++i)
        if (pattern[i] == u'%' && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9')
            numbers.insert(pattern[i + 1]);
    return numbers;
}

// Looks for units in three ranges: CJK punctuation with kana, the common ideographs, and the
// full-width and half-width forms. The last range catches a full-width bracket or colon left
// behind in an English sentence.
bool HasJapanese(TextView s) {
    for (char16_t c : s)
        if ((c >= 0x3000 && c <= 0x30ff) || (c >= 0x4e00 && c <= 0x9fff) ||
            (c >= 0xff00 && c <= 0xffef))
            return true;
    return false;
}

TEST(Fault, EveryKindHasBothLanguagesWithTheSameParts) {
    // Count closes the enumeration, so a kind added before it is checked here without a change to
    // the test.
    for (size_t k = 0; k < static_cast<size_t>(FaultKind::Count); ++k) {
        const auto kind = static_cast<FaultKind>(k);
        const TextView japanese = FaultPattern(kind, FaultLanguage::Japanese);
        const TextView english = FaultPattern(kind, FaultLanguage::English);
        SCOPED_TRACE(ToUtf8(japanese));
        EXPECT_FALSE(english.empty());
        EXPECT_FALSE(HasJapanese(english)) << ToUtf8(english);
        // A placeholder present in one language alone would drop that argument from the other's
        // sentence.
        EXPECT_EQ(Placeholders(japanese), Placeholders(english));
    }
}

TEST(Fault, NestedFaultsMakeOneSentenceInEachLanguage) {
    // Used two levels down in the second case, where the argument of a fault is itself a fault.
    const Fault directoryLoops(FaultKind::ChainLoops, {FaultKind::Directory});
    struct Case {
        Fault fault;
        Text japanese, english;
    } cases[] = {
        {{FaultKind::FileNotFoundAt, {u"/x/日本.bas"}},
         u"ファイルが見つかりません。: /x/日本.bas",
         u"File not found: /x/日本.bas"},
        {{FaultKind::CannotOpen,
          {u"/x/a.xlsm",
           Fault(FaultKind::Sentence, {Fault(FaultKind::InVbaPart, {directoryLoops})})}},
         u"'/x/a.xlsm' を開けません。VBA プロジェクトのパーツのディレクトリ "
         u"のセクタの連鎖が循環しています。",
         u"'/x/a.xlsm' cannot be opened. The directory has a sector chain that loops (in the VBA "
         u"project part)."},
        {{FaultKind::Sentence,
          {Fault(FaultKind::ModuleUnreadable,
                 {u"Module1", Fault(FaultKind::CompressedTooLarge, {Fault::Arg::Number(64)})})}},
         u"モジュール \"Module1\" のソースを読めません (VBA の圧縮データを展開すると 64 MiB "
         u"を超えます)。",
         u"The source of the module \"Module1\" cannot be read (The VBA compressed data is over 64 "
         u"MiB when expanded)."},
        // An argument that holds a placeholder is not filled in again.
        {{FaultKind::NotFound, {u"%1"}}, u"%1 が見つかりません", u"%1 not found"},
    };
    // Each fault is checked twice: turned into text directly, and carried by an Error, whose
    // description is the Japanese sentence while the fault stays available for the English one.
    for (const Case &c : cases) {
        EXPECT_EQ(FaultText(c.fault, FaultLanguage::Japanese), c.japanese);
        EXPECT_EQ(FaultText(c.fault, FaultLanguage::English), c.english);
        const Error e(1004, u"src", c.fault);
        EXPECT_EQ(e.description(), c.japanese);
        ASSERT_TRUE(e.fault());
        EXPECT_EQ(FaultText(*e.fault(), FaultLanguage::English), c.english);
    }
    // A description given whole passes through the client's translation of it.
    const Error plain(7, u"src", StdDescription(7));
    EXPECT_FALSE(plain.fault());
    // The plain error has no fault to nest, so its finished description becomes the reason inside
    // the new fault.
    const Fault saved(FaultKind::CannotSave, {u"/x/m.bas", ReasonOf(plain)});
    EXPECT_EQ(FaultText(saved, FaultLanguage::Japanese),
              u"'/x/m.bas' に保存できません。メモリが不足しています。");
    // The angle brackets show what the callback received: the ready-made description alone, not
    // the path or the sentence around it.
    EXPECT_EQ(
        FaultText(saved, FaultLanguage::English, [](TextView t) { return u"<" + Text(t) + u">"; }),
        u"'/x/m.bas' cannot be saved. <メモリが不足しています。>");
}

TEST(Fault, RaisedInsideAServerArrivesWhole) {
    // The server is a shared library of its own, so the error below is raised in one module and
    // caught in another.
    RegisterClass(
        {"{7E570000-0000-0000-0000-000000000001}", "Test.Counter", "libqm_test_server.so"});
    const Ref<Object> counter = CreateObject("Test.Counter");
    try {
        Call(counter, "Fail");
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.number(), 1004);
        EXPECT_EQ(e.description(), u"'/x/a.xls' を開けません。/x/lib.so が見つかりません");
        ASSERT_TRUE(e.fault());
        // The English text can be made on this side because the fault arrived with its parts,
        // including the nested reason, and not just as a finished Japanese sentence.
        EXPECT_EQ(FaultText(*e.fault(), FaultLanguage::English),
                  u"'/x/a.xls' cannot be opened. /x/lib.so not found");
        const Error copy = e; // kept, as an analyzer keeps its fault
        ASSERT_TRUE(copy.fault());
        // kind() is that of the outer fault; the missing library is its argument.
        EXPECT_EQ(copy.fault()->kind(), FaultKind::CannotOpen);
    }
}

} // namespace
} // namespace qm::com
