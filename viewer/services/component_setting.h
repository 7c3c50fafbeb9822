#pragma once
// The 表示 menu's "すべての VBA モジュール", kept in the per-user store beside the
// window position: whether a workbook lists every VBA component or, as it
// always did, its standard modules only (the default).

namespace qm::viewer {

bool LoadAllComponents();
// False when the store cannot be written.
bool SaveAllComponents(bool all);

// The other on/off items of the 表示 menu, by their name under "View" in the same
// store; `otherwise` where nothing (or junk) is stored.
bool LoadViewFlag(const char16_t *name, bool otherwise);
bool SaveViewFlag(const char16_t *name, bool on);

} // namespace qm::viewer
