#pragma once
// CVBGroup: reads a project group (.vbg) and keeps one CVBProject per member,
// in the group's line order. Each member is read as if opened alone; a member
// that fails keeps its error and the others are read.

#include <optional>
#include <span>
#include <vector>

#include "engine_common/project_lists.h"
#include "engine_vb/project.h"
#include "platform/com/dispatch.h"
#include "platform/com/error.h"

namespace qm::vb {

class CVBGroup final : public com::Dispatchable<CVBGroup>, public engine::ProjectFile {
public:
    CVBGroup() : ProjectFile(u"CVBGrp") {}
    static std::span<const com::Member<CVBGroup>> Members();

    // The missing-file error for the group file itself; 321 when it is no group.
    void Analyze();

    int32_t ProjectsCount() const noexcept { return static_cast<int32_t>(members_.size()); }
    // Positions 1..n (else 9).
    com::Ref<CVBProject> Projects(int32_t position) const;
    // The error that stopped the member's read, if any.
    const std::optional<com::Error> &ProjectError(int32_t position) const;

    // The codes of every member, one list: position 1..CodesCount.
    int32_t CodesCount() const noexcept { return static_cast<int32_t>(codes_.size()); }
    com::Ref<engine::ModuleAnalyzer> Codes(int32_t position) const;
    // The member (1-based) that code `position` belongs to.
    int32_t CodeProject(int32_t position) const;

private:
    struct Member {
        com::Ref<CVBProject> project;
        std::optional<com::Error> error;
    };
    struct CodeRef {
        int32_t project, code;
    };
    void ReadGroup();
    const Member &At(int32_t position, const char *routine) const;
    const CodeRef &CodeAt(int32_t position, const char *routine) const;

    std::vector<Member> members_;
    std::vector<CodeRef> codes_;
    // One store for every member: a module that several members name is held once,
    // and the bound is the group's.
    std::shared_ptr<engine::CutStore> store_ = std::make_shared<engine::CutStore>();
    bool analysed_ = false;
};

} // namespace qm::vb
