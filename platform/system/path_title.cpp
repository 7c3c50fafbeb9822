#include "platform/system/path_title.h"

#include "platform/com/error.h"

namespace qm::sys {

using com::Text;
using com::TextView;

namespace {
constexpr char16_t kPathSeparator = u'/'; // "\" of the Windows design
} // namespace

int32_t lngGetPathAndTitle(TextView fileName, Text &path, Text &title,
                           const EmptyTitleError &onEmpty) {
    if (fileName.empty()) return -1;
    // The pieces the VB routine cut from the reversed name, found without reversing.
    if (const size_t slash = fileName.rfind(kPathSeparator); slash != TextView::npos) {
        if (slash + 1 == fileName.size())
            com::Raise(onEmpty.number, Text(onEmpty.source), Text(onEmpty.description));
        title = fileName.substr(slash + 1);
        // The only separator first: the file lies in the root folder, which a
        // full path reaches once ".." climbs past it. Its folder is "/".
        path = slash == 0 ? Text(1, kPathSeparator) : Text(fileName.substr(0, slash));
        return 0;
    }
    if (const size_t colon = fileName.rfind(u':'); colon != TextView::npos) {
        title = fileName.substr(colon + 1);
        path = fileName.substr(0, colon);
        return 0;
    }
    title = Text(fileName);
    path.clear();
    return 1;
}

TextView TitleWithoutEnding(TextView title) noexcept {
    const size_t dot = title.rfind(u'.');
    return dot == TextView::npos || dot == 0 ? title : title.substr(0, dot);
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
