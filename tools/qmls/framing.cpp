/*
 * Cuts a byte stream into messages, each a header block and a body of the length it states, and
 * frames outgoing bodies the same way. FrameReader takes chunks from its ByteSource into one
 * buffer, where at_ marks the first byte not yet used. Next reads header lines through ReadLine,
 * then takes the body from the same buffer, so bytes read ahead stay there for the following call.
 */
#include "tools/qmls/framing.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>

#include "platform/com/fold.h"

namespace qm::qmls {

// A signal that interrupts the wait only starts the read again. Other errors come back as 0, which
// callers take for the end of the stream.
size_t FdSource::Read(char *buffer, size_t size) {
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, size);
        if (n >= 0) return static_cast<size_t>(n);
        if (errno != EINTR) return 0;
    }
}

size_t StringSource::Read(char *buffer, size_t size) {
    const size_t n = std::min(size, bytes_.size() - at_);
    bytes_.copy(buffer, n, at_);
    at_ += n;
    return n;
}

// Drops the used bytes before it appends, so at_ and the buffer's size must be read afresh after
// each call.
bool FrameReader::Fill() {
    if (at_ > 0 && at_ == buffer_.size()) {
        buffer_.clear();
        at_ = 0;
    } else if (at_ > (size_t{1} << 20)) {
        buffer_.erase(0, at_);
        at_ = 0;
    }
    char chunk[64 * 1024];
    const size_t n = source_.Read(chunk, sizeof chunk);
    if (n == 0) return false;
    buffer_.append(chunk, n);
    return true;
}

bool FrameReader::ReadLine(std::string &line, bool &tooLong) {
    line.clear();
    tooLong = false;
    for (;;) {
        while (at_ < buffer_.size()) {
            const char c = buffer_[at_++];
            if (c == '\n') {
                if (!line.empty() && line.back() == '\r') line.pop_back();
                return true;
            }
            // The rest of an overlong line is still consumed up to its line feed, so the next call
            // starts on a new line.
            if (line.size() < limits_.maxHeaderLine)
                line += c;
            else
                tooLong = true;
        }
        if (!Fill()) return false;
    }
}

Frame FrameReader::Next() {
    std::string line;
    bool tooLong = false;
    std::optional<size_t> length;
    std::string problem;
    size_t lines = 0;
    bool any = false;
    for (;;) {
        if (!ReadLine(line, tooLong)) return Frame{FrameKind::End, {}, {}};
        if (line.empty() && !tooLong) {
            if (!any) continue; // blank lines between messages
            break;
        }
        any = true;
        // A problem is only noted here. Reading goes on to the empty line, so the whole header
        // block is consumed before it is reported.
        if (++lines > limits_.maxHeaderLines) problem = "too many header lines";
        if (tooLong) {
            problem = "a header line is too long";
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            problem = "a header line without ':'";
            continue;
        }
        std::string_view name(line.data(), colon);
        std::string_view value(line.data() + colon + 1, line.size() - colon - 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
            value.remove_suffix(1);
        if (com::EqualsNoCase(name, std::string_view("content-length"))) {
            size_t n = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // The end check refuses "12abc", where from_chars stops after 12. A number too large
            // for size_t fails through ec.
            if (ec != std::errc() || end != value.data() + value.size() || value.empty())
                problem = "Content-Length is not a number";
            else
                length = n;
        }
    }
    if (!problem.empty()) return Frame{FrameKind::Broken, {}, problem};
    if (!length) return Frame{FrameKind::Broken, {}, "no Content-Length header"};
    Frame f;
    if (*length > limits_.maxBody) {
        // Passed over without being kept.
        size_t left = *length;
        // Passes over the body piece by piece as Fill replaces the buffer, so its full size is
        // never held in memory.
        while (left > 0) {
            if (at_ == buffer_.size() && !Fill()) return Frame{FrameKind::End, {}, {}};
            const size_t n = std::min(left, buffer_.size() - at_);
            at_ += n;
            left -= n;
        }
        return Frame{FrameKind::Broken,
                     {},
                     "the message is larger than " + std::to_string(limits_.maxBody >> 20) +
                         " MiB"};
    }
    // Reserved only after the bound check, so a header can't ask for more than maxBody. A length
    // of 0 gives a message with an empty body.
    f.body.reserve(*length);
    while (f.body.size() < *length) {
        if (at_ == buffer_.size() && !Fill()) return Frame{FrameKind::End, {}, {}};
        const size_t n = std::min(*length - f.body.size(), buffer_.size() - at_);
        f.body.append(buffer_, at_, n);
        at_ += n;
    }
    f.kind = FrameKind::Message;
    return f;
}

std::string Framed(std::string_view body) {
    // The length counts bytes, not characters: "{}" gives 2, and "é" in UTF-8 counts as two.
    std::string out = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n";
    out += body;
    return out;
}

} // namespace qm::qmls
