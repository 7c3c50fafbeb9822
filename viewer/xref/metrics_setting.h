#pragma once
// The procedure list's figure columns, kept in the per-user store beside the
// window position: shown or not (not, as the list always looked) and the column
// its lines are sorted by.

namespace qm::viewer {

struct MetricsColumnsSetting {
    bool shown = false;
    int sortColumn = -1; // -1: the names' order
    bool descending = true;

    static MetricsColumnsSetting Load();
    // False when the store cannot be written.
    bool Save() const;
};

} // namespace qm::viewer
