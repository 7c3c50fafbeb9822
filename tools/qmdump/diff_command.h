#pragma once
// qmdump --diff A B: what changed between two versions of a project.

#include "client/compare/compare_options.h"
#include "platform/com/text.h"

namespace qm::qmdump {

// Exit status as diff's: 0 nothing differs, 1 something does, 2 trouble (a file
// that cannot be opened, a module that cannot be read).
inline constexpr int kDiffSame = 0, kDiffDiffers = 1, kDiffTrouble = 2;

// Both arguments are full paths, made before either project was opened.
int DiffProjects(const com::Text &fileA, const com::Text &fileB, bool allComponents, bool json,
                 const client::compare::CompareOptions &options);

} // namespace qm::qmdump
