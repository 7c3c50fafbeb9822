// Finding text in procedure texts: the plain matcher and the rules that keep a
// match (whole word, code or comments), line by line.
#include "client/search/text_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm::client {
namespace {

// The hits as "line:start+length" over a text of CR LF lines.
std::vector<std::string> Find(const char *text, const SearchOptions &options) {
    const PlainMatcher matcher(options.pattern, options.matchCase);
    std::vector<std::string> out;
    const com::Text t = com::FromUtf8(text);
    SearchText(t, matcher, options,
               [&](size_t k, com::TextView, const std::vector<client::LineHit> &hits) {
                   for (const LineHit &h : hits)
                       out.push_back(std::to_string(k) + ":" + std::to_string(h.start) + "+" +
                                     std::to_string(h.length));
               });
    return out;
}

SearchOptions Options(const char *pattern, SearchScope scope = SearchScope::Both,
                      bool matchCase = false, bool wholeWord = false) {
    SearchOptions o;
    o.pattern = com::FromUtf8(pattern);
    o.scope = scope;
    o.matchCase = matchCase;
    o.wholeWord = wholeWord;
    return o;
}

TEST(TextSearch, OptionsOverLines) {
    const char *module = "Dim count As Long ' the Count\r\n"
                         "count = Count + 1: Rem count up\r\n"
                         "s = \"count ' not a comment\"\r\n"
                         "' counted _\r\n"
                         "  count on\r\n"
                         "Call Recount(countX)";
    struct Case {
        const char *what;
        SearchOptions options;
        std::vector<std::string> hits;
    };
    const Case cases[] = {
        {"case folded, everywhere",
         Options("COUNT"),
         {"0:4+5", "0:24+5", "1:0+5", "1:8+5", "1:23+5", "2:5+5", "3:2+5", "4:2+5", "5:7+5",
          "5:13+5"}},
        {"match case", Options("Count", SearchScope::Both, true), {"0:24+5", "1:8+5"}},
        {"whole word",
         Options("count", SearchScope::Both, false, true),
         {"0:4+5", "0:24+5", "1:0+5", "1:8+5", "1:23+5", "2:5+5", "4:2+5"}},
        // A quote inside a string opens no comment; a comment goes on after " _".
        {"code only",
         Options("count", SearchScope::Code),
         {"0:4+5", "1:0+5", "1:8+5", "2:5+5", "5:7+5", "5:13+5"}},
        {"comments only",
         Options("count", SearchScope::Comments),
         {"0:24+5", "1:23+5", "3:2+5", "4:2+5"}},
        {"empty pattern", Options(""), {}},
        {"absent", Options("aa"), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Find(module, c.options), c.hits);
    }
    EXPECT_EQ(Find("aaaa\naaa\rx", Options("aa")),
              (std::vector<std::string>{"0:0+2", "0:2+2", "1:0+2"}));
}

TEST(TextSearch, FullWidthAndJapaneseText) {
    // Full-width Latin letters fold as ASCII does; a Japanese name is one word.
    EXPECT_EQ(Find("\xEF\xBC\xA1\xEF\xBC\xA2 = 1", Options("\xEF\xBD\x81\xEF\xBD\x82")),
              (std::vector<std::string>{"0:0+2"}));
    EXPECT_EQ(Find("\xE5\x90\x88\xE8\xA8\x88\xE9\xA1\x8D = \xE5\x90\x88\xE8\xA8\x88",
                   Options("\xE5\x90\x88\xE8\xA8\x88", SearchScope::Both, false, true)),
              (std::vector<std::string>{"0:6+2"}));
}

} // namespace
} // namespace qm::client
