#pragma once
// What changed between two versions of a project: modules paired by name (letter
// case ignored) or, where one was removed and another added, as a rename when they
// hold mostly the same procedures; procedures paired by module, kind and name
// (Property Get, Let and Set apart), "(General)" as one of them; a procedure found
// in another module, or out of its order, is moved rather than removed and added.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/compare/compare_options.h"
#include "client/compare/line_diff.h"
#include "client/compare/snapshot.h"

namespace qm::client::compare {

enum class PairStatus : uint8_t { Same, Changed, Added, Removed, Moved };

// "same", "changed", "added", "removed", "moved".
std::string_view StatusName(PairStatus status);

struct ProcPair {
    PairStatus status = PairStatus::Same;
    const ProcSnapshot *a = nullptr; // none for an added one
    const ProcSnapshot *b = nullptr; // none for a removed one
    // The module it stood in in A, for one moved from another module.
    std::optional<com::Text> movedFrom;
    std::vector<LineEdit> edits; // from A's lines to B's, for a pair of both

    const ProcSnapshot &Either() const { return b ? *b : *a; }
    // Whether its text differs under the options (a moved one may be the same text).
    bool TextDiffers() const { return !a || !b || HasChanges(edits); }
};

struct ModulePair {
    // Same when all of its procedures are; Moved for a renamed module.
    PairStatus status = PairStatus::Same;
    const ModuleSnapshot *a = nullptr;
    const ModuleSnapshot *b = nullptr;
    std::optional<com::Text> renamedFrom;
    // B's order, each removed one after the one that stood before it in A.
    std::vector<ProcPair> procedures;

    const com::Text &Name() const { return b ? b->name : a->name; }
};

struct Comparison {
    std::vector<ModulePair> modules; // B's order, removed ones after their A neighbour
    bool Differs() const;
};

// The share of procedures two modules must have in common, and the similarity of
// those procedures' texts, for a removed and an added module to be one renamed.
inline constexpr double kRenameShare = 0.5;
inline constexpr double kRenameSimilarity = 0.5;

// The snapshots must outlive the result, which points into them.
Comparison Compare(const ProjectSnapshot &a, const ProjectSnapshot &b,
                   const CompareOptions &options);

// The unified diff of one pair, its headers naming module, kind and procedure
// ("--- Module1: Sub Foo"); lines counted from the procedure's first line.
std::string PairDiff(const ModulePair &module, const ProcPair &proc);

// "Sub Foo", "Property Get Name", "(General)".
com::Text ProcTitle(const ProcSnapshot &proc);

} // namespace qm::client::compare
