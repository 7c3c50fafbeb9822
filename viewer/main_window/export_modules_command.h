#pragma once
// File > すべてのモジュールをエクスポート...: every module of the open project
// into a folder the user chooses, with a progress dialog that can stop it;
// files already there are replaced only when the user says so.

#include "viewer/main_window/window_host.h"

namespace qm::viewer {

class ModuleExportCommand : public WindowFeature {
public:
    explicit ModuleExportCommand(WindowHost &host) : host_(host) {}

    void Run(const CommandRow &row) override;

private:
    void ExportAllModules();

    WindowHost &host_;
};

} // namespace qm::viewer
