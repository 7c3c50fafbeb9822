// Times the VB engine through the component layer against Universal Ctags:
// the cut of a 1,000,000-line Shift-JIS module (Analyze plus every record's
// Name and ProcText) and the read of a project listing 5,000 modules.
// Each measurement runs in a fresh child process so that its peak memory is its own.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/stock_module.h"
#include "platform/com/class_ids.h"
#include "platform/com/client.h"
#include "platform/com/error.h"
#include "platform/com/registry.h"

// Generates a large module and two project files in a temporary folder, then starts this same
// program again in a child mode for each engine measurement and ctags as a program of its own. A
// child does its work through the component layer, takes its own times and prints one line of
// numbers. Spawn reads that line from a pipe into a Run, and Best keeps the fastest of several.
// The four printed numbers must keep the order that Spawn scans them in. The main process prints
// the comparison and returns 0 only when the targets are met.
extern char **environ;

namespace {

namespace fs = std::filesystem;
using qm::com::Variant;
using Clock = std::chrono::steady_clock;

constexpr int kLines = 1000000;
constexpr int kModules = 5000;

// A module of every procedure kind, each procedure with leading comment lines,
// about 50 lines per procedure, behind a class header.
void WriteModule(const fs::path &file) {
    qm::bench::WriteStockModule(file, kLines);
}

// bench.vbp names the module files as they are spelled on disk; upper.vbp
// names them in capitals, as projects copied from Windows often do, so each
// full path is found by a search of the folder without regard to case.
void WriteProject(const fs::path &folder) {
    fs::create_directories(folder / "mods");
    std::string vbp = "Type=Exe\r\n", upper = vbp;
    // Both project files list the same modules on disk: module 7 is mods\m7.bas in one and
    // MODS\M7.BAS in the other.
    for (int i = 0; i < kModules; ++i) {
        const std::string name = "m" + std::to_string(i) + ".bas";
        std::ofstream(folder / "mods" / name, std::ios::binary) << "Sub A()\r\nEnd Sub\r\n";
        vbp += "Module=M" + std::to_string(i) + "; mods\\" + name + "\r\n";
        upper += "Module=M" + std::to_string(i) + "; MODS\\M" + std::to_string(i) + ".BAS\r\n";
    }
    vbp += "Name=\"Bench\"\r\n";
    std::ofstream(folder / "bench.vbp", std::ios::binary) << vbp;
    std::ofstream(folder / "upper.vbp", std::ios::binary) << upper;
}

double Seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

// The peak resident size of this process's own memory (the wait4 figure of a
// spawned child can include the parent's memory from before the exec).
long PeakKb() {
    // VmHWM is the kernel's high-water mark of resident memory, given in kB. Without that line,
    // getrusage supplies the figure, which Linux also counts in kilobytes.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    rusage ru{};
    ::getrusage(RUSAGE_SELF, &ru);
    return ru.ru_maxrss;
}

// Child modes print one line: seconds and a count.
int ChildModule(const char *adder, const char *file) {
    // The adder is the name of the project method to call, AddClass or AddModule, so one file can
    // be cut under either set of rules.
    auto project = qm::com::CreateObject(qm::com::clsid::kVBProject);
    qm::com::Call(project, adder, {Variant(qm::com::FromUtf8(file))});
    auto analyzer = qm::com::Get(project, "Codes", {Variant(int32_t{1})}).object();
    // Creating the engine and adding the file come before the clock starts, so the time covers the
    // cut and the reading of the texts.
    const auto t0 = Clock::now();
    qm::com::Call(analyzer, "Analyze");
    const int32_t n = qm::com::Call(analyzer, "ProceduresCount").lng();
    size_t chars = 0;
    // The component's collections count from 1, so the loop runs to n inclusive.
    for (int32_t i = 1; i <= n; ++i) {
        auto r = qm::com::Call(analyzer, "Procedures", {Variant(i)}).object();
        chars += qm::com::Get(r, "Name").text().size();
        chars += qm::com::Get(r, "ProcText").text().size();
    }
    const auto t1 = Clock::now();
    std::printf("%.6f %d %zu %ld\n", Seconds(t0, t1), n, chars, PeakKb());
    return 0;
}

int ChildProject(const char *file) {
    // The project names its modules by relative paths such as mods\m0.bas, so the child moves to
    // the project's folder first, outside the timed part.
    fs::current_path(fs::path(file).parent_path());
    auto project = qm::com::CreateObject(qm::com::clsid::kVBProject);
    qm::com::Let(project, "FileName", Variant(qm::com::FromUtf8(file)));
    const auto t0 = Clock::now();
    qm::com::Call(project, "Analyze");
    const int32_t n = qm::com::Get(project, "CodesCount").lng();
    const auto t1 = Clock::now();
    std::printf("%.6f %d 0 %ld\n", Seconds(t0, t1), n, PeakKb());
    return 0;
}

// Gives the memory baseline: the engine is created and answers one call but is given no files. The
// zeros fill the places of the time and the character count.
int ChildIdle() {
    auto project = qm::com::CreateObject(qm::com::clsid::kVBProject);
    std::printf("0 %d 0 %ld\n", qm::com::Get(project, "CodesCount").lng(), PeakKb());
    return 0;
}

struct Run {
    double wall = 0;  // measured by the parent
    double inner = 0; // as the child reported it
    // Records for a module run, modules for a project run. It stays 0 for ctags, which prints no
    // line of numbers.
    long count = 0;
    long maxRssKb = 0;
    // True only when the process started, ended normally and returned 0. The other fields mean
    // nothing otherwise.
    bool ok = false;
};

// Starts a program, found through PATH if its name has no slash, and collects its standard output.
// When the start fails, the Run comes back with ok false.
Run Spawn(const std::vector<std::string> &args) {
    Run run;
    int pipeFd[2];
    if (::pipe(pipeFd) != 0) return run;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, pipeFd[1], 1);
    posix_spawn_file_actions_addclose(&fa, pipeFd[0]);
    // A child's error text is dropped here; its failure shows only through the exit status.
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char *> argv;
    // The pointers refer to the strings in args, which outlive the spawn call. The list must end
    // with a null pointer.
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    const auto t0 = Clock::now();
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    ::close(pipeFd[1]);
    if (rc != 0) {
        ::close(pipeFd[0]);
        return run;
    }
    std::string text;
    char buf[256];
    // Reads to the end before waiting, so a child with much output cannot block on a full pipe
    // while the parent waits for its exit.
    for (ssize_t k; (k = ::read(pipeFd[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(k));
    ::close(pipeFd[0]);
    int status = 0;
    rusage ru{};
    ::wait4(pid, &status, 0, &ru);
    run.wall = Seconds(t0, Clock::now());
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    size_t chars = 0;
    // For ctags nothing matches and the fields keep their zeros, which leaves wall as its only
    // time.
    std::sscanf(text.c_str(), "%lf %ld %zu %ld", &run.inner, &run.count, &chars, &run.maxRssKb);
    return run;
}

Run Best(const std::vector<std::string> &args, int times) {
    Run best;
    for (int i = 0; i < times; ++i) {
        Run r = Spawn(args);
        // One failed run fails the whole measurement, so a good time from an earlier run is not
        // reported.
        if (!r.ok) return r;
        // A default Run has zero times that no real run could beat, so the first good one is taken
        // by the test on ok.
        if (!best.ok || r.inner + r.wall < best.inner + best.wall) best = r;
    }
    return best;
}

} // namespace

int main(int argc, char **argv) {
    // Child modes return from here, before the temporary folder and test files are made. An engine
    // error becomes exit status 1, which the parent sees as a run that is not ok.
    try {
        if (argc >= 2 && std::string(argv[1]) == "--child-module")
            return ChildModule(argv[2], argv[3]);
        if (argc >= 2 && std::string(argv[1]) == "--child-project") return ChildProject(argv[2]);
        if (argc >= 2 && std::string(argv[1]) == "--child-idle") return ChildIdle();
    } catch (const qm::com::Error &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }

    // mkdtemp writes the final name over the X characters, so it needs this writable string.
    std::string tmpl = (fs::temp_directory_path() / "qm_bench_vb_XXXXXX").string();
    const fs::path folder = ::mkdtemp(tmpl.data());
    // One file, named .bas so that ctags parses it; cut as a class module
    // (every head kind) and as a code module (Sub and Function heads only).
    const fs::path module = folder / "stock.bas";
    std::printf("generating in %s ...\n", folder.c_str());
    WriteModule(module);
    WriteProject(folder / "proj");
    const double mb = static_cast<double>(fs::file_size(module)) / (1 << 20);
    const std::string self = fs::canonical("/proc/self/exe").string();
    const int times = 3;

    // ctags finds names only; its wall time includes its start.
    Run ctags = Best({"ctags", "-f", "/dev/null", module.string()}, times);
    Run idle = Spawn({self, "--child-idle"});
    Run cls = Best({self, "--child-module", "AddClass", module.string()}, times);
    Run bas = Best({self, "--child-module", "AddModule", module.string()}, times);
    Run proj = Best({self, "--child-project", (folder / "proj" / "bench.vbp").string()}, times);
    Run projUpper = Best({self, "--child-project", (folder / "proj" / "upper.vbp").string()}, 1);

    std::printf("module: %d lines, %.1f MB Shift-JIS\n", kLines, mb);
    if (!ctags.ok) std::printf("ctags: not available (install universal-ctags)\n");
    // Compares the child's inner time, without process start, with the wall time of ctags. The
    // idle child's peak is subtracted to show what the module itself adds.
    auto report = [&](const char *what, const Run &ours, const Run &theirs) {
        if (!ours.ok) {
            std::printf("%s: FAILED\n", what);
            return;
        }
        const double peakMb = ours.maxRssKb / 1024.0;
        const double baseMb = idle.maxRssKb / 1024.0;
        std::printf("%s: %ld records, cut+texts %.3f s", what, ours.count, ours.inner);
        if (theirs.ok)
            std::printf(", ctags %.3f s, ratio ours/ctags %.2f", theirs.wall,
                        ours.inner / theirs.wall);
        std::printf(
            "\n    peak memory %.1f MB (%.2f x file), %.1f MB above an idle engine (%.2f x file)\n",
            peakMb, peakMb / mb, peakMb - baseMb, (peakMb - baseMb) / mb);
    };
    report("class module (all 30 head kinds)", cls, ctags);
    report("code module (Sub/Function kinds)", bas, ctags);
    if (proj.ok)
        std::printf("project: %ld modules read in %.3f s\n", proj.count, proj.inner);
    else
        std::printf("project: FAILED\n");
    if (projUpper.ok)
        std::printf("project, names in another case than on disk: %ld modules read in %.3f s\n",
                    projUpper.count, projUpper.inner);
    std::error_code ec;
    // With an error code, a failed removal does not throw, and the verdict is still printed.
    fs::remove_all(folder, ec);
    // Without ctags the speed target is waived. The class module's peak may be four times the file
    // size, so a 30 MB file allows 120 MB, and the project must be read in under a second. The
    // upper-case project is reported but does not count.
    const bool pass = cls.ok && bas.ok && proj.ok && (!ctags.ok || cls.inner <= ctags.wall) &&
                      cls.maxRssKb / 1024.0 <= 4 * mb && proj.inner < 1.0;
    std::printf("%s\n", pass ? "targets met" : "targets NOT met");
    return pass ? 0 : 1;
}
