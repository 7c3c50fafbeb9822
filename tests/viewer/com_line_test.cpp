/*
 * Checks how CComLine cuts command line text into pairs of symbol and parameter, and how it
 * answers a bad index. Parse feeds one or more texts to a single parser and reads the items back
 * as a vector, which the table of cases and the limit test compare with expected lists. The index
 * test uses the parser directly, since it needs the raised errors.
 */
#include "viewer/com_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/com/error.h"

namespace qm::viewer {
namespace {

using Items = std::vector<std::pair<std::u16string, std::u16string>>; // symbol, parameter

Items Parse(std::vector<std::u16string> texts) {
    CComLine line;
    for (const auto &t : texts)
        line.CommandLine(t);
    Items items;
    // Items are numbered from 1 up to and including Count().
    for (int32_t i = 1; i <= line.Count(); ++i)
        items.emplace_back(line.Symbol(i), line.Param(i));
    return items;
}

std::u16string Repeat(std::u16string_view piece, int times) {
    std::u16string s;
    for (int i = 0; i < times; ++i)
        s += piece;
    return s;
}

struct Case {
    const char *what;
    std::vector<std::u16string> texts; // assigned in turn to the same parser
    Items expected;
};

// Each slash starts a piece; the symbol runs through the piece's first colon and the parameter is
// the rest. So "/i: /f:x.vbp" gives "/i:" with an empty parameter, its trailing blank trimmed, and
// "/f:" with "x.vbp". An empty piece, as in "//", ends the cutting.
TEST(CComLine, CutsCommandLinesIntoItems) {
    const Case cases[] = {
        {"nothing", {u""}, {}},
        {"switch and path come out in lower case",
         {u"/F:C:\\Work\\App.vbp"},
         {{u"/f:", u"c:\\work\\app.vbp"}}},
        {"blank before the next switch is trimmed",
         {u"/i: /f:x.vbp"},
         {{u"/i:", u""}, {u"/f:", u"x.vbp"}}},
        {"blank after the colon stays", {u"/f: x.vbp"}, {{u"/f:", u" x.vbp"}}},
        {"double slash stops everything after it", {u"//f:x.vbp"}, {}},
        {"double slash after a switch keeps the switch", {u"/f:a.vbp //i:"}, {{u"/f:", u"a.vbp"}}},
        {"slash at the end", {u"/i:/"}, {{u"/i:", u""}}},
        {"text before the first slash belongs to nothing", {u"abc.vbp /i:"}, {{u"/i:", u""}}},
        {"bare path opens nothing", {u"x.vbp"}, {}},
        {"piece without a colon is dropped", {u"/x /i:"}, {{u"/i:", u""}}},
        {"path with a slash is cut there", {u"/f:sub/x.vbp"}, {{u"/f:", u"sub"}}},
        {"quotes stay", {u"/f:\"x.vbp\""}, {{u"/f:", u"\"x.vbp\""}}},
        {"symbol ends at the first colon", {u"/debugmode:on:1"}, {{u"/debugmode:", u"on:1"}}},
        {"unknown switches are kept as items", {u"/a:1/b:2"}, {{u"/a:", u"1"}, {u"/b:", u"2"}}},
        {"a second text appends",
         {u"/a:1/b:2", u"/c:3"},
         {{u"/a:", u"1"}, {u"/b:", u"2"}, {u"/c:", u"3"}}},
        {"an empty second text changes nothing", {u"/a:1", u""}, {{u"/a:", u"1"}}},
        {"non-ASCII letters are not folded", {u"/F:\u00c4.VBP"}, {{u"/f:", u"\u00c4.vbp"}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Parse(c.texts), c.expected) << c.what;
}

TEST(CComLine, LooksAtNoMoreThanAHundredPieces) {
    // This makes 101 pieces, so "/z:last" falls just past the limit and the last item is still
    // "/a:".
    Items items = Parse({Repeat(u"/a:", 100) + u"/z:last"});
    ASSERT_EQ(items.size(), 100u);
    EXPECT_EQ(items.back(), (std::pair<std::u16string, std::u16string>{u"/a:", u""}));

    // Dropped pieces count towards the hundred as well.
    items = Parse({Repeat(u"/x", 99) + u"/i:/f:x.vbp"});
    // The 99 "/x" pieces have no colon and yield no items, "/i:" is the hundredth piece, and
    // "/f:x.vbp" comes too late.
    EXPECT_EQ(items, (Items{{u"/i:", u""}}));
}

TEST(CComLine, IndexOutsideTheItemsRaises) {
    CComLine line;
    line.CommandLine(u"/a:1/b:2");
    // With two items, 3 is the first index past the end.
    ASSERT_EQ(line.Count(), 2);
    EXPECT_EQ(line.Symbol(2), u"/b:");
    EXPECT_EQ(line.Param(2), u"2");
    // Pairs of index and expected error number: below 1 raises 380, above Count() raises 9.
    const std::pair<int32_t, int32_t> bad[] = {{0, 380}, {-1, 380}, {3, 9}};
    for (auto [index, number] : bad) {
        for (bool symbol : {true, false}) {
            try {
                symbol ? (void)line.Symbol(index) : (void)line.Param(index);
                // Reached only when the call returns normally; the failure is recorded and the
                // loop goes on.
                ADD_FAILURE() << "index " << index << " did not raise";
            } catch (const com::Error &e) {
                EXPECT_EQ(e.number(), number) << "index " << index;
            }
        }
    }
}

} // namespace
} // namespace qm::viewer
