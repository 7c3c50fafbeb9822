// Every workbook we have, cut short at many points and with bytes changed:
// the reader answers a workbook or a ReadError, never anything else. Run it in
// the sanitizer build to catch what does not throw.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "platform/excel/module_text.h"
#include "platform/excel/read_error.h"
#include "platform/excel/workbook.h"
#include "tests/platform_excel/excel_test_util.h"

namespace qm::xls::test {
namespace {

std::vector<std::filesystem::path> Workbooks() {
    std::vector<std::filesystem::path> files;
    for (const std::string &folder :
         {CorpusFolder(), std::string(QM_SOURCE_DIR) + "/fuzz/xls_read/corpus"}) {
        if (folder.empty() || !std::filesystem::is_directory(folder)) continue;
        for (const auto &e : std::filesystem::directory_iterator(folder))
            if (e.path().extension() == ".xls") files.push_back(e.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Reads and renders every module; answers false when something other than a
// ReadError escaped.
bool ReadsOrRefuses(const std::string &bytes, std::string *what) {
    try {
        const Workbook book = ReadWorkbook(bytes);
        for (const ModuleSheet &m : book.modules)
            SaveAsTextBytes(m);
        return true;
    } catch (const ReadError &) {
        return true;
    } catch (const std::exception &e) {
        *what = e.what();
        return false;
    }
}

TEST(ReaderRobustness, TruncatedAndChangedWorkbooks) {
    const auto files = Workbooks();
    if (files.empty()) GTEST_SKIP() << "no workbooks to vary";
    std::mt19937 random(20261220);
    for (const auto &path : files) {
        SCOPED_TRACE(path.filename().string());
        std::ifstream in(path, std::ios::binary);
        const std::string original((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
        std::string what;

        // Cut from the tail at evenly spread points, and one byte at a time near the end.
        const size_t n = original.size();
        for (size_t cut = 0; cut < n; cut += std::max<size_t>(1, n / 97))
            ASSERT_TRUE(ReadsOrRefuses(original.substr(0, cut), &what))
                << "cut at " << cut << ": " << what;
        for (size_t back = 1; back <= 16 && back <= n; ++back)
            ASSERT_TRUE(ReadsOrRefuses(original.substr(0, n - back), &what)) << what;

        // Bytes changed: anywhere, and within the header and first sectors where
        // the directory and the small streams usually sit.
        const int rounds = n > 200000 ? 60 : 200;
        for (int round = 0; round < rounds; ++round) {
            std::string changed = original;
            const size_t span = (round % 2) ? n : std::min<size_t>(n, 8192);
            for (int k = 0; k < 1 + round % 4; ++k)
                changed[random() % span] = static_cast<char>(random());
            ASSERT_TRUE(ReadsOrRefuses(changed, &what)) << "round " << round << ": " << what;
        }
    }
}

} // namespace
} // namespace qm::xls::test
