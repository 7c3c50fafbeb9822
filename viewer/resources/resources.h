#pragma once
// The compiled-in images (":/res/..."). Every program that links qm_viewer_ui takes
// them in as an object library, so they register themselves at start; calling this
// as well does no harm (for a program that is built another way).

namespace qm::viewer {

void LoadResources();

} // namespace qm::viewer
