#pragma once
// A record's text: lines of its module file, decoded only when asked for, or a
// text given whole. The records of one cut share the file's bytes, so a cut
// holds the file once however many records it makes.

#include <memory>
#include <string>
#include <string_view>

#include "platform/com/object.h"
#include "platform/com/text.h"
#include "platform/system/file_bytes.h"

namespace qm::engine {

// A module file as its records keep it: the bytes to decode and their code page.
struct ModuleSource {
    sys::FileBytes storage;
    std::string_view bytes; // inside storage
    int codePage = 0;
    bool crlfOnly = false; // every line ends in CR LF, as Windows wrote them
};

class RecordText {
public:
    RecordText() = default;
    explicit RecordText(com::Text text) : text_(std::move(text)) {}
    // The lines of source->bytes from `begin` (a line's start) to `end` (a line's end).
    RecordText(std::shared_ptr<const ModuleSource> source, size_t begin, size_t end) noexcept
        : source_(std::move(source)), begin_(begin), end_(end) {}

    // Each line followed by CR LF.
    com::Text Decoded() const;
    // The same lines undecoded, as a sys::EncodedLines; nothing for a text given whole.
    com::Ref<com::Object> Encoded() const;

private:
    std::shared_ptr<const ModuleSource> source_;
    size_t begin_ = 0, end_ = 0;
    com::Text text_;
};

} // namespace qm::engine
