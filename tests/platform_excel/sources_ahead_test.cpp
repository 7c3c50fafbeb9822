// The modules' sources decompressed ahead on several threads give the workbook that
// reading each module in turn gives: the same sources, faults, warnings and refusals,
// over workbooks of many modules (damaged ones among them, some past the bound of all
// sources together, cut short and with bytes changed) and every workbook we have.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/excel/read_error.h"
#include "platform/excel/workbook.h"
#include "tests/00_support/xls_writer.h"
#include "tests/platform_excel/excel_test_util.h"

namespace qm::xls::test {
namespace {

using qm::test::BuildXls;
using qm::test::StandardModule;
using qm::test::VbaModule;

std::string FaultText(const com::Fault &f) {
    return com::ToUtf8(com::FaultText(f, com::FaultLanguage::English));
}

// All that ReadWorkbook answers, as one text.
std::string Reading(const std::string &bytes) {
    std::string out;
    try {
        const Workbook book = ReadWorkbook(bytes);
        for (const auto *list : {&book.modules, &book.otherComponents})
            for (const ModuleSheet &m : *list)
                out += com::ToUtf8(m.name) + "|" + std::to_string(static_cast<int>(m.kind)) + "|" +
                       std::to_string(m.order) + "|" + (m.fault ? FaultText(*m.fault) : "") + "|" +
                       m.source + "\n";
        for (const com::Fault &w : book.warnings)
            out += "warning " + FaultText(w) + "\n";
    } catch (const ReadError &e) {
        out =
            "refused " + std::to_string(static_cast<int>(e.fault())) + " " + FaultText(e.detail());
    }
    return out;
}

void ExpectSameAhead(const std::string &bytes,
                     std::initializer_list<size_t> aheads = {8, 13, 256}) {
    SetModulesAhead(0);
    const std::string inTurn = Reading(bytes);
    for (size_t ahead : aheads) {
        SetModulesAhead(ahead);
        EXPECT_EQ(Reading(bytes), inTurn) << "ahead " << ahead;
    }
    SetModulesAhead(256);
}

std::string Code(int i, int lines) {
    std::string s = "Attribute VB_Name = \"M" + std::to_string(i) + "\"\r\n";
    for (int k = 0; k < lines; ++k)
        s += "' line " + std::to_string(k) + " of module " + std::to_string(i) + "\r\n";
    return s;
}

qm::test::Workbook ManyModules() {
    qm::test::Workbook wb;
    for (int i = 0; i < 40; ++i) {
        VbaModule m = StandardModule(u"M" + com::FromUtf8(std::to_string(i)), u"");
        m.code = Code(i, 20 + 37 * (i % 7));
        if (i == 5) m.rawStream = "";      // a zero-length stream
        if (i == 11) m.rawStream = "\x01"; // not a container
        if (i == 17) {                     // the source would start past the stream's end
            m.rawStream = "\x01";
            m.cache = std::string(10, 'c');
        }
        wb.modules.push_back(std::move(m));
    }
    return wb;
}

TEST(SourcesAhead, SameAsEachModuleInTurn) {
    const std::string good = BuildXls(ManyModules());
    ExpectSameAhead(good);
    for (size_t cut = 0; cut < good.size(); cut += 3079)
        ExpectSameAhead(good.substr(0, cut));
    for (size_t at = 0; at < good.size(); at += 421) {
        std::string changed = good;
        changed[at] = static_cast<char>(changed[at] ^ 0x5A);
        ExpectSameAhead(changed);
    }
}

// Modules that name one stream decompress to more than the bound of all sources:
// refused as when each is read in turn, whether the run ahead takes the first of
// them or none.
TEST(SourcesAhead, PastTheBoundOfAllSources) {
    for (const size_t each : {size_t{29} << 20, size_t{6} << 20}) {
        SCOPED_TRACE(each);
        qm::test::Workbook wb;
        for (int i = 0; i < 9; ++i)
            wb.modules.push_back(StandardModule(u"B" + com::FromUtf8(std::to_string(i)), u""));
        wb.modules[0].code = "' " + std::string(each, 'x');
        for (VbaModule &m : wb.modules)
            m.streamName = u"B0";
        ExpectSameAhead(BuildXls(wb), {256});
    }
}

TEST(SourcesAhead, EveryWorkbookWeHave) {
    std::vector<std::filesystem::path> files;
    for (const std::string &folder :
         {CorpusFolder(), std::string(QM_SOURCE_DIR) + "/fuzz/xls_read/corpus"}) {
        if (folder.empty() || !std::filesystem::is_directory(folder)) continue;
        for (const auto &e : std::filesystem::directory_iterator(folder))
            files.push_back(e.path());
    }
    if (files.empty()) GTEST_SKIP() << "no workbooks";
    for (const auto &file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        ExpectSameAhead(std::string(std::istreambuf_iterator<char>(in), {}));
    }
}

} // namespace
} // namespace qm::xls::test
