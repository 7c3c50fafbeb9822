#include "platform/system/path_title.h"

#include "platform/com/error.h"

namespace qm::sys {

using com::Text;
using com::TextView;

namespace {
constexpr char16_t kPathSeparator = u'/'; // "\" of the Windows design
} // namespace

Text strRevString(TextView s, const ReversalError &onEmpty) {
    if (s.empty()) com::Raise(onEmpty.number, Text(onEmpty.source), Text(onEmpty.description));
    return Text(s.rbegin(), s.rend());
}

int32_t lngGetPathAndTitle(TextView fileName, Text &path, Text &title,
                           const ReversalError &onEmpty) {
    if (fileName.empty()) return -1;
    // The reversed name is what the split counts on; the reversal error of an
    // empty piece is part of the observable behaviour.
    const Text r = strRevString(fileName, onEmpty);
    const TextView rv = r;
    const size_t L = rv.size();
    if (size_t p0 = rv.find(kPathSeparator); p0 != TextView::npos) {
        const size_t p = p0 + 1; // counted from 1
        title = strRevString(rv.substr(0, p - 1), onEmpty);
        // The only separator first: the file lies in the root folder, which a
        // full path reaches once ".." climbs past it. Its folder is "/".
        path = p == L ? Text(1, kPathSeparator)
                      : strRevString(rv.substr(p), onEmpty); // the last L-p characters
        return 0;
    }
    if (size_t c0 = rv.find(u':'); c0 != TextView::npos) {
        const size_t c = c0 + 1;
        title = c == 1 ? Text() : strRevString(rv.substr(0, c - 1), onEmpty);
        path = c == L ? Text() : strRevString(rv.substr(c), onEmpty);
        return 0;
    }
    title = Text(fileName);
    path.clear();
    return 1;
}

TextView TrimBlanks(TextView s) noexcept {
    size_t b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.substr(b, e - b);
}

} // namespace qm::sys
