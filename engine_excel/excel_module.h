#pragma once
// CExcelModule: the shared module scanner with the Sub/Function set only,
// over the text that the workbook's export wrote for one module sheet.

#include <memory>

#include "engine_common/analyzer_kinds.h"
#include "engine_common/module_analyzer.h"
#include "platform/system/run_folder.h"

namespace qm::excel {

class CExcelModule final : public engine::ModuleAnalyzer {
public:
    CExcelModule() : ModuleAnalyzer(engine::kinds::kExcelModule) {}

    // The run folder that holds the export file stays while an analyzer needs it.
    void KeepFolder(std::shared_ptr<sys::RunFolder> folder) { folder_ = std::move(folder); }

private:
    std::shared_ptr<sys::RunFolder> folder_;
};

} // namespace qm::excel
