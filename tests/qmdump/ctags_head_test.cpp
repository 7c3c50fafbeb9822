// A tag's head line read from a record's bytes, only that line decoded, against
// the head line of the record's whole decoded text: the same line and index on
// every run of lines of real modules (the sample, the test data, the fuzz
// seeds), in several code pages, and on line ends and bytes made to differ.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/system/byte_lines.h"
#include "tools/qmdump/ctags.h"

namespace qm::qmdump {
namespace {

struct Head {
    com::Text line;
    int32_t index = 0;
    bool operator==(const Head &) const = default;
};

Head FromText(std::string_view lines, int codePage) {
    Head h;
    const com::Text text = sys::DecodeLines(lines, codePage);
    h.line = com::Text(HeadLine(text, h.index));
    return h;
}

Head FromBytes(std::string_view lines, int codePage) {
    Head h;
    h.line = HeadLineOfLines(lines, codePage, h.index);
    return h;
}

constexpr int kPages[] = {932, 1252, 936, 65001};

TEST(TagHead, BytesAgreeWithTheDecodedTextOnMadeLines) {
    const std::string cases[] = {"",
                                 "\r\n",
                                 "Sub A()",
                                 "Sub A()\r\nEnd Sub",
                                 "' c\r\n# d\r\n  \t\r\nSub A()\r\nEnd Sub",
                                 "' only\r\n' comments",
                                 "\r\r\nSub A()",
                                 "\n\rSub A()\r",
                                 "' a\rSub B()\nEnd Sub",
                                 "  \t' x\n\t#If\r\n \tFunction F()",
                                 "'\r\n\r\n\r\n",
                                 "\x81\r\nSub A()",
                                 "' \x82\nSub \x83\x65()\r\n",
                                 "\xE3\x81\r\nSub A()",
                                 "\xff\xfe\r\n\xa0Sub A()",
                                 "\x81\x40Sub A()",
                                 "\t\t",
                                 "Sub A()\r\n\r\n",
                                 "Sub \x00 A()\r\nEnd Sub",
                                 std::string("' \0\r\nSub Z()", 12),
                                 "'\x81\rSub A()\x81",
                                 "#\n#\r#\r\n\x85"};
    for (const std::string &c : cases)
        for (int page : kPages)
            EXPECT_EQ(FromBytes(c, page), FromText(c, page)) << page << " " << c;
}

// Every file of a folder (recursively) that reads as a module or project.
std::vector<std::string> FilesUnder(const std::filesystem::path &folder) {
    std::vector<std::string> out;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return out;
    for (const auto &e : std::filesystem::recursive_directory_iterator(folder, ec)) {
        if (!e.is_regular_file() || e.file_size() > (size_t{4} << 20)) continue;
        std::ifstream f(e.path(), std::ios::binary);
        out.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    }
    return out;
}

// A record is a run of whole lines from a line's start to a line's end: every
// run of up to a few lines from each of the first hundreds of lines of the files.
TEST(TagHead, BytesAgreeWithTheDecodedTextOnRealModules) {
    std::vector<std::string> files;
    for (const char *sub : {"examples/sample", "tests/data/engine_vb", "fuzz/engine_vb/corpus"})
        for (std::string &f : FilesUnder(std::filesystem::path(QM_SOURCE_DIR) / sub))
            files.push_back(std::move(f));
    ASSERT_GT(files.size(), 100u);
    size_t runs = 0;
    for (const std::string &file : files) {
        std::vector<size_t> starts, ends;
        sys::ByteLineCursor cursor(file);
        for (sys::ByteLineCursor::Line l; cursor.Next(l);) {
            starts.push_back(l.begin);
            ends.push_back(l.end);
        }
        for (size_t s = 0; s < starts.size() && s < 400; ++s)
            for (size_t e = s; e < starts.size() && e < s + 4; ++e) {
                const std::string_view run =
                    std::string_view(file).substr(starts[s], ends[e] - starts[s]);
                for (int page : kPages) {
                    ++runs;
                    ASSERT_EQ(FromBytes(run, page), FromText(run, page)) << page << " " << run;
                }
            }
    }
    EXPECT_GT(runs, 10000u);
}

} // namespace
} // namespace qm::qmdump
