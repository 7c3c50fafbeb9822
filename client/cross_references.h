#pragma once
// The cross-reference index of an opened project, built by the engines' shared
// index code from the modules' text as the walk finds them: every module of a
// VB project or workbook, and one index for each member project of a group.
// The index is plain code over text (engine_common/xref), the one part of the
// engines' shared code that clients link: it holds no engine object.

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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
    std::vector<int32_t> errorCodes; // ... the walk position of each
};

// The module's text as the index reads it: its file's lines, decoded as the
// engines decode them (sys::DecodeSourceLines), so that a reference's column is
// one on the line the records show. Errors of the file raise.
std::vector<com::Text> ModuleLines(const CodeInfo &code);
// The same from the bytes its file would hold.
std::vector<com::Text> ModuleLines(std::string_view bytes);

// What one project's index is read from: its codes as the walk names them. Gathered
// where the project's objects live (the engines are asked by member name); the
// reading after it touches files only, so it may run on another thread.
struct IndexSource {
    com::Text file;
    com::ProjectType type = com::ProjectType::None;
    std::vector<CodeInfo> codes;            // in project order, every code the walk could name
    std::vector<com::Error> errors;         // codes the walk could not name or read
    std::vector<int32_t> errorCodes;        // ... their positions, ascending
    std::optional<com::Error> projectError; // a group's member that could not be read
    // In a group, the group's position of the member's code 0: the member's code k is
    // the group's code positionBase + k. 0 elsewhere.
    int32_t positionBase = 0;
    // Beside each code, its text where its engine holds it in memory (a workbook's
    // module: no file is made for the index), else null (the file is read).
    std::vector<std::shared_ptr<const std::string>> held;
};

// A VB project or workbook: one source; a group: one per member, in its order
// (a member that could not be read carries its error and no code).
std::vector<IndexSource> IndexSources(const CodeWalk &walk, const com::Text &file);

// How far a build has come, for a progress bar on another thread; `cancel` set
// stops the reading (what was read is indexed).
struct IndexProgress {
    std::atomic<uint32_t> read{0}, total{0};
    std::atomic<bool> cancel{false};
};

// Reads the source's module files (on several threads) and builds its index.
ProjectIndex BuildIndex(const IndexSource &source, IndexProgress *progress = nullptr,
                        xref::IndexOptions options = {});

// Builds the index of every module the walk lists; `cancel`, when it answers
// true, stops the reading (what was read is indexed).
ProjectIndex BuildIndex(const CodeWalk &walk, const com::Text &projectFile,
                        const std::function<bool()> &cancel = nullptr);

// A VB project, a workbook or a group's members: one index per project.
std::vector<ProjectIndex> BuildIndexes(const CodeWalk &walk, const com::Text &file,
                                       const std::function<bool()> &cancel = nullptr);

} // namespace qm::client
