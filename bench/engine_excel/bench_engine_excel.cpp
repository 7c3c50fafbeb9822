// Times the Excel engine against gsf-vba-dump (libgsf-bin) on the same files, both as whole
// processes run in turn (engine, gsf, engine, gsf ...), and prints the median of each and
// their ratio (target <= 1.0 wherever gsf-vba-dump reads the file). The engine's side is
// bench_engine_excel_read (engine_read.cpp): CExcelProject's Analyze (the read through the
// stand-in) plus every module's Analyze and the Name and ProcText of every record, all by name
// through the component layer, with every component listed (gsf-vba-dump prints them all).
//
// The files: workbooks of 300 and of 3 x 100 generated modules of 500 lines, the same 100
// modules in every other kind the engine reads (a Word 97-2003 document, a PowerPoint
// 97-2003 deck with its project zlib-compressed, .docm, .pptm and .vsdm packages, a bare
// vbaProject.bin), and the corpus's large-userforms.xls and Office files where present.
//
//   bench_engine_excel [pairs=11]       the table (at least 10 pairs)
//   bench_engine_excel --write FOLDER   writes the generated files only (for bench/compare)
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/class_ids.h"
#include "platform/com/error.h"
#include "platform/com/registry.h"
#include "tests/00_support/xls_writer.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;
using namespace qm;
using Clock = std::chrono::steady_clock;

struct Totals {
    long modules = 0, records = 0, chars = 0;
};

std::string ReadAll(const fs::path &p) {
    std::string bytes;
    if (FILE *f = std::fopen(p.c_str(), "rb")) {
        char buf[65536];
        for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            bytes.append(buf, n);
        std::fclose(f);
    }
    return bytes;
}

