#pragma once
// Every project and workbook of a folder (and its folders) as one set, offered by
// name as a project group is: its codes one after another, each member a CProject
// read in its own folder, a member that cannot be read kept with its error. The
// window's lists, the project search, go to procedure and the export then work
// across all of them as they do across a group.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "client/project.h"
#include "platform/com/dispatch.h"
#include "platform/com/error.h"
#include "platform/com/text.h"

namespace qm::client {

class CProjectSet : public com::Dispatchable<CProjectSet> {
public:
    CProjectSet(int32_t runMode) : runMode_(runMode) {}

    static std::span<const com::Member<CProjectSet>> Members();

    // FileName is the folder. Analyze finds and reads the members once.
    void Analyze();
    const com::Text &FileName() const { return folder_; }
    void SetFileName(com::TextView folder);
    void SetAllComponents(bool value) { allComponents_ = value; }

    int32_t CodesCount() const;
    com::Ref<com::Object> Codes(int32_t position) const;
    int32_t CodeProject(int32_t position) const;
    int32_t ProjectsCount() const { return static_cast<int32_t>(members_.size()); }
    com::Ref<com::Object> Projects(int32_t position) const;
    const std::optional<com::Error> &ProjectError(int32_t position) const;

private:
    struct Member {
        com::Ref<CProject> project;
        int32_t firstCode = 1; // the set's position of its first code
        int32_t codes = 0;
        std::optional<com::Error> error;
    };
    const Member &At(int32_t position) const;

    int32_t runMode_;
    com::Text folder_;
    bool allComponents_ = false;
    bool analysed_ = false;
    std::vector<Member> members_;
};

} // namespace qm::client
