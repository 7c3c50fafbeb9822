// The one entry of libZel_VB.so: only CVBProject and CVBGroup are creatable by clients.
#include "platform/com/server.h"
#include "engine_vb/group.h"
#include "engine_vb/project.h"
#include "platform/com/class_ids.h"
#include "platform/com/fold.h"

namespace {

qm::com::Ref<qm::com::Object> CreateVBObject(std::string_view clsid) {
    if (qm::com::EqualsNoCase(clsid, qm::com::clsid::kVBProject))
        return qm::com::MakeRef<qm::vb::CVBProject>();
    if (qm::com::EqualsNoCase(clsid, qm::com::clsid::kVBGroup))
        return qm::com::MakeRef<qm::vb::CVBGroup>();
    return {};
}

} // namespace

QM_COM_SERVER(CreateVBObject)
