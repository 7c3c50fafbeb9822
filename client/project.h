#pragma once
// CProject: the viewer's wrapper around one opened file. It chooses the engine by
// the file name's ending, creates it by class id and reaches it only by member name.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/error.h"
#include "platform/com/message.h"
#include "platform/com/type_library.h"
#include "platform/com/variant.h"

namespace qm::client {

class CProject : public com::Dispatchable<CProject> {
public:
    // `runMode` chooses the empty-title error (1: the detailed one); `messages` shows the
    // one message the wrapper gives itself.
    CProject(int32_t runMode, com::MessageService &messages)
        : runMode_(runMode), messages_(messages) {}

    static std::span<const com::Member<CProject>> Members();

    // Shows "no project file" when the file is missing; starts the engine once.
    void Analyze();
    // The engine's code at `varIdx` (passed on unchanged); 91 without an engine.
    com::Ref<com::Object> Codes(const com::Variant &varIdx);
    int32_t CodesCount();

    const com::Text &FileName() const { return fileName_; }
    void SetFileName(com::TextView value); // 380 or the empty-title error for bad values
    const com::Text &FilePath() const { return filePath_; }
    const com::Text &FileTitle() const { return fileTitle_; }
    bool IsInit() const { return initialized_; }
    // Before Analyze: a workbook lists every VBA component, not only its
    // standard modules (a VB project lists every module anyway).
    bool AllComponents() const { return allComponents_; }
    void SetAllComponents(bool value) { allComponents_ = value; }
    // Before Analyze: the kind its first bytes showed (file_kinds' ProjectTypeOfHead). It holds
    // over the ending: an Office file is read by what it holds, whatever its name.
    void SetTypeByContent(com::ProjectType type) { typeByContent_ = type; }
    // Before Analyze: a FileName that is a folder opens every project and workbook
    // in it (and its folders) as one set, a group of them; "OpensFolder" by name.
    void SetOpensFolder(bool value) { opensFolder_ = value; }
    // Whether Analyze opened a folder's files as one set.
    bool IsFolderSet() const { return folderSet_; }
    // 1 VB project, 2 workbook, 3 project group: PrjType by name.
    int32_t PrjType() const { return static_cast<int32_t>(prjType_); }
    com::ProjectType Type() const { return prjType_; }

    // What an Office file's engine says of what it read (all empty for a VB project, and for
    // an engine that does not say).
    struct OfficeFacts {
        com::FileContainer container = com::FileContainer::None;
        com::OfficeHost host = com::OfficeHost::None;
        bool hasVbaProject = false;
        int32_t xlmMacroSheets = 0;
        com::Text projectName;
        int32_t codePage = 0;
        bool locked = false;
        bool hasPassword = false;
        std::vector<com::Text> references;
        std::vector<com::Fault> warnings;
    };
    const OfficeFacts &Facts() const { return facts_; }

    // The member projects of a group (none for the other kinds), 1-based, and
    // the member that code `varIdx` belongs to.
    int32_t ProjectsCount();
    com::Ref<com::Object> Projects(int32_t position);
    std::optional<com::Error> ProjectError(int32_t position);
    int32_t CodeProject(int32_t codePosition);

private:
    void RunEngine();
    bool InspectedWithoutMacros();
    void ReadFacts();

    com::Text fileName_, filePath_, fileTitle_;
    com::Ref<com::Object> engine_;
    com::ProjectType prjType_ = com::ProjectType::None;
    bool initialized_ = false;
    int32_t runMode_;
    com::MessageService &messages_;
    bool allComponents_ = false;
    com::ProjectType typeByContent_ = com::ProjectType::None;
    bool opensFolder_ = false;
    bool folderSet_ = false;
    OfficeFacts facts_;
};

// The kind of file a project was opened from, as the version box names it ("Word 文書",
// "VB プロジェクト"), in the interface's language; empty before one is open.
com::Text OpenedKindTitle(const CProject &project);

// How a message names the kind of Office file ("a Word document"), as a fault.
com::Fault HostKindFault(com::OfficeHost host);

// The kind of Office file as a title names it ("Word 文書"), in the interface's language;
// empty for None.
com::Text HostTitle(com::OfficeHost host);

// The lines that tell an Office file's project, in the interface's language: its name, code
// page, protection and references, then one line per warning of code that hides. None for a
// VB project or a file without a VBA project.
std::vector<com::Text> ProjectFactLines(const CProject::OfficeFacts &facts);

// The same facts on one line, as the window shows them above the file list: the project's
// own facts, then how many warnings there are. Empty where ProjectFactLines has none.
com::Text ProjectFactsSummary(const CProject::OfficeFacts &facts);

} // namespace qm::client
