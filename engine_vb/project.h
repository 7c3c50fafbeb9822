#pragma once
// CVBProject: reads a .vbp or .mak project file and keeps one analyzer per
// module line, in a list per kind and in the list of all codes.

#include <memory>
#include <span>

#include "engine_common/cut_store.h"
#include "engine_common/project_lists.h"
#include "engine_vb/analyzers.h"
#include "platform/com/dispatch.h"
#include "platform/system/full_path.h"
#include "platform/system/native_path.h"

namespace qm::vb {

using com::Text;
using com::TextView;

class CVBProject final : public com::Dispatchable<CVBProject>, public engine::ProjectFile {
public:
    CVBProject() : ProjectFile(u"CVBPrj") {}
    static std::span<const com::Member<CVBProject>> Members();

    void AddForm(TextView fileName);
    void AddModule(TextView fileName);
    void AddClass(TextView fileName);
    void AddUserControl(TextView fileName);
    void AddPropertyPage(TextView fileName);
    void AddUserDocument(TextView fileName);
    void AddDesigner(TextView fileName);
    // Trims blanks and makes a full path against the current folder; the empty
    // text stays empty.
    Text strGetFullPathName(TextView fileName) const;

    void Analyze();

    com::Ref<CVBForm> Forms(const com::Variant &index);
    com::Ref<CVBModule> Modules(const com::Variant &index);
    com::Ref<CVBClass> Classes(const com::Variant &index);
    com::Ref<CVBUserControl> UserControls(const com::Variant &index);
    com::Ref<CVBPropertyPage> PropertyPages(const com::Variant &index);
    com::Ref<CVBUserDocument> UserDocuments(const com::Variant &index);
    com::Ref<CVBDesigner> Designers(const com::Variant &index);
    // No object for position 0 and for a slot whose add failed.
    com::Ref<engine::ModuleAnalyzer> Codes(const com::Variant &index);

    int32_t FormsCount() const noexcept { return forms_.Count(); }
    int32_t ModulesCount() const noexcept { return modules_.Count(); }
    int32_t ClassesCount() const noexcept { return classes_.Count(); }
    int32_t UserControlsCount() const noexcept { return userControls_.Count(); }
    int32_t PropertyPagesCount() const noexcept { return propertyPages_.Count(); }
    int32_t UserDocumentsCount() const noexcept { return userDocuments_.Count(); }
    int32_t DesignersCount() const noexcept { return designers_.Count(); }
    int32_t CodesCount() const noexcept { return codes_.Count(); }
    // "CodeTitles" by name, beside the type library's members: the FileTitle of every
    // code from position 1 on, in one array (empty for a slot without a code), for a
    // list of thousands of modules that would otherwise ask each one.
    com::Variant::Array CodeTitles() const;

    // Where the analyzers of this project keep their cuts: its own, or a group's,
    // set before the project is read. "HeldTextBound" by name, beside the type
    // library's members: the bound of what the cuts hold together, in bytes.
    void UseStore(std::shared_ptr<engine::CutStore> store) { store_ = std::move(store); }
    int32_t HeldTextBound() const noexcept;
    void SetHeldTextBound(int32_t bytes);

private:
    void ReadProject();
    Text FullPath(TextView fileName, sys::SeenFile *seen) const;
    template <class T> void Add(engine::SlotList<T> &list, TextView fileName);

    engine::SlotList<CVBForm> forms_;
    engine::SlotList<CVBModule> modules_;
    engine::SlotList<CVBClass> classes_;
    engine::SlotList<CVBUserControl> userControls_;
    engine::SlotList<CVBPropertyPage> propertyPages_;
    engine::SlotList<CVBUserDocument> userDocuments_;
    engine::SlotList<CVBDesigner> designers_;
    engine::SlotList<engine::ModuleAnalyzer> codes_;
    bool analysed_ = false;
    std::shared_ptr<engine::CutStore> store_ = std::make_shared<engine::CutStore>();
    sys::FullPaths *reading_ =
        nullptr; // the full paths of the project file's entries while it is read
};

} // namespace qm::vb
