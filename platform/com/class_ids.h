#pragma once
// Class ids shared by the component servers and their clients.

#include <cstdint>
#include <string_view>

namespace qm::com::clsid {

inline constexpr std::string_view kVBProject = "{5A454C01-5642-4F50-524A-000000000001}";
inline constexpr std::string_view kVBGroup = "{5A454C01-5642-4F50-524A-000000000002}";
inline constexpr std::string_view kExcelProject = "{5A454C02-4558-4345-4C50-000000000001}";
inline constexpr std::string_view kExcelApplication = "{00024500-0000-0000-C000-000000000046}";

inline constexpr std::string_view kExcelProgId = "Excel.Application";

inline constexpr std::string_view kVBServerFile = "libZel_VB.so";
inline constexpr std::string_view kExcelServerFile = "libZel_Excel.so";
inline constexpr std::string_view kExcelStandInFile = "libQmExcelApp.so";

} // namespace qm::com::clsid

namespace qm::com {

// Excel's plain-text file format for SaveAs (xlText), which the Excel engine asks of
// the automation server and the stand-in is the only one it writes.
inline constexpr int32_t kXlText = -4158;

} // namespace qm::com
