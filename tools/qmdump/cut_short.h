#pragma once
// qmdump maps large module files instead of copying them. A file that another
// program cuts short while it is mapped makes the next read past its new end
// raise SIGBUS; qmdump takes it as the file's error: one line on standard
// error and status 1, never a crash.

namespace qm::qmdump {

// Takes SIGBUS so, and lets the engines map large modules once it does.
void MapModulesTakingCutShort();

} // namespace qm::qmdump
