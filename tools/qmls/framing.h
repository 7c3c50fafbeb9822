#pragma once
// The base protocol's framing: each message is a header block ("Content-Length: N",
// optionally "Content-Type: ...", each line ended by CR LF, the block by an empty
// line) and N bytes of JSON. A broken header block is reported and passed over, so
// the next message is read; a body past the bound is passed over unread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::qmls {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Up to `size` bytes; 0 at the end of the stream. Waits for at least one.
    virtual size_t Read(char *buffer, size_t size) = 0;
};

class FdSource : public ByteSource {
public:
    explicit FdSource(int fd) : fd_(fd) {}
    size_t Read(char *buffer, size_t size) override;

private:
    int fd_;
};

class StringSource : public ByteSource {
public:
    explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
    size_t Read(char *buffer, size_t size) override;

private:
    std::string bytes_;
    size_t at_ = 0;
};

struct FramingLimits {
    size_t maxHeaderLine = 8 * 1024;
    size_t maxHeaderLines = 32;
    size_t maxBody = size_t{64} << 20;
};

enum class FrameKind : uint8_t {
    Message, // `body` holds the JSON
    Broken,  // `problem` says why; the reader has passed over it
    End,     // the stream ended (possibly inside a message)
};

struct Frame {
    FrameKind kind = FrameKind::End;
    std::string body;
    std::string problem;
};

class FrameReader {
public:
    explicit FrameReader(ByteSource &source, FramingLimits limits = {})
        : source_(source), limits_(limits) {}
    Frame Next();
    // Bytes read from the source and not handed on yet.
    bool HasBuffered() const { return at_ < buffer_.size(); }

private:
    bool Fill();
    // One header line without its end; false at the end of the stream.
    bool ReadLine(std::string &line, bool &tooLong);

    ByteSource &source_;
    FramingLimits limits_;
    std::string buffer_;
    size_t at_ = 0;
};

// The frame of one message.
std::string Framed(std::string_view body);

} // namespace qm::qmls
