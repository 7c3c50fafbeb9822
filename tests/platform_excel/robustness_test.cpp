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
#include "tests/00_support/xls_writer.h"
#include "tests/platform_excel/excel_test_util.h"

namespace qm::xls::test {
namespace {

bool IsPackageName(const std::filesystem::path &p) {
    for (const char *ending : {".xlsm", ".xlam", ".xltm", ".xlsb"})
        if (p.extension() == ending) return true;
    return false;
}

// The .xls files, or with `packages` the Office 2007+ packages, of the corpus
// and of the fuzz seeds.
std::vector<std::filesystem::path> Workbooks(bool packages = false) {
    std::vector<std::filesystem::path> files;
    const std::string corpus = CorpusFolder();
    const std::vector<std::string> folders =
        packages
            ? std::vector<std::string>{corpus.empty() ? "" : corpus + "/../xlsm",
                                       std::string(QM_SOURCE_DIR) + "/fuzz/package_read/corpus"}
            : std::vector<std::string>{corpus,
                                       std::string(QM_SOURCE_DIR) + "/fuzz/xls_read/corpus"};
    for (const std::string &folder : folders) {
        if (folder.empty() || !std::filesystem::is_directory(folder)) continue;
        for (const auto &e : std::filesystem::directory_iterator(folder))
            if (packages ? IsPackageName(e.path()) : e.path().extension() == ".xls")
                files.push_back(e.path());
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
        for (const ModuleSheet &m : book.otherComponents)
            if (!m.fault) CodeModuleLines(m);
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

std::string ReadAllBytes(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Packages the same way, with the changes also near the end, where a ZIP keeps
// its directory; and, for the writer's packages, the parts themselves damaged
// before they are zipped, so that the relationships and the compound file
// inside are what meets the damage.
TEST(ReaderRobustness, TruncatedAndChangedPackages) {
    const auto files = Workbooks(true);
    if (files.empty()) GTEST_SKIP() << "no packages to vary";
    std::mt19937 random(20261221);
    for (const auto &path : files) {
        SCOPED_TRACE(path.filename().string());
        const std::string original = ReadAllBytes(path);
        std::string what;
        const size_t n = original.size();
        for (size_t cut = 0; cut < n; cut += std::max<size_t>(1, n / 97))
            ASSERT_TRUE(ReadsOrRefuses(original.substr(0, cut), &what))
                << "cut at " << cut << ": " << what;
        for (size_t back = 1; back <= 64 && back <= n; ++back)
            ASSERT_TRUE(ReadsOrRefuses(original.substr(0, n - back), &what)) << what;
        for (int round = 0; round < 150; ++round) {
            std::string changed = original;
            const size_t span = std::min<size_t>(n, 4096);
            for (int k = 0; k < 1 + round % 4; ++k) {
                const size_t at = random() % span;
                changed[round % 2 ? n - 1 - at : random() % n] = static_cast<char>(random());
            }
            ASSERT_TRUE(ReadsOrRefuses(changed, &what)) << "round " << round << ": " << what;
        }
    }

    qm::test::Workbook wb;
    wb.codePage = 932;
    wb.modules = {qm::test::StandardModule(u"集計", u"Sub 合計()\r\nEnd Sub\r\n", 932),
                  qm::test::StandardModule(u"Util", u"Function F()\r\nEnd Function\r\n", 932)};
    wb.modules[1].kind = qm::test::ModuleKind::Class;
    const auto parts = qm::test::PackageParts(wb, qm::test::PackageKind::Xlsm);
    for (size_t p = 0; p < parts.size(); ++p) {
        SCOPED_TRACE(parts[p].name);
        std::string what;
        const size_t n = parts[p].bytes.size();
        for (size_t cut = 0; cut < n; cut += std::max<size_t>(1, n / 41)) {
            auto cutParts = parts;
            cutParts[p].bytes.resize(cut);
            ASSERT_TRUE(ReadsOrRefuses(qm::test::ZipParts(cutParts), &what)) << cut << ": " << what;
        }
        for (int round = 0; round < 60; ++round) {
            auto changed = parts;
            for (int k = 0; k < 1 + round % 3; ++k)
                changed[p].bytes[random() % n] = static_cast<char>(random());
            ASSERT_TRUE(ReadsOrRefuses(qm::test::ZipParts(changed), &what))
                << round << ": " << what;
        }
    }
}

} // namespace
} // namespace qm::xls::test
