#pragma once
// The 表示 menu's code view toggles, kept in the per-user store beside the
// window position. All on unless the user turned one off; all off is the
// plain pane as it always was.

namespace qm::viewer {

struct ViewToggles {
    bool lineNumbers = true;
    bool colouring = true;
    bool monospace = true;

    static ViewToggles Load();
    // False when the store cannot be written.
    bool Save() const;
};

} // namespace qm::viewer
