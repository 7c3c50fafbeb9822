#pragma once
// CExcelProject: has Excel (by the name "Excel.Application") write each module
// sheet of a workbook into the work folder and keeps one CExcelModule per sheet.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "engine_common/cut_store.h"
#include "engine_common/project_lists.h"
#include "engine_common/slot_list.h"
#include "engine_excel/excel_module.h"
#include "platform/com/dispatch.h"
#include "platform/system/run_folder.h"

namespace qm::excel {

using com::Text;
using com::TextView;

// The engine's application title: the notice's third line and the caption of its message box.
inline constexpr TextView kAppTitle = u"Zel_Excel";

// The class tag of error sources ("CExcelPrj!Analyze").
inline constexpr TextView kProjectTag = u"CExcelPrj";

class CExcelProject final : public com::Dispatchable<CExcelProject>, public engine::ProjectFile {
public:
    CExcelProject() : ProjectFile(kProjectTag) {}
    static std::span<const com::Member<CExcelProject>> Members();

    void AddModule(TextView moduleName);
    // Before Analyze, and in place of it for a file without macros: what the file is (its
    // container, host, whether it holds a VBA project or Excel 4.0 macro sheets), as the
    // stand-in answers it without reading any module. An Excel that cannot say leaves the
    // facts empty; a file it cannot open raises its error.
    void Inspect();
    void Analyze();
    com::Ref<CExcelModule> Codes(const com::Variant &index);
    int32_t CodesCount() const noexcept { return codes_.Count(); }
    // Empty for an index of a kind other than text or integer (after the message box).
    com::Ref<CExcelModule> Modules(const com::Variant &index);
    int32_t ModulesCount() const noexcept { return modules_.Count(); }
    // Whether the workbook last opened holds a VBA project at all, as Excel's
    // Workbook.HasVBProject says; true until a workbook has been opened.
    bool HasVBProject() const noexcept { return hasVbProject_; }
    // Set before Analyze: every VBA component (class modules, forms, the
    // workbook's and sheets' modules) in the project's order, not only the
    // module sheets.
    bool AllComponents() const noexcept { return allComponents_; }
    // What the file last opened or inspected says of itself, as the stand-in answers it (Empty
    // where it does not): its container and host, its Excel 4.0 macro sheets, the project's
    // name, code page, protection, references and the warnings of code that hides. By these
    // names.
    const com::Variant &Fact(std::string_view member) const;
    void SetAllComponents(bool value) noexcept { allComponents_ = value; }

private:
    void ExportModules();
    void ExportSheet(const com::Ref<com::Object> &book, const com::Ref<com::Object> &sheet);
    void ExportComponents(const com::Ref<com::Object> &book);
    // What a module's export gives: its text in memory, or nothing when the export
    // file was written.
    using Export = std::function<std::unique_ptr<engine::ModuleTextSource>(const Text &path)>;
    com::Ref<CExcelModule> ExportOne(const Text &name, const Export &make);
    // The text of a sheet as this Excel hands it over, or nothing from an Excel that
    // cannot (asked of the first sheet).
    std::unique_ptr<engine::ModuleTextSource> HandedOver(const com::Ref<com::Object> &sheet);
    // A new export file for the sheet in this project's run folder, made on first use.
    Text NewExportFile(TextView moduleName);
    com::Ref<CExcelModule> AddModuleFor(TextView moduleName, const Text &exportFile);

    std::shared_ptr<sys::RunFolder> runFolder_;
    engine::SlotList<CExcelModule> modules_;
    engine::SlotList<CExcelModule> codes_; // the same analyzers; never creates one
    std::shared_ptr<engine::CutStore> store_ = std::make_shared<engine::CutStore>();
    bool analysed_ = false;
    bool hasVbProject_ = true;
    bool allComponents_ = false;
    std::optional<bool> handsOverText_; // known after the first sheet of an export
    std::vector<std::pair<std::string_view, com::Variant>> facts_;
};

// The engine's own folder and the work folder under it; each project exports
// into a run folder of its own inside the work folder.
Text EngineFolder();
Text WorkFolder();

// The four comment lines written for a hidden module sheet of a protected workbook.
Text NoticeText();

} // namespace qm::excel
