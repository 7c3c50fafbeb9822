// Writes the seed corpus of the package-reading fuzz target: small packages of
// every kind the reader opens, each showing one shape it must handle.
//   make_package_seeds fuzz/package_read/corpus
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/00_support/xls_writer.h"

using namespace qm;
using namespace qm::test;

namespace {

// Returns pairs of file name and whole file contents, in the order they are written out. The last
// entry is no package: it passes its length, 15 characters of source part, 1 NUL and 24 of target,
// 40 in all, because a string made from the bare literal would end at the NUL.
std::vector<std::pair<std::string, std::string>> Seeds() {
    std::vector<std::pair<std::string, std::string>> out;

    Workbook every;
    // The workbook and each of its four modules are given the same page, 932, since the module
    // names and code hold Japanese text.
    every.codePage = 932;
    every.modules = {
        Component(u"ThisWorkbook", ModuleKind::Document,
                  u"Private Sub Workbook_Open()\r\nEnd Sub\r\n", 932),
        StandardModule(u"集計", u"Sub 合計()\r\n    ' 合計を出す\r\nEnd Sub\r\n", 932),
        Component(u"顧客", ModuleKind::Class,
                  u"Public Property Get 名前() As String\r\nAttribute 名前.VB_UserMemId = 0\r\n"
                  u"End Property\r\n",
                  932),
        Component(u"入力画面", ModuleKind::Form, u"Private Sub UserForm_Click()\r\nEnd Sub\r\n",
                  932),
    };
    out.emplace_back("every-kind.xlsm", BuildPackage(every, PackageKind::Xlsm));

    Workbook two;
    two.modules = {StandardModule(u"Module1", u"Sub Main()\r\n    Twice 2\r\nEnd Sub\r\n"),
                   StandardModule(u"Module2", u"Function Twice(x)\r\n    Twice = x * 2\r\n"
                                              u"End Function\r\n")};
    // One workbook goes into every kind from here on, so these seeds differ in their packaging and
    // not in their code.
    out.emplace_back("two-modules.xlam", BuildPackage(two, PackageKind::Xlam));
    out.emplace_back("two-modules.xltm", BuildPackage(two, PackageKind::Xltm));
    out.emplace_back("two-modules.xlsb", BuildPackage(two, PackageKind::Xlsb));
    // The other hosts' main documents name the project part each in their own way.
    out.emplace_back("two-modules.docm", BuildPackage(two, PackageKind::Docm));
    out.emplace_back("two-modules.pptm", BuildPackage(two, PackageKind::Pptm));
    out.emplace_back("two-modules.vsdm", BuildPackage(two, PackageKind::Vsdm));

    Workbook none;
    none.vba = false;
    out.emplace_back("no-vba.xlsm", BuildPackage(none, PackageKind::Xlsm));

    // The VBA part elsewhere, reached through "..", its name in another case.
    std::vector<PackagePart> moved = PackageParts(two, PackageKind::Xlsm);
    // The relationship's target is relative to the folder xl, so "../Macros/code.bin" leads to
    // "Macros/code.bin", while the part is stored as "macros/Code.BIN": only a comparison that
    // ignores case finds it. Zipping comes after both edits.
    for (PackagePart &p : moved) {
        if (p.name == "xl/vbaProject.bin") p.name = "macros/Code.BIN";
        if (p.name == "xl/_rels/workbook.xml.rels") {
            const std::string from = "Target=\"vbaProject.bin\"";
            // If the writer ever spells this target differently, find gives npos and replace
            // throws std::out_of_range, so the program ends with an error instead of writing an
            // unmoved seed.
            p.bytes.replace(p.bytes.find(from), from.size(), "Target=\"../Macros/code.bin\"");
        }
    }
    out.emplace_back("moved-vba-part.xlsm", ZipParts(moved));

    // Relationships the streaming read stops in: more elements than it takes, and a part
    // larger than it reads; and one relationship whose target is outside the package.
    auto withRels = [&](const char *part, std::function<void(std::vector<PackagePart> &)> edit) {
        // Each call edits its own fresh list of parts. The edit runs while the loop below walks
        // that list, so it may change a part's bytes but must not add or remove parts.
        std::vector<PackagePart> parts = PackageParts(two, PackageKind::Xlsm);
        for (PackagePart &p : parts)
            if (p.name == part) edit(parts);
        return ZipParts(parts);
    };
    const std::string head =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    auto elements = [head](size_t count) {
        // The returned function runs after this call has ended, so it holds head and count by
        // value.
        return [head, count](std::vector<PackagePart> &parts) {
            for (PackagePart &p : parts) {
                if (p.name != "_rels/.rels") continue;
                p.bytes = head;
                for (size_t i = 0; i < count; ++i)
                    p.bytes += "<R/>";
                p.bytes += "</Relationships>";
            }
        };
    };
    out.emplace_back("many-relationships.xlsm", withRels("_rels/.rels", elements(10001)));
    // 1100000 elements of 4 bytes make 4400000 bytes, a little over 4 MiB; the 10001 above make
    // only about 40 KB, so that seed is over in count and not in size.
    out.emplace_back("large-relationships.xlsm", withRels("_rels/.rels", elements(1100000)));
    out.emplace_back(
        "external-vba-part.xlsm",
        withRels("xl/_rels/workbook.xml.rels", [head](std::vector<PackagePart> &parts) {
            // This replaces the workbook's whole relationship list, leaving the external one alone
            // in it.
            for (PackagePart &p : parts)
                if (p.name == "xl/_rels/workbook.xml.rels")
                    p.bytes = head + "<Relationship Id=\"r\" Type=\"http://"
                                     "schemas.microsoft.com/office/2006/relationships/"
                                     "vbaProject\" Target=\"vbaProject.bin\" "
                                     "TargetMode=\"External\"/></Relationships>";
        }));

    // Targets for the resolver alone: source part, NUL, target.
    out.emplace_back("resolve-dots", std::string("xl/workbook.xml\0../a/./b/../%2e%2E/c.bin", 40));
    return out;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    try {
        // All seeds are built before the first is written, so a failure in building leaves no
        // files behind; a failure in writing can leave the earlier ones.
        for (const auto &[name, bytes] : Seeds())
            WriteBytes(std::string(argv[1]) + "/" + name, bytes);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
