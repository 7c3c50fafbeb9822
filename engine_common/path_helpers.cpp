#include "engine_common/path_helpers.h"

#include "platform/system/path_title.h"

namespace qm::engine {

Text ErrorSource(TextView tag, std::string_view routine) {
    Text s(tag);
    s += u'!';
    for (char c : routine)
        s += static_cast<char16_t>(static_cast<unsigned char>(c));
    return s;
}

int32_t lngGetPathAndTitle(TextView fileName, Text &path, Text &title, TextView tag) {
    const Text source = ErrorSource(tag, "strRevString");
    return sys::lngGetPathAndTitle(fileName, path, title,
                                   {kErrEmptyReverse, source, kEmptyReverseText});
}

} // namespace qm::engine