// What bench_engine_excel_read printed: its modules, records and characters.
Totals ReadTotals(const fs::path &out) {
    Totals t;
    if (std::sscanf(ReadAll(out).c_str(), "%ld %ld %ld", &t.modules, &t.records, &t.chars) != 3)
        t.modules = -1;
    return t;
}

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// Runs argv with its standard output into `out` (a file: the engine writes its exports too)
// and its errors into nothing; the seconds it took, or a negative number when it could not
// be run or failed.
double RunTimed(std::vector<std::string> argv, const fs::path &out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> args;
    for (std::string &a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    const Clock::time_point t0 = Clock::now();
    pid_t pid;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    const double s = Seconds(t0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? s : -1;
}

std::string GeneratedModule(int index) {
    std::string s = "Option Explicit\r\n' Module " + std::to_string(index) + "\r\n";
    s += "Private total" + std::to_string(index) + " As Double\r\n\r\n";
    int line = 4;
    for (int proc = 0; line < 500; ++proc) {
        const std::string name = "Step" + std::to_string(index) + "_" + std::to_string(proc);
        s += "' " + name + " adds the values of its row\r\n";
        s += (proc % 2 ? "Private Function " : "Public Sub ") + name + "(ByVal row As Long)\r\n";
        line += 2;
        for (int k = 0; k < 15 && line < 497; ++k, ++line)
            s += "    total" + std::to_string(index) + " = total" + std::to_string(index) +
                 " + Cells(row, " + std::to_string(k + 1) + ").Value * " +
                 std::to_string(proc + k) + "\r\n";
        s += proc % 2 ? "End Function\r\n\r\n" : "End Sub\r\n\r\n";
        line += 2;
    }
    return s;
}

test::Workbook Generated(int first, int count) {
    test::Workbook wb;
    for (int i = first; i < first + count; ++i) {
        test::VbaModule m;
        m.name = u"Mod" + com::FromUtf8(std::to_string(i));
        m.code = "Attribute VB_Name = \"Mod" + std::to_string(i) + "\"\r\n" + GeneratedModule(i);
        wb.modules.push_back(std::move(m));
    }
    return wb;
}

struct Bench {
    std::string label;
    std::vector<fs::path> files; // read one after the other: one run
    const char *note = "";
};

// The generated files in `folder`. gsf-vba-dump reads no module of a project whose
// compressed dir stream is longer than about 4 KB, as the 300-module one is: the same
// modules in three workbooks of 100 are a comparison in which it does its work, and the
// other kinds hold one such hundred.
std::vector<Bench> WriteGenerated(const fs::path &folder) {
    std::vector<Bench> out;
    const fs::path all = folder / "generated-300x500.xls";
    test::WriteXls(all.string(), Generated(1, 300));
    out.push_back({"generated 300 x 500", {all}, "gsf-vba-dump reads none of its modules"});
    Bench parts{"same, 3 x 100 modules", {}};
    for (int part = 0; part < 3; ++part) {
        parts.files.push_back(folder / ("generated-part" + std::to_string(part + 1) + ".xls"));
        test::WriteXls(parts.files.back().string(), Generated(1 + 100 * part, 100));
    }
    out.push_back(parts);
    const test::Workbook hundred = Generated(1, 100);
    const struct {
        const char *label, *name;
        std::string bytes;
        const char *note;
    } kinds[] = {
        {"made .doc, 100 x 500", "made.doc", test::BuildWordDocument(hundred), ""},
        {"made .ppt (zlib), 100 x 500", "made.ppt",
         test::BuildPowerPoint(hundred, test::PptVba::Compressed),
         "gsf-vba-dump does not read a .ppt's project"},
        {"made .docm, 100 x 500", "made.docm", test::BuildPackage(hundred, test::PackageKind::Docm),
         ""},
        {"made .pptm, 100 x 500", "made.pptm", test::BuildPackage(hundred, test::PackageKind::Pptm),
         ""},
        {"made .vsdm, 100 x 500", "made.vsdm", test::BuildPackage(hundred, test::PackageKind::Vsdm),
         "gsf-vba-dump does not find a Visio package's project"},
        {"made vbaProject.bin, 100 x 500", "vbaProject.bin", test::BuildVbaProjectPart(hundred),
         ""},
    };
    for (const auto &k : kinds) {
        const fs::path path = folder / k.name;
        test::WriteBytes(path.string(), k.bytes);
        out.push_back({k.label, {path}, k.note});
    }
    return out;
}

std::vector<Bench> CorpusFiles() {
    std::vector<Bench> out;
    const fs::path shared = fs::path(QM_SHARED_DIR) / "corpus";
    const fs::path large = shared / "xls/large-userforms.xls";
    if (fs::exists(large)) out.push_back({"large-userforms.xls", {large}});
    std::vector<fs::path> office;
    if (fs::is_directory(shared / "office"))
        for (const auto &e : fs::directory_iterator(shared / "office"))
            if (e.path().extension() != ".vba" && e.path().extension() != ".md")
                office.push_back(e.path());
    std::sort(office.begin(), office.end());
    for (const fs::path &p : office)
        out.push_back({p.filename().string(), {p}});
    if (out.empty()) std::printf("no shared corpus at %s: its files are left out\n", QM_SHARED_DIR);
    return out;
}

// What gsf-vba-dump printed: its <module> entries.
long GsfModules(const fs::path &out) {
    const std::string text = ReadAll(out);
    long modules = 0;
    for (size_t at = 0; (at = text.find("<module name=", at)) != std::string::npos; ++at)
        ++modules;
    return modules;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Every file of `b` through the engine in a process of its own, then through gsf-vba-dump,
// `pairs` times in turn; returns false when the ratio is over 1 where gsf read the files.
bool Run(const Bench &b, const fs::path &reader, const fs::path &base, int pairs) {
    const fs::path out = base / "listing.out";
    Totals totals;
    for (const fs::path &f : b.files) {
        if (RunTimed({reader.string(), base.string(), f.string()}, out) < 0) {
            std::printf("%-34s the engine cannot read %s\n", b.label.c_str(), f.c_str());
            return false;
        }
        const Totals t = ReadTotals(out);
        totals.modules += t.modules, totals.records += t.records, totals.chars += t.chars;
    }
    long gsfModules = 0;
    bool gsfRead = true;
    for (const fs::path &f : b.files) {
        gsfRead = RunTimed({"gsf-vba-dump", f.string()}, out) >= 0 && gsfRead;
        gsfModules += GsfModules(out);
    }
    std::vector<double> engine, gsf;
    for (int i = 0; i < pairs; ++i) {
        double e = 0, g = 0;
        for (const fs::path &f : b.files) {
            e += RunTimed({reader.string(), base.string(), f.string()}, out);
            g += RunTimed({"gsf-vba-dump", f.string()}, out);
        }
        engine.push_back(e);
        gsf.push_back(g);
    }
    const double e = Median(engine), g = Median(gsf);
    // Where gsf-vba-dump fails or lists fewer modules, its time is not that of the same work.
    const bool same = gsfRead && gsfModules >= totals.modules;
    const bool met = e / g <= 1.0;
    std::printf("%-34s modules %4ld records %6ld | engine %8.2f ms  gsf-vba-dump %8.2f ms"
                "  ratio %5.2f %s\n",
                b.label.c_str(), totals.modules, totals.records, e * 1e3, g * 1e3, e / g,
                !same ? "(no target: gsf-vba-dump does other work)"
                : met ? "(meets <= 1.0)"
                      : "(over 1.0)");
    if (!same)
        std::printf("%-34s gsf-vba-dump listed %ld of the %ld modules%s%s\n", "", gsfModules,
                    totals.modules, *b.note ? ": " : "", b.note);
    return !same || met;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
        fs::create_directories(argv[2]);
        for (const Bench &b : WriteGenerated(argv[2]))
            for (const fs::path &f : b.files)
                std::printf("%s\n", f.c_str());
        return 0;
    }
    const int pairs = std::max(10, argc > 1 ? std::atoi(argv[1]) : 11);
    // A private copy of the engine, so its work folder is ours alone.
    const fs::path bin = com::ProgramFolder();
    const fs::path base = bin / ("bench_engine_excel." + std::to_string(::getpid()));
    fs::create_directories(base / "tmp");
    fs::copy_file(bin / com::clsid::kExcelServerFile, base / com::clsid::kExcelServerFile);
    int rc = 0;
    try {
        std::printf("%d pairs each, whole processes in turn, medians\n", pairs);
        std::vector<Bench> benches = WriteGenerated(base);
        for (Bench &b : CorpusFiles())
            benches.push_back(std::move(b));
        const fs::path reader = bin / "bench_engine_excel_read";
        for (const Bench &b : benches)
            if (!Run(b, reader, base, pairs)) rc = 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 2;
    }
    if (!std::getenv("QM_BENCH_KEEP")) fs::remove_all(base);
    return rc;
}
