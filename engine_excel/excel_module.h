#pragma once
// CExcelModule: the shared module scanner with the Sub/Function set only,
// over the text that the workbook's export gave for one module sheet.

#include <memory>
#include <string>

#include "engine_common/analyzer_kinds.h"
#include "engine_common/module_analyzer.h"
#include "platform/com/object.h"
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

// A module sheet's text as Excel hands it over in memory (the stand-in's "TextBytes", by
// name), asked for when the module is cut; its file is written by the sheet's SaveAs, as the
// export writes it, when a reader needs the file.
class SheetText final : public engine::ModuleTextSource {
public:
    // `ready`: the sheet's bytes already asked for, given at the first cut.
    SheetText(com::Ref<com::Object> sheet, std::shared_ptr<const std::string> ready)
        : sheet_(std::move(sheet)), ready_(std::move(ready)) {}
    std::shared_ptr<const std::string> Bytes() override;
    void MakeFile(const com::Text &path) override;

    // The sheet's text in memory; nothing from a sheet without it to give (it can only be
    // saved: its SaveAs says why). Error 438 from an Excel that hands over no text.
    static std::shared_ptr<const std::string> AskFor(const com::Ref<com::Object> &sheet);

private:
    com::Ref<com::Object> sheet_;
    std::shared_ptr<const std::string> ready_;
};

// A text the engine made itself (the notice, a component's code): its file is written from
// it when a reader needs the file, with the export's errors.
class MadeText final : public engine::ModuleTextSource {
public:
    MadeText(std::shared_ptr<const std::string> bytes, com::Text errorSource)
        : bytes_(std::move(bytes)), errorSource_(std::move(errorSource)) {}
    std::shared_ptr<const std::string> Bytes() override { return bytes_; }
    void MakeFile(const com::Text &path) override;

private:
    std::shared_ptr<const std::string> bytes_;
    com::Text errorSource_;
};

} // namespace qm::excel
