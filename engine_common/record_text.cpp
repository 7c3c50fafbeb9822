/*
 * Turns a record's range of file bytes into text or into an undecoded object.
 */
#include "engine_common/record_text.h"

#include "platform/system/byte_lines.h"
#include "platform/system/encoded_lines.h"

namespace qm::engine {

com::Text RecordText::Decoded() const {
    if (!source_) return text_;
    // The second argument is a length: 120 and 200 take 80 bytes.
    const std::string_view lines = source_->bytes.substr(begin_, end_ - begin_);
    return source_->crlfOnly ? sys::DecodeCrLfLines(lines, source_->codePage)
                             : sys::DecodeLines(lines, source_->codePage);
}

com::Ref<com::Object> RecordText::Encoded() const {
    if (!source_) return nullptr;
    // The view points into the source's bytes, so source_ goes with it.
    return com::MakeRef<sys::EncodedLines>(source_, source_->bytes.substr(begin_, end_ - begin_),
                                           source_->codePage, source_->crlfOnly);
}

} // namespace qm::engine
