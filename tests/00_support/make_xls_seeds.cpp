// Writes the seed corpus of the workbook-reading fuzz target: a handful of
// small workbooks, each showing one shape of file the reader must handle.
//   make_xls_seeds fuzz/xls_read/corpus
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/codepage.h"
#include "tests/00_support/xls_writer.h"

using namespace qm;
using namespace qm::test;

namespace {

std::vector<std::pair<std::string, Workbook>> Seeds() {
    std::vector<std::pair<std::string, Workbook>> out;

    // Also the base of the two encrypted workbooks below, which copy it; a change here changes
    // three seed files.
    Workbook two;
    two.modules.push_back(StandardModule(u"Module1", u"Sub Main()\r\n    Twice 2\r\nEnd Sub\r\n"));
    // The Attribute line stands inside the function body, so the reader meets one that is not at
    // the top of a module.
    two.modules.push_back(StandardModule(
        u"Module2", u"Function Twice(x)\r\nAttribute Twice.VB_Description = \"d\"\r\n"
                    u"    Twice = x * 2\r\nEnd Function\r\n"));
    out.emplace_back("biff8-two-modules.xls", two);

    Workbook kinds;
    VbaModule doc;
    doc.name = u"ThisWorkbook";
    doc.kind = ModuleKind::Document;
    doc.code = "Attribute VB_Name = \"ThisWorkbook\"\r\nAttribute VB_Base = "
               "\"0{00020819-0000-0000-C000-000000000046}\"\r\n";
    VbaModule cls = StandardModule(u"Class1", u"Public Value As Long\r\n");
    cls.kind = ModuleKind::Class;
    kinds.modules = {doc, StandardModule(u"Util", u"' util\r\nSub A()\r\nEnd Sub\r\n"), cls};
    kinds.modules[1].cache = std::string(24, '\x7f'); // a p-code cache before the source
    out.emplace_back("biff8-kinds-cache.xls", kinds);

    Workbook jp;
    // The same code page is passed to StandardModule for each module below; the two must be
    // changed together, or the modules and the workbook disagree.
    jp.codePage = 932;
    jp.sheets = {{u"売上"}, {u"Sheet2", SheetType::Worksheet, SheetState::Hidden}};
    jp.protectStructure = true;
    jp.modules.push_back(
        StandardModule(u"集計", u"Sub 合計()\r\n    ' 合計を出す\r\nEnd Sub\r\n", 932));
    jp.modules.push_back(StandardModule(u"Module1", u"Sub B()\r\nEnd Sub\r\n", 932));
    out.emplace_back("biff8-cp932-protected.xls", jp);

    Workbook raw;
    // One whole raw chunk: 4096 bytes of source with its 27-byte Attribute
    // line, so no padding follows it.
    const std::u16string tail = u"\r\nEnd Sub\r\n";
    std::u16string big = u"Sub Count()\r\n";
    while (big.size() < 4096)
        big += u"    x = x + 1\r\n";
    big.resize(4096 - 27 - tail.size(), u' ');
    big += tail;
    raw.modules.push_back(StandardModule(u"Big", big));
    raw.chunks = ChunkMode::Raw;
    out.emplace_back("biff8-raw-chunks.xls", raw);

    // Differs from the next workbook in its password and in the window protection, so a reader
    // meets both a password it can try by itself and one it has to be given.
    Workbook enc = two;
    enc.protectWindows = true;
    enc.rc4Password = u"VelvetSweatshop";
    out.emplace_back("biff8-rc4-default-password.xls", enc);

    Workbook other = two;
    other.rc4Password = u"secret";
    out.emplace_back("biff8-rc4-user-password.xls", other);

    // Here the modules appear as sheets of type Module, one for each visibility state, and the
    // modules list stays empty.
    Workbook b5;
    b5.biff = Biff::Biff5;
    b5.protectStructure = true;
    b5.sheets = {{u"Sheet1"},
                 {u"Module1", SheetType::Module},
                 {u"Hidden", SheetType::Module, SheetState::Hidden},
                 {u"Secret", SheetType::Module, SheetState::VeryHidden}};
    out.emplace_back("biff5-module-sheets.xls", b5);

    Workbook none;
    none.vba = false;
    out.emplace_back("biff8-no-vba.xls", none);
    return out;
}

} // namespace

int main(int argc, char **argv) {
    // A wrong call ends with 2 and a failed write with 1, so a build script can tell them apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    try {
        // The first failure ends the run; files written before it stay in the folder.
        for (auto &[name, wb] : Seeds())
            WriteXls(std::string(argv[1]) + "/" + name, wb);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
