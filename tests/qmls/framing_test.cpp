// The base protocol's framing on a table of byte streams: what each frame reads as,
// and that the reader goes on after a broken one.
#include "tools/qmls/framing.h"

#include <gtest/gtest.h>

#include <vector>

namespace qm::qmls {
namespace {

// Runs raw byte strings through a FrameReader and compares the frames it yields, flattened to
// text, with expected lists. A message becomes "msg:" plus its body, a broken frame "broken:" plus
// its problem, and the list closes with "end". The loop stops after 20 frames, so a reader that
// never reached the end would fail a comparison instead of hanging the test. The last test goes
// the other way and checks what Framed writes.
std::vector<std::string> FramesOf(std::string bytes, FramingLimits limits = {}) {
    StringSource source(std::move(bytes));
    FrameReader reader(source, limits);
    std::vector<std::string> out;
    for (int i = 0; i < 20; ++i) {
        Frame f = reader.Next();
        if (f.kind == FrameKind::End) {
            out.push_back("end");
            break;
        }
        out.push_back(f.kind == FrameKind::Message ? "msg:" + f.body : "broken:" + f.problem);
    }
    return out;
}

TEST(FramingTest, ByteStreams) {
    struct Row {
        const char *name;
        std::string bytes;
        std::vector<std::string> frames;
    };
    // Rows with a valid message behind a bad header block prove that the reader finds its place
    // again. A stream that stops inside a header or body gives a plain "end", not a broken frame.
    const Row rows[] = {
        {"one", "Content-Length: 2\r\n\r\n{}", {"msg:{}", "end"}},
        {"two, with a content type",
         "Content-Length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}"
         "Content-Length: 4\r\n\r\nnull",
         {"msg:{}", "msg:null", "end"}},
        {"header names in any case, LF line ends", "content-length:3\n\n[1]", {"msg:[1]", "end"}},
        {"no Content-Length: passed over, the next one read",
         "Content-Type: x\r\n\r\nContent-Length: 2\r\n\r\n{}",
         {"broken:no Content-Length header", "msg:{}", "end"}},
        {"a length that is no number",
         "Content-Length: 1x\r\n\r\nContent-Length: 1\r\n\r\n1",
         {"broken:Content-Length is not a number", "msg:1", "end"}},
        {"a negative length",
         "Content-Length: -5\r\n\r\n",
         {"broken:Content-Length is not a number", "end"}},
        {"a line without a colon",
         "garbage\r\n\r\nContent-Length: 1\r\n\r\n7",
         {"broken:a header line without ':'", "msg:7", "end"}},
        {"a body past the end of the stream", "Content-Length: 10\r\n\r\n{}", {"end"}},
        {"a header cut short", "Content-Len", {"end"}},
        {"empty", "", {"end"}},
        {"blank lines between messages", "\r\n\r\nContent-Length: 1\r\n\r\n1", {"msg:1", "end"}},
        {"a body of zero bytes", "Content-Length: 0\r\n\r\n", {"msg:", "end"}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(FramesOf(r.bytes), r.frames) << r.name;
}

TEST(FramingTest, BoundsPassOverWhatIsTooLarge) {
    FramingLimits limits;
    // Nine bytes is the smallest body over this bound. The 17 characters of "Content-Length: 9"
    // fit the line bound of 32, so only the intended limit trips in each case.
    limits.maxBody = 8;
    limits.maxHeaderLine = 32;
    // A body over the bound is skipped unread; the message after it is read.
    EXPECT_EQ(
        FramesOf("Content-Length: 9\r\n\r\n123456789Content-Length: 1\r\n\r\n5", limits),
        (std::vector<std::string>{"broken:the message is larger than 0 MiB", "msg:5", "end"}));
    // A header line over the bound is not kept whole.
    EXPECT_EQ(
        FramesOf("X-Long: " + std::string(100, 'a') + "\r\nContent-Length: 1\r\n\r\n1", limits),
        (std::vector<std::string>{"broken:a header line is too long", "end"}));
    // Too many header lines.
    std::string many;
    // Runs with the default limits. Only the first frame is checked, so what follows it is left
    // open.
    for (int i = 0; i < 40; ++i)
        many += "X: y\r\n";
    EXPECT_EQ(FramesOf(many + "Content-Length: 1\r\n\r\n1")[0], "broken:too many header lines");
}

TEST(FramingTest, FramedWritesTheLengthInBytes) {
    // The character written as three bytes makes 11 bytes out of 9 characters, so a count of
    // characters would fail here.
    EXPECT_EQ(Framed("{\"a\":\"\xe6\x97\xa5\"}"),
              "Content-Length: 11\r\n\r\n{\"a\":\"\xe6\x97\xa5\"}");
}

} // namespace
} // namespace qm::qmls
