// Decoding must take any bytes, and what it decodes must survive encoding.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/system/codepage.h"
#include "platform/system/lines.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    for (int codePage : {932, 936, 949, 950, 1252, 10000, 65001}) {
        const qm::com::Text text = qm::sys::Decode(bytes, codePage);
        if (text.find(u'\uFFFD') != qm::com::Text::npos) continue;
        // Duplicates may encode to other bytes, but always to the same characters.
        Check(qm::sys::Decode(qm::sys::Encode(text, codePage), codePage) == text);
    }
    size_t covered = 0;
    for (std::string_view line : qm::sys::SplitLines(bytes)) {
        Check(line.data() >= bytes.data() && line.data() + line.size() <= bytes.data() + size);
        Check(line.find_first_of("\r\n") == std::string_view::npos);
        covered += line.size();
    }
    Check(covered <= size);
    return 0;
}
