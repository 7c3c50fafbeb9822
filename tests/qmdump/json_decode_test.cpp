// The direct decode of a code page into JSON against the way it replaces: the
// text decoded to UTF-16, then written as a JSON string. Every input must give
// the same bytes both ways.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/class_ids.h"
#include "platform/com/client.h"
#include "platform/com/registry.h"
#include "platform/system/byte_lines.h"
#include "platform/system/codepage.h"
#include "platform/system/codepage_json.h"
#include "platform/system/encoded_lines.h"
#include "tests/00_support/temp_folder.h"
#include "tools/qmdump/json_text.h"

namespace {

using namespace std::string_literals;

// The pages with tables of their own (932 and 1252 are generated, the others
// asked of iconv), UTF-8, and one iconv does not know, which reads as Latin-1.
constexpr int kPages[] = {932, 1252, 65001, 936, 949, 950, 1251, 10000, 29999};

std::string ThroughUtf16(std::string_view bytes, int codePage) {
    return qm::qmdump::JsonString(qm::sys::Decode(bytes, codePage));
}

std::string Direct(std::string_view bytes, int codePage) {
    std::string out = "\"";
    qm::sys::AppendJsonDecoded(out, bytes, codePage);
    return out + "\"";
}

std::string Hex(std::string_view bytes) {
    std::string s;
    char buf[4];
    for (unsigned char b : bytes) {
        std::snprintf(buf, sizeof buf, "%02x ", b);
        s += buf;
    }
    return s;
}

TEST(JsonDecode, EveryClassOfBytesGivesWhatTheUtf16TextGives) {
    struct Case {
        const char *what;
        std::string bytes;
    };
    const Case cases[] = {
        {"nothing", ""},
        {"plain ASCII over several copy steps", "Public Function Add(a As Long) As Long ' 40+"},
        {"JSON's specials", "\"q\" \\ a\\\"b\t\r\n\f\b/"},
        {"every control and DEL", "\x01\x02\x03\x04\x05\x06\x07\x08\x0b\x0c\x0e\x0f\x10\x11\x12"
                                  "\x13\x14\x15\x16\x17\x18\x19\x1a\x1b\x1c\x1d\x1e\x1f\x7f"s +
                                      '\0' + "x"},
        {"line ends: CR LF, a lone CR, a lone LF, LF CR", "a\r\nb\rc\nd\n\re\r"},
        {"932: both lead ranges, lowest and highest trails",
         "\x81\x40\x81\x7e\x81\x80\x81\xfc\x9f\x40\x9f\xfc\xe0\x40\xea\xa4\xfc\x4b"},
        {"932: trails that are ASCII specials or letters", "\x81\x5c\x83\x5c\x95\x5c\x81\x40"
                                                           "a\x88\x9f"},
        {"932: trails out of range",
         "\x81\x3f\x81\x7f\x81\xfd\x81\xff\x81\x22\x81\x0d\x0a\x81\x09"},
        {"932: lead bytes at the end", "abc\x81"},
        {"932: two lead bytes", "\x81\x81\x40"},
        {"932: single-byte katakana and Windows' extra bytes", "\xa1\xb1\xdf\x80\xa0\xfd\xfe\xff"},
        {"932: unassigned rows, user area, NEC and IBM rows",
         "\x85\x40\x86\x9f\xeb\x40\xf0\x40\xf9\xfc\x87\x40\x87\x9c\xed\x40\xfa\x40\xfc\x4b"},
        {"1252: the upper half with its holes", "\x80\x81\x8d\x8f\x90\x9d\x9f\xa0\xbf\xe9\xff"},
        {"UTF-8: two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xe3\x81\x82\xf0\xa0\xae\xb7"},
        {"UTF-8: overlong forms", "\xc0\x80\xc1\xbf\xe0\x80\x80\xe0\x9f\xbf\xf0\x80\x80\x80"},
        {"UTF-8: surrogates and past U+10FFFF", "\xed\xa0\x80\xed\xbf\xbf\xf4\x90\x80\x80\xf5\x80"},
        {"UTF-8: stray continuations, cut sequences", "\x80\xbf a\xe3\x81 b\xf0\x9f\x98\n\xe3\x81"},
        {"UTF-8: a mark and U+FFFD itself", "\xef\xbb\xbf\xef\xbf\xbd\xef\xbf\xbf"},
        {"UTF-8: C1 and bidirectional controls, and their neighbours",
         "\xc2\x9b"
         "2J \xc2\x85\xc2\x9f\xc2\xa0 \xe2\x80\xae\xe2\x80\xaa\xe2\x80\xaf \xe2\x81\xa6\xe2\x81\xa9"
         "\xe2\x81\xaa \xe2\x80\x8e\xe2\x80\x8f\xe2\x80\x8d \xd8\x9c\xd8\x9b"},
    };
    for (const Case &c : cases) {
        for (int page : kPages)
            EXPECT_EQ(Direct(c.bytes, page), ThroughUtf16(c.bytes, page))
                << c.what << ", code page " << page << ": " << Hex(c.bytes);
    }
}

// Every one- and two-byte sequence, alone, after a plain run and before one: the
// runs are copied 16 bytes at a time, so the sequence stands at every place of a step.
TEST(JsonDecode, EveryPairOfBytesInEveryPlaceOfACopyStep) {
    const std::string pad = "0123456789abcdefghijklmnopq";
    for (int page : {932, 65001, 1252, 936}) {
        for (unsigned a = 0; a < 256; ++a) {
            for (unsigned b = 0; b < 257; ++b) {
                std::string bytes(1, static_cast<char>(a));
                if (b < 256) bytes += static_cast<char>(b);
                const std::string in = pad.substr(0, (a + b) % pad.size()) + bytes +
                                       (b % 2 ? std::string() : pad.substr(0, a % 19));
                const std::string direct = Direct(in, page);
                if (direct != ThroughUtf16(in, page)) {
                    ADD_FAILURE() << "code page " << page << ": " << Hex(in);
                    return;
                }
            }
        }
    }
}

// Random texts of the bytes that matter, long and short, on every page.
TEST(JsonDecode, RandomTextsOnEveryPage) {
    std::mt19937 random(20261220);
    const std::vector<std::string> pieces = {"Dim a As Long",
                                             "\r\n",
                                             "\r",
                                             "\n",
                                             "\"",
                                             "\\",
                                             "\t",
                                             std::string(1, '\0'),
                                             "\x1f",
                                             "\x81\x40",
                                             "\x88\x9f",
                                             "\x82",
                                             "\xa0",
                                             "\xe3\x81\x82",
                                             "\xf0\x9f\x98\x80",
                                             "\xc3",
                                             "\xed\xa0\x80",
                                             "\x80",
                                             "\xff",
                                             "0123456789abcdef0"};
    for (int round = 0; round < 3000; ++round) {
        std::string in;
        const int n = static_cast<int>(random() % 60);
        for (int k = 0; k < n; ++k) {
            if (random() % 4 == 0)
                in += static_cast<char>(random() % 256);
            else
                in += pieces[random() % pieces.size()];
        }
        for (int page : kPages)
            ASSERT_EQ(Direct(in, page), ThroughUtf16(in, page))
                << "code page " << page << ": " << Hex(in);
    }
}

TEST(JsonDecode, AppendsAfterWhatTheBufferHolds) {
    std::string out = "{\"text\": \"";
    const std::string before = out;
    qm::sys::AppendJsonDecoded(out, "\x81\x40\"\x01", 932);
    EXPECT_EQ(out, before + "\xe3\x80\x80\\\"\\u0001");
}

// True when every CR is followed by LF and every LF follows a CR.
bool AllCrLf(std::string_view t) {
    for (size_t k = 0; k < t.size(); ++k) {
        if (t[k] == '\r' && (k + 1 == t.size() || t[k + 1] != '\n')) return false;
        if (t[k] == '\n' && (k == 0 || t[k - 1] != '\r')) return false;
    }
    return true;
}

// A record's lines as bytes: the JSON string of the text DecodeLines gives, with
// every kind of line end, with and without the knowledge that all are CR LF.
TEST(JsonDecode, EncodedLinesWriteTheTextOfTheirRecord) {
    const std::string texts[] = {
        "",
        "Sub A()",
        "Sub A()\r\nEnd Sub",
        "a\r\n\r\nb",
        "a\r\n",
        "a\nb",
        "a\rb",
        "a\n\rb",
        "a\r",
        "a\n",
        "\r\n",
        "\n",
        "a\r\nb\nc\rd\r\n",
        "' \x8d\xdd\x8c\xc9\r\n\x81\r\n\x81\rb\x81\n",
        "\"\\\t\x01\r\n\xe3\x81\x82\xc3\r\n",
    };
    for (const std::string &text : texts) {
        const bool crlfOnly = AllCrLf(text);
        for (int page : {932, 65001, 1252}) {
            for (bool known : {false, true}) {
                if (known && !crlfOnly) continue;
                const auto lines =
                    qm::com::MakeRef<qm::sys::EncodedLines>(nullptr, text, page, known);
                std::string out = "x";
                lines->AppendJson(out);
                const qm::com::Text decoded =
                    known ? qm::sys::DecodeCrLfLines(text, page) : qm::sys::DecodeLines(text, page);
                EXPECT_EQ(out, "x" + qm::qmdump::JsonString(decoded))
                    << "code page " << page << (known ? ", CR LF only: " : ": ") << Hex(text);
            }
        }
    }
}

// A file in UTF-16 LE after its byte-order mark.
std::string Utf16Le(std::u16string_view text) {
    std::string s = "\xff\xfe";
    for (char16_t u : text) {
        s += static_cast<char>(u & 0xFF);
        s += static_cast<char>(u >> 8);
    }
    return s;
}

// The current folder put back at the end of a scope.
struct CurrentFolder {
    explicit CurrentFolder(const std::filesystem::path &to) { std::filesystem::current_path(to); }
    ~CurrentFolder() { std::filesystem::current_path(old); }
    std::filesystem::path old = std::filesystem::current_path();
};

// The whole way, through the engine as qmdump reaches it: every record of modules
// with every line end and encoding offers its text as bytes (but one without lines),
// and that text is ProcText.
TEST(JsonDecode, EveryRecordOfTheVbEngineOffersItsTextAsBytes) {
    const std::string bin = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    if (!std::filesystem::exists(bin + "/libZel_VB.so")) GTEST_SKIP() << "no VB engine";
    const std::string body = "Option Explicit\r\n' \x8d\xdd\x8c\xc9 \"q\" \\\r\n"
                             "Public Function Count() As Long\r\n\tCount = \x81\r\nEnd Function\r\n"
                             "Private Sub A\x01()\r\n  x = \"\x82\xa0\"\r\nEnd Sub\r\n";
    auto withEnds = [&](std::string_view end) {
        std::string s;
        for (char c : body) {
            if (c == '\n') s += end;
            if (c != '\r' && c != '\n') s += c;
        }
        return s;
    };
    const std::string utf8 =
        "Sub U()\r\n  ' \xe6\x97\xa5\xe6\x9c\xac \xf0\xa0\xae\xb7\r\nEnd Sub\r\n";
    const std::string modules[] = {
        body,
        withEnds("\n"),
        withEnds("\r"),
        body + "\n\rSub Tail()\rEnd Sub",
        utf8,
        "\xef\xbb\xbf" + utf8 + "\xc3\r\n",
        Utf16Le(u"Sub W()\r\n  ' \u65E5\U00020BB7\r\nEnd Sub\n\xD800"),
    };
    qm::test::TempFolder dir;
    std::string vbp;
    for (size_t i = 0; i < std::size(modules); ++i) {
        dir.Write("m" + std::to_string(i) + ".bas", modules[i]);
        vbp += "Module=M" + std::to_string(i) + "; m" + std::to_string(i) + ".bas\r\n";
    }
    dir.Write("App.vbp", vbp);
    const CurrentFolder inProject(dir.path()); // module entries are relative to it
    using qm::com::Get;
    using qm::com::Variant;
    const qm::com::Ref<qm::com::Object> project = qm::com::CreateObject(qm::com::clsid::kVBProject);
    qm::com::Let(project, "FileName", Variant(qm::com::FromUtf8((dir / "App.vbp").string())));
    qm::com::Call(project, "Analyze");
    const int32_t codes = Get(project, "CodesCount").ToLong();
    EXPECT_EQ(codes, static_cast<int32_t>(std::size(modules)));
    for (int32_t c = 1; c <= codes; ++c) {
        const qm::com::Ref<qm::com::Object> code = Get(project, "Codes", {Variant(c)}).object();
        qm::com::Call(code, "Analyze");
        const int32_t n = Get(code, "ProceduresCount").ToLong();
        EXPECT_GE(n, 2) << "module " << c; // a procedure and "(General)"
        for (int32_t i = 1; i <= n; ++i) {
            const qm::com::Ref<qm::com::Object> proc =
                Get(code, "Procedures", {Variant(i)}).object();
            const qm::com::Ref<qm::com::Object> bytes = Get(proc, "ProcTextBytes").object();
            const auto *lines = dynamic_cast<const qm::sys::EncodedLines *>(bytes.get());
            if (!lines) { // only a record without lines has its text given whole
                EXPECT_EQ(Get(proc, "LineCount").ToLong(), 0) << "module " << c << ", record " << i;
                EXPECT_EQ(Get(proc, "ProcText").ToText(), u"");
                continue;
            }
            std::string out;
            lines->AppendJson(out);
            EXPECT_EQ(out, qm::qmdump::JsonString(Get(proc, "ProcText").ToText()))
                << "module " << c << ", record " << i;
        }
    }
}

} // namespace
