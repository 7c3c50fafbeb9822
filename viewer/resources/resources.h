#pragma once
// The compiled-in images (":/res/..."). They live in a static library, so the
// program registers them once at start, before the first image is loaded.

namespace qm::viewer {

void LoadResources();

} // namespace qm::viewer
