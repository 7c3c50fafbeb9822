#pragma once
// Names resolved against the entries of their folder: without regard to case,
// as Windows compares file names, and by their ANSI or listed bytes where the
// UTF-8 spelling is not on disk. For platform/system only.

#include <memory>
#include <string>

#include "platform/com/text.h"

namespace qm::sys {

using com::Text;
using com::TextView;

// The on-disk bytes of `name` inside the folder `folderNative`: its UTF-8 form,
// or its ANSI form when only that exists (names unpacked from Windows archives).
bool ExistingComponent(const std::string &folderNative, TextView name, std::string &native);
// The on-disk bytes of the entry of `folderNative` whose name, as the listing
// decoded it, is exactly `name`.
bool ListedComponent(const std::string &folderNative, TextView name, std::string &native);
// Resolves each component of an absolute path against its folder's entries
// without regard to case; stops at the first one that cannot be resolved.
Text ResolveCase(TextView path);

// ResolveCase for a batch of paths (a project file's entries, made full in a row):
// each folder is resolved once for the batch, and a folder's entries are read once
// for it, also those of a folder changed a moment ago, which no later batch would
// trust; a name not among them has them read again, once.
class CaseResolver {
public:
    CaseResolver();
    ~CaseResolver();
    CaseResolver(const CaseResolver &) = delete;
    CaseResolver &operator=(const CaseResolver &) = delete;

    // ResolveCase(path); `regular` is set when the folder's listing names the entry
    // found a regular file.
    Text Resolve(TextView path, bool *regular = nullptr);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace qm::sys
