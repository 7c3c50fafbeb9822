// The engine's side of bench_engine_excel, a process of its own that loads no more than a
// client of the engine does: one full read of FILE through the engine copy in BASE (its work
// folder is BASE/tmp) with every component listed, every module analysed and every record's
// Name and ProcText read, all by name through the component layer. It prints the modules,
// records and characters it read.
//
//   bench_engine_excel_read BASE FILE
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/com/class_ids.h"
#include "platform/com/client.h"
#include "platform/com/registry.h"
#include "platform/system/native_path.h"

int main(int argc, char **argv) {
    namespace com = qm::com;
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s BASE FILE\n", argv[0]);
        return 2;
    }
    com::RegisterClass({std::string(com::clsid::kExcelProject), "Zel_Excel.CExcelProject",
                        (std::filesystem::path(argv[1]) / com::clsid::kExcelServerFile).string()});
    long modules = 0, records = 0, chars = 0;
    try {
        com::Ref<com::Object> p = com::CreateObject(com::clsid::kExcelProject);
        com::Let(p, "FileName", com::Variant(qm::sys::FromNativePath(argv[2])));
        com::Let(p, "AllComponents", com::Variant(true));
        com::Call(p, "Analyze");
        const int32_t codes = com::Get(p, "CodesCount").ToLong();
        for (int32_t i = 1; i <= codes; ++i) {
            com::Ref<com::Object> m = com::Get(p, "Codes", {com::Variant(i)}).ToObject();
            com::Call(m, "Analyze");
            const int32_t n = com::Call(m, "ProceduresCount").ToLong();
            for (int32_t k = 1; k <= n; ++k) {
                com::Ref<com::Object> r = com::Call(m, "Procedures", {com::Variant(k)}).ToObject();
                chars += static_cast<long>(com::Get(r, "Name").text().size() +
                                           com::Get(r, "ProcText").text().size());
                ++records;
            }
            ++modules;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("%ld %ld %ld\n", modules, records, chars);
    return 0;
}
