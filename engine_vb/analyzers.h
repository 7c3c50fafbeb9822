/*
 * Gives each kind of VB module a type of its own that differs from the others only in the
 * engine::kinds row it passes on. The classes add no members, so their behaviour comes from
 * ModuleAnalyzer. Their constructors take no arguments, which is the form that engine::AddToLists
 * and engine::LookupKind need to create one.
 */
#pragma once
// The module analyzers of the VB engine, each made from its row.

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

class CVBUserControl final : public engine::ModuleAnalyzer {
public:
    CVBUserControl() : ModuleAnalyzer(engine::kinds::kVBUserControl) {}
};

class CVBPropertyPage final : public engine::ModuleAnalyzer {
public:
    CVBPropertyPage() : ModuleAnalyzer(engine::kinds::kVBPropertyPage) {}
};

class CVBUserDocument final : public engine::ModuleAnalyzer {
public:
    CVBUserDocument() : ModuleAnalyzer(engine::kinds::kVBUserDocument) {}
};

class CVBDesigner final : public engine::ModuleAnalyzer {
public:
    CVBDesigner() : ModuleAnalyzer(engine::kinds::kVBDesigner) {}
};

} // namespace qm::vb
