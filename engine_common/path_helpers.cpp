#include "engine_common/path_helpers.h"

#include <algorithm>

#include "platform/com/error.h"
#include "platform/system/files.h"

namespace qm::engine {

Text ErrorSource(TextView tag, std::string_view routine) {
    Text s(tag);
    s += u'!';
    for (char c : routine)
        s += static_cast<char16_t>(static_cast<unsigned char>(c));
    return s;
}

Text strRevString(TextView s, TextView tag) {
    if (s.empty())
        com::Raise(kErrEmptyReverse, ErrorSource(tag, "strRevString"), Text(kEmptyReverseText));
    return Text(s.rbegin(), s.rend());
}

int32_t lngGetPathAndTitle(TextView fileName, Text &path, Text &title, TextView tag) {
    if (fileName.empty()) return -1;
    // The reversed name is what the split counts on; the reversal error of an
    // empty piece is part of the observable behaviour.
    const Text r = strRevString(fileName, tag);
    const TextView rv = r;
    const size_t L = rv.size();
    if (size_t p0 = rv.find(kPathSeparator); p0 != TextView::npos) {
        const size_t p = p0 + 1; // counted from 1
        title = strRevString(rv.substr(0, p - 1), tag);
        path = strRevString(rv.substr(p), tag); // the last L-p characters
        return 0;
    }
    if (size_t c0 = rv.find(u':'); c0 != TextView::npos) {
        const size_t c = c0 + 1;
        title = c == 1 ? Text() : strRevString(rv.substr(0, c - 1), tag);
        path = c == L ? Text() : strRevString(rv.substr(c), tag);
        return 0;
    }
    title = Text(fileName);
    path.clear();
    return 1;
}

bool bolFileExists(TextView path) {
    return sys::FileExists(path);
}
bool bolFolderExists(TextView path) {
    return sys::FolderExists(path);
}

TextView TrimBlanks(TextView s) noexcept {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.substr(b, e - b);
}

} // namespace qm::engine
