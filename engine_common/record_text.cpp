#include "engine_common/record_text.h"

#include "platform/system/byte_lines.h"

namespace qm::engine {

com::Text RecordText::Decoded() const {
    if (!source_) return text_;
    return sys::DecodeLines(source_->bytes.substr(begin_, end_ - begin_), source_->codePage);
}

} // namespace qm::engine
