// The one entry of libZel_VB.so: only CVBProject is creatable by clients.
#include "platform/com/server.h"
#include "engine_vb/project.h"
#include "platform/com/class_ids.h"

namespace {

qm::com::Ref<qm::com::Object> CreateVBObject(std::string_view clsid) {
    if (qm::com::EqualsNoCase(clsid, qm::com::clsid::kVBProject))
        return qm::com::MakeRef<qm::vb::CVBProject>();
    return {};
}

} // namespace

QM_COM_SERVER(CreateVBObject)
