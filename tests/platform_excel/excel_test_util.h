#pragma once
// Helpers of the stand-in's tests: a scratch folder and by-name calls on
// "Excel.Application" as the engine makes them.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/class_ids.h"
#include "platform/com/client.h"
#include "platform/com/error.h"
#include "platform/com/registry.h"
#include "platform/com/variant.h"
#include "platform/system/file_read.h"
#include "tests/00_support/temp_folder.h"

namespace qm::xls::test {

using qm::test::TempFolder;

inline com::Ref<com::Object> NewExcel() {
    return com::CreateObject(com::clsid::kExcelProgId);
}

// Workbooks.Open FileName:=path, then the ActiveWorkbook, as the engine does.
inline com::Ref<com::Object> OpenWorkbook(const com::Ref<com::Object> &app,
                                          const std::string &path) {
    com::Args args;
    args.Add("FileName", com::Variant(com::FromUtf8(path)));
    com::Call(com::Get(app, "Workbooks").ToObject(), "Open", args);
    return com::Get(app, "ActiveWorkbook").ToObject();
}

inline std::vector<com::Ref<com::Object>> ModulesOf(const com::Ref<com::Object> &book) {
    std::vector<com::Ref<com::Object>> out;
    for (const com::Variant &v : com::Enumerate(com::Get(book, "Modules").ToObject()))
        out.push_back(v.ToObject());
    return out;
}

inline std::vector<std::string> NamesOf(const std::vector<com::Ref<com::Object>> &modules) {
    std::vector<std::string> names;
    for (const auto &m : modules)
        names.push_back(com::ToUtf8(com::Get(m, "Name").text()));
    return names;
}

// SaveAs FileName:=path, fileformat:=format.
inline void SaveAs(const com::Ref<com::Object> &module, const std::string &path,
                   int32_t format = -4158) {
    com::Args args;
    args.Add("FileName", com::Variant(com::FromUtf8(path)));
    args.Add("fileformat", com::Variant(format));
    com::Call(module, "SaveAs", args);
}

inline std::string ReadBytes(const std::string &path) {
    return sys::ReadFileBytes(com::FromUtf8(path));
}

// The corpus of real workbooks, or empty when the shared folder is absent.
inline std::string CorpusFolder() {
    const std::string folder = std::string(QM_SHARED_DIR) + "/corpus/xls";
    return std::filesystem::is_directory(folder) ? folder : std::string();
}

} // namespace qm::xls::test
