#pragma once
// CExcelModule: the shared module scanner with the Sub/Function set only,
// over the text that the workbook's export wrote for one module sheet.

#include "engine_common/analyzer_kinds.h"
#include "engine_common/module_analyzer.h"

namespace qm::excel {

class CExcelModule final : public engine::ModuleAnalyzer {
public:
    CExcelModule() : ModuleAnalyzer(engine::kinds::kExcelModule) {}
};

} // namespace qm::excel
