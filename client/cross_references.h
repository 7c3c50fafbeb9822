#pragma once
// The cross-reference index of an opened project, built by the engines' shared
// index code from the modules' text as the walk finds them: every module of a
// VB project or workbook, and one index for each member project of a group.
// The index is plain code over text (engine_common/xref), the one part of the
// engines' shared code that clients link: it holds no engine object.

#include <functional>
#include <vector>

#include "client/code_records.h"
#include "engine_common/xref/index.h"

namespace qm::client {

// One project's index, and where each of its modules came from.
struct ProjectIndex {
    com::Text file;                 // the project file (the member's, in a group)
    xref::Index index;              // its modules in project order
    std::vector<int32_t> codes;     // for each module of the index, the code's position in the walk
    std::vector<com::Text> files;   // ... and its file
    std::vector<com::Error> errors; // codes whose text could not be read (left out)
};

// The module's text as the index reads it: its file's lines, decoded as the
// engines decode them. Errors of the file raise.
std::vector<com::Text> ModuleLines(const CodeInfo &code);

// Builds the index of every module the walk lists; `cancel`, when it answers
// true, stops the reading (what was read is indexed).
ProjectIndex BuildIndex(const CodeWalk &walk, const com::Text &projectFile,
                        const std::function<bool()> &cancel = nullptr);

// A VB project, a workbook or a group's members: one index per project.
std::vector<ProjectIndex> BuildIndexes(const CodeWalk &walk, const com::Text &file,
                                       const std::function<bool()> &cancel = nullptr);

} // namespace qm::client
