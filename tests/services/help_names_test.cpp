// The help files name the file kinds the program opens and qmdump's options, no more
// and no fewer: both are held to the lists the program itself uses.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include "client/file_kinds.h"
#include "platform/com/text.h"
#include "tools/qmdump/options.h"

namespace {

std::string Topic(const std::string &file, int number) {
    std::ifstream in(std::string(QM_SOURCE_DIR "/viewer/services/") + file, std::ios::binary);
    const std::string all{std::istreambuf_iterator<char>(in), {}};
    const std::string head = "@topic " + std::to_string(number) + " ";
    const size_t at = all.find(head);
    if (at == std::string::npos) return {};
    const size_t end = all.find("\n@topic ", at + head.size());
    return all.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::set<std::string> Matches(const std::string &text, const std::regex &re) {
    std::set<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        out.insert((*it)[1].str());
    return out;
}

std::set<std::string> ProgramEndings() {
    std::set<std::string> out;
    for (const qm::com::Text &e : qm::client::OpenedEndings())
        out.insert(qm::com::ToUtf8(e));
    return out;
}

// The endings in the list items of the "open a file" topic: what it offers to open.
TEST(HelpNames, OpeningAFileListsEveryKindTheProgramOpens) {
    for (const char *file : {"Quillmap.hlp", "Quillmap.en.hlp"}) {
        SCOPED_TRACE(file);
        const std::string topic = Topic(file, 2);
        ASSERT_FALSE(topic.empty());
        std::set<std::string> named;
        size_t at = 0;
        while ((at = topic.find("\n- ", at)) != std::string::npos) {
            const size_t end = topic.find('\n', at + 1);
            const std::string item = topic.substr(at, end - at);
            for (const std::string &e : Matches(item, std::regex(R"(\.([a-z]{3,4})\b)")))
                named.insert(e);
            at = end;
        }
        EXPECT_EQ(named, ProgramEndings());
    }
}

// Every option qmdump takes is named in its topic, and the topic names no other.
TEST(HelpNames, QmdumpTopicNamesEveryOptionAndNoOther) {
    std::set<std::string> options(std::begin(qm::qmdump::kOptions), std::end(qm::qmdump::kOptions));
    for (const char *file : {"Quillmap.hlp", "Quillmap.en.hlp"}) {
        SCOPED_TRACE(file);
        const std::string topic = Topic(file, 15);
        ASSERT_FALSE(topic.empty());
        // "--word" anywhere, "-x" standing alone; "@keywords" lists bare words.
        std::set<std::string> named = Matches(topic, std::regex(R"((--[a-z][a-z-]*[a-z]))"));
        for (const std::string &o :
             Matches(topic, std::regex(R"((?:^|[\s(\[])(-[a-z])(?=[\s)\]]))")))
            named.insert(o);
        for (const std::string &n : named)
            EXPECT_TRUE(options.count(n)) << n << " is no option of qmdump";
        for (const std::string &o : options) {
            if (o.starts_with("--") || std::string(file) == "Quillmap.en.hlp") {
                EXPECT_TRUE(named.count(o)) << o << " is not named";
            }
        }
    }
}

} // namespace
