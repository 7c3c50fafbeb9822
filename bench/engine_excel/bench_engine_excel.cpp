// Times the Excel engine on a generated workbook of 300 standard modules of 500
// lines each and on the corpus's large-userforms.xls: CExcelProject's Analyze
// (the export through the stand-in) plus every module's Analyze and the Name
// and ProcText of every record, all by name through the component layer.
// gsf-vba-dump (libgsf-bin) reads the same files in the same run; the ratio is
// engine time / gsf-vba-dump time (best of the runs each), target <= 1.0.
//
//   bench_engine_excel [runs=5]
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/class_ids.h"
#include "platform/com/client.h"
#include "platform/com/error.h"
#include "platform/com/registry.h"
#include "platform/system/native_path.h"
#include "tests/00_support/xls_writer.h"

extern char **environ;

namespace {

namespace fs = std::filesystem;
using namespace qm;
using Clock = std::chrono::steady_clock;

struct Totals {
    long modules = 0, records = 0, chars = 0;
    double exportSeconds = 0, analyzeSeconds = 0, recordSeconds = 0; // where the time goes

    Totals &operator+=(const Totals &o) {
        modules += o.modules, records += o.records, chars += o.chars;
        exportSeconds += o.exportSeconds, analyzeSeconds += o.analyzeSeconds,
            recordSeconds += o.recordSeconds;
        return *this;
    }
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

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// One full read: the project, every module analysed, every record's texts read.
Totals ReadWorkbook(const fs::path &file) {
    Totals t;
    Clock::time_point t0 = Clock::now();
    com::Ref<com::Object> p = com::CreateObject(com::clsid::kExcelProject);
    com::Let(p, "FileName", com::Variant(sys::FromNativePath(file.string())));
    com::Call(p, "Analyze");
    t.exportSeconds = Seconds(t0);
    const int32_t codes = com::Get(p, "CodesCount").ToLong();
    for (int32_t i = 1; i <= codes; ++i) {
        com::Ref<com::Object> m = com::Get(p, "Codes", {com::Variant(i)}).ToObject();
        t0 = Clock::now();
        com::Call(m, "Analyze");
        t.analyzeSeconds += Seconds(t0);
        t0 = Clock::now();
        const int32_t n = com::Call(m, "ProceduresCount").ToLong();
        for (int32_t k = 1; k <= n; ++k) {
            com::Ref<com::Object> r = com::Call(m, "Procedures", {com::Variant(k)}).ToObject();
            t.chars += static_cast<long>(com::Get(r, "Name").text().size() +
                                         com::Get(r, "ProcText").text().size());
            ++t.records;
        }
        t.recordSeconds += Seconds(t0);
        ++t.modules;
    }
    return t;
}

// gsf-vba-dump writing its listing to `out` (a file, as the engine writes its
// exports); false when it cannot be run.
bool RunGsfVbaDump(const fs::path &file, const fs::path &out) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::string path = file.string();
    char prog[] = "gsf-vba-dump";
    char *argv[] = {prog, path.data(), nullptr};
    pid_t pid;
    int rc = posix_spawnp(&pid, prog, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status);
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

fs::path g_workFolder;

void EmptyWorkFolder() {
    for (const auto &entry : fs::directory_iterator(g_workFolder))
        if (!entry.is_directory()) fs::remove(entry.path()); // run folders are their runs'
}

// What gsf-vba-dump printed: its <module> entries and the bytes of the listing.
std::pair<long, long> GsfListing(const fs::path &out) {
    std::string text = ReadAll(out);
    long modules = 0;
    for (size_t at = 0; (at = text.find("<module name=", at)) != std::string::npos; ++at)
        ++modules;
    return {modules, static_cast<long>(text.size())};
}

// Runs both readers over `files` (one run = every file once) and prints the best of each.
void Bench(const char *label, const std::vector<fs::path> &files, int runs) {
    std::vector<double> engine, gsf;
    Totals totals, best;
    std::pair<long, long> listing{0, 0};
    const fs::path out = files.front().parent_path() / "gsf-vba-dump.out";
    fs::remove(out);
    for (int r = 0; r < runs; ++r) {
        // Each run starts as a session does, with an empty work folder: files
        // rewritten in place cost ext4 a flush at close (auto_da_alloc), which
        // says nothing about either reader.
        EmptyWorkFolder();
        Clock::time_point t0 = Clock::now();
        totals = Totals();
        for (const fs::path &file : files)
            totals += ReadWorkbook(file);
        engine.push_back(Seconds(t0));
        if (engine.back() <= *std::min_element(engine.begin(), engine.end())) best = totals;
        double g = 0;
        listing = {0, 0};
        for (const fs::path &file : files) {
            t0 = Clock::now();
            if (!RunGsfVbaDump(file, out)) {
                std::printf("%s: gsf-vba-dump cannot be run (Debian package libgsf-bin)\n", label);
                return;
            }
            g += Seconds(t0);
            auto [m, b] = GsfListing(out);
            listing.first += m;
            listing.second += b;
        }
        gsf.push_back(g);
    }
    const double e = *std::min_element(engine.begin(), engine.end());
    const double g = *std::min_element(gsf.begin(), gsf.end());
    std::printf(
        "%-22s modules %4ld  records %6ld  chars %9ld | engine %8.2f ms  gsf-vba-dump %8.2f ms"
        "  ratio %.2f %s\n",
        label, totals.modules, totals.records, totals.chars, e * 1e3, g * 1e3, e / g,
        e / g <= 1.0 ? "(meets <= 1.0)" : "(over 1.0)");
    std::printf("%-22s engine split: export %.2f ms, module Analyze %.2f ms, records %.2f ms\n", "",
                best.exportSeconds * 1e3, best.analyzeSeconds * 1e3, best.recordSeconds * 1e3);
    std::printf("%-22s gsf-vba-dump listed %ld modules (of all kinds) in %ld bytes%s\n", "",
                listing.first, listing.second,
                listing.first == 0 ? ": it read nothing, so its time is only that of failing" : "");
}

} // namespace

int main(int argc, char **argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    // A private copy of the engine, so its work folder is ours alone.
    const fs::path bin = com::ProgramFolder();
    const fs::path base = bin / ("bench_engine_excel." + std::to_string(::getpid()));
    fs::create_directories(base / "tmp");
    g_workFolder = base / "tmp";
    fs::copy_file(bin / com::clsid::kExcelServerFile, base / com::clsid::kExcelServerFile);
    com::RegisterClass({std::string(com::clsid::kExcelProject), "Zel_Excel.CExcelProject",
                        (base / com::clsid::kExcelServerFile).string()});
    int rc = 0;
    try {
        test::Workbook wb, part;
        std::vector<fs::path> parts;
        for (int i = 1; i <= 300; ++i) {
            test::VbaModule m;
            m.name = u"Mod" + com::FromUtf8(std::to_string(i));
            m.code =
                "Attribute VB_Name = \"Mod" + std::to_string(i) + "\"\r\n" + GeneratedModule(i);
            wb.modules.push_back(m);
            part.modules.push_back(std::move(m));
            if (part.modules.size() == 100) {
                parts.push_back(base /
                                ("generated-part" + std::to_string(parts.size() + 1) + ".xls"));
                test::WriteXls(parts.back().string(), part);
                part.modules.clear();
            }
        }
        const fs::path generated = base / "generated-300x500.xls";
        test::WriteXls(generated.string(), wb);
        std::printf("runs: %d (best of each)\n", runs);
        Bench("generated 300 x 500", {generated}, runs);
        // gsf-vba-dump reads no module of a project whose compressed dir stream is
        // longer than about 4 KB, as the 300-module one is: the same modules in
        // three workbooks of 100 are a comparison in which it does its work.
        Bench("same, 3 x 100 modules", parts, runs);

        const fs::path large = fs::path(QM_SHARED_DIR) / "corpus/xls/large-userforms.xls";
        if (fs::exists(large))
            Bench("large-userforms.xls", {large}, runs);
        else
            std::printf("large-userforms.xls: no shared corpus at %s, skipped\n", QM_SHARED_DIR);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        rc = 1;
    }
    if (!std::getenv("QM_BENCH_KEEP")) fs::remove_all(base);
    return rc;
}
