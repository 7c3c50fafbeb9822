#pragma once
// The three module analyzers of the VB engine, each made from its row.

#include "engine_common/module_analyzer.h"

namespace qm::vb {

class CVBModule final : public engine::ModuleAnalyzer {
public:
    CVBModule() : ModuleAnalyzer(engine::kinds::kVBModule) {}
};

class CVBClass final : public engine::ModuleAnalyzer {
public:
    CVBClass() : ModuleAnalyzer(engine::kinds::kVBClass) {}
};

class CVBForm final : public engine::ModuleAnalyzer {
public:
    CVBForm() : ModuleAnalyzer(engine::kinds::kVBForm) {}
};

} // namespace qm::vb
