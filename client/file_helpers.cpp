#include "client/file_helpers.h"

#include "client/ui_text.h"
#include "platform/com/type_library.h"
#include "platform/system/full_path.h"
#include "platform/system/native_path.h"
#include "platform/system/path_title.h"

namespace qm::client {

com::Text strGetFullPathName(com::TextView path) {
    // A name that is there as given keeps its blanks: on Linux a file's name may
    // end in one. Any other loses the blanks at its ends, as before.
    if (path.empty() || sys::KindOfPath(path) == sys::PathKind::None) path = sys::TrimBlanks(path);
    // The full-path function fails on empty text; the trimmed text is the answer then.
    if (path.empty()) return {};
    try {
        return sys::FullPathName(path);
    } catch (...) {
        return com::Text(path);
    }
}

com::Text ReadErrorText(const com::Error &error, com::TextView fileName) {
    if (error.number() == com::err::kNoFile && !fileName.empty() && !sys::FileExists(fileName))
        return TrFormat(sys::FolderExists(fileName) ? u"'%1' はフォルダです。"
                                                    : u"'%1' というファイルはありません。",
                        {fileName});
    return ShownDescription(error);
}

} // namespace qm::client
