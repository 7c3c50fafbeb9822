/*
 * Splits a project reader's file name into title and path and tests on request that the file
 * exists; failures of either raise an error naming the reader's tag.
 */
#include "engine_common/project_lists.h"

#include "platform/com/error.h"
#include "platform/system/native_path.h"

namespace qm::engine {

void ProjectFile::SetFileName(TextView value) {
    Text path, title;
    if (lngGetPathAndTitle(value, path, title, tag_) != 0)
        com::RaiseStd(com::err::kInvalidProperty, ErrorSource(tag_, "FileName"));
    title_ = std::move(title);
    path_ = std::move(path);
    name_ = Text(value);
}

void ProjectFile::RequireFile() const {
    if (!sys::FileExists(name_))
        com::Raise(kErrNoFile, ErrorSource(tag_, "Analyze"), Text(kNoProjectFileText));
}

} // namespace qm::engine
