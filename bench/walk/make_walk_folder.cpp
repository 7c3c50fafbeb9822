// Writes the folder that bench/diff_and_walk walks: `count` files, half workbooks
// (.xls and .xlsm in turn, three standard modules and a class each) and half VB
// projects (three module files each), in subfolders of 100; with `bigLines`, one
// workbook more whose module has that many lines (the largest file of the walk).
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/00_support/xls_writer.h"

namespace {

namespace fs = std::filesystem;

// Gives 3 + procs * (linesEach + 4) lines: 8 procedures of 12 statements make 131. `file` shifts
// the multipliers (0 to 11 in file 0, 1 to 12 in file 1), so neighbouring files differ in code,
// while modules of one file differ only in their comments.
std::u16string Module(int file, int module, int procs, int linesEach) {
    std::string s = "Option Explicit\r\nPrivate mlngCount As Long\r\n\r\n";
    for (int p = 0; p < procs; ++p) {
        s += "' Procedure " + std::to_string(p) + " of module " + std::to_string(module) + "\r\n";
        s += "Public Sub Proc" + std::to_string(p) + "(ByVal lngValue As Long)\r\n";
        for (int l = 0; l < linesEach; ++l)
            s += "    mlngCount = mlngCount + lngValue * " + std::to_string(file + l) + "\r\n";
        s += "End Sub\r\n\r\n";
    }
    return qm::com::FromUtf8(s);
}

// The arguments size the three standard modules; the class stays at two procedures of five
// statements, 21 lines, whatever is asked.
qm::test::Workbook Book(int file, int procs, int linesEach) {
    qm::test::Workbook wb;
    for (int m = 0; m < 3; ++m)
        wb.modules.push_back(
            qm::test::StandardModule(u"Module" + qm::com::FromUtf8(std::to_string(m + 1)),
                                     Module(file, m, procs, linesEach)));
    wb.modules.push_back(
        qm::test::Component(u"CItem", qm::test::ModuleKind::Class, Module(file, 9, 2, 5)));
    return wb;
}

// Binary mode leaves the CR LF pairs as they are. The folder must exist already.
void Write(const fs::path &p, const std::string &bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make_walk_folder FOLDER N [BIG_LINES]\n");
        return 2;
    }
    const fs::path root = argv[1];
    const int count = std::atoi(argv[2]);
    const int bigLines = argc > 3 ? std::atoi(argv[3]) : 0;
    // The index alone decides path and format: f0 is an .xls, f2 an .xlsm, f1 and f3 are projects,
    // and f100 is the first in part1.
    for (int i = 0; i < count; ++i) {
        const fs::path folder = root / ("part" + std::to_string(i / 100));
        fs::create_directories(folder);
        const std::string stem = "f" + std::to_string(i);
        if (i % 2 == 0) {
            const qm::test::Workbook wb = Book(i, 8, 12);
            if (i % 4 == 0)
                qm::test::WriteXls((folder / (stem + ".xls")).string(), wb);
            else
                qm::test::WriteBytes((folder / (stem + ".xlsm")).string(),
                                     qm::test::BuildPackage(wb, qm::test::PackageKind::Xlsm));
            continue;
        }
        // Each project needs a folder of its own, because the module files have the same names,
        // mod0.bas to mod2.bas, in every one.
        const fs::path project = folder / stem;
        fs::create_directories(project);
        std::string vbp = "Type=Exe\r\n";
        for (int m = 0; m < 3; ++m) {
            const std::string name = "mod" + std::to_string(m);
            vbp += "Module=" + name + "; " + name + ".bas\r\n";
            Write(project / (name + ".bas"), "Attribute VB_Name = \"" + name + "\"\r\n" +
                                                 qm::com::ToUtf8(Module(i, m, 8, 12)));
        }
        Write(project / (stem + ".vbp"), vbp);
    }
    // Each procedure takes 52 lines, 48 statements and four around them. So 1,000,000 gives 20,000
    // procedures and 1,040,003 lines in each of the three standard modules; below 50 the modules
    // hold declarations only.
    if (bigLines > 0) {
        fs::create_directories(root / "big");
        qm::test::WriteXls((root / "big" / "big.xls").string(), Book(0, bigLines / 50, 48));
    }
    return 0;
}
