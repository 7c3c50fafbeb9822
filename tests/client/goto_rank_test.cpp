// Go to procedure: which names match what was typed, and in what order.
#include "client/search/goto_rank.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::viewer {
namespace {

std::vector<std::string> Ranked(const char *query, const std::vector<const char *> &names,
                                size_t limit = 100) {
    std::vector<com::Text> texts;
    for (const char *n : names)
        texts.push_back(com::FromUtf8(n));
    std::vector<std::string> out;
    for (size_t k : client::RankByName(com::FromUtf8(query), texts, limit))
        out.push_back(names[k]);
    return out;
}

TEST(GotoRank, BestMatchesFirst) {
    struct Case {
        const char *query;
        std::vector<const char *> names;
        std::vector<std::string> ranked;
    };
    const Case cases[] = {
        // Letters in order, in any case; the others do not match.
        {"gtc", {"GetCount", "Gtc", "CountGet", "gXtXc"}, {"Gtc", "GetCount", "gXtXc"}},
        // The whole name, then its start, then letters together, then scattered.
        {"load",
         {"Form_Unload", "LoadData", "Load", "xLxoxaxd", "Form_Load"},
         {"Load", "LoadData", "Form_Load", "Form_Unload", "xLxoxaxd"}},
        // Word starts: "_" and a capital after a small letter.
        {"fl", {"Reflow", "Form_Load", "FileList"}, {"FileList", "Form_Load", "Reflow"}},
        // Equal scores keep the shorter name first, then the list order.
        {"ab", {"Abcd", "Abc", "Abx"}, {"Abc", "Abx", "Abcd"}},
        {"", {"B", "A"}, {"B", "A"}},
        {"\xE5\x90\x88", {"\xE5\x90\x88\xE8\xA8\x88", "Sum"}, {"\xE5\x90\x88\xE8\xA8\x88"}},
        {"toolong", {"tool"}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(Ranked(c.query, c.names), c.ranked);
    }
    EXPECT_EQ(Ranked("a", {"a1", "a2", "a3"}, 2).size(), 2u);
}

TEST(GotoRank, TogetherBeatsApartAndStartsBeatMiddles) {
    EXPECT_GT(*client::SubsequenceScore(u"cnt", u"Cnt"),
              *client::SubsequenceScore(u"cnt", u"CouNT"));
    EXPECT_GT(*client::SubsequenceScore(u"set", u"SetValue"),
              *client::SubsequenceScore(u"set", u"ResetValue"));
    EXPECT_GT(*client::SubsequenceScore(u"sv", u"SetValue"),
              *client::SubsequenceScore(u"sv", u"Saves"));
    EXPECT_FALSE(client::SubsequenceScore(u"x", u""));
    // Full-width letters fold too.
    EXPECT_TRUE(client::SubsequenceScore(u"\uFF41", u"\uFF21BC"));
}

} // namespace
} // namespace qm::viewer
