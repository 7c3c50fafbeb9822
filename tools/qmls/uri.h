#pragma once
// Document URIs: file URIs for the files on disk, and qmls: URIs for the modules
// of a workbook, which have no file of their own: "qmls://" + the workbook's path +
// "/" + the module's name and the ending its kind exports to, each part
// percent-encoded ("qmls:///home/u/Book.xlsm/Module1.bas").

#include <optional>
#include <string>
#include <string_view>

namespace qm::qmls {

inline constexpr std::string_view kModuleScheme = "qmls";

// Every byte but the unreserved ones and "/" as %XX.
std::string PercentEncode(std::string_view bytes, bool keepSlash = true);
// %XX as its byte; nothing for a broken escape.
std::optional<std::string> PercentDecode(std::string_view text);

std::string FileUri(std::string_view nativePath);
// The native path of a file URI (the host part empty or "localhost"); nothing else.
std::optional<std::string> PathOfFileUri(std::string_view uri);

struct ModuleUri {
    std::string workbook; // native path
    std::string module;   // UTF-8
};
std::string WorkbookModuleUri(std::string_view workbook, std::string_view moduleUtf8,
                              std::string_view ending);
std::optional<ModuleUri> ParseModuleUri(std::string_view uri);

} // namespace qm::qmls
