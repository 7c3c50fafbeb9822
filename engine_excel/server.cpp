// The component server entry of libZel_Excel.so: only CExcelProject is creatable.
#include "platform/com/server.h"
#include "engine_excel/excel_project.h"
#include "platform/com/class_ids.h"
#include "platform/com/fold.h"
#include "platform/com/text.h"

namespace {

qm::com::Ref<qm::com::Object> CreateExcelClass(std::string_view clsid) {
    if (qm::com::EqualsNoCase(clsid, qm::com::clsid::kExcelProject))
        return qm::com::MakeRef<qm::excel::CExcelProject>();
    return {};
}

} // namespace

QM_COM_SERVER(CreateExcelClass)
