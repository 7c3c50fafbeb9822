#pragma once
// The program's own commands: the end, always on top, the tray, the help and the
// version box.

#include "viewer/main_window/window_host.h"

namespace qm::viewer {

class ProgramCommands : public WindowFeature {
public:
    explicit ProgramCommands(WindowHost &host);

    void Run(const CommandRow &row) override;

private:
    WindowHost &host_;
};

} // namespace qm::viewer
