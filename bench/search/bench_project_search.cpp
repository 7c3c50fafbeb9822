// Times the search over a whole project as the search window runs it: a
// 5,000-module project and a project of one 25 MB module, each opened afresh
// so that every module is analysed by the search itself (in parallel), then
// once more over the analysed modules. Plain text, letter case aside, in code
// and comments; and the code-only scope, which colours the lines with hits.
// Target: all hits in at most 300 ms. Prints the medians and exits 0 when met.
// Then the window's memory: the 25 MB module open in the main window and chosen,
// a search of it for "lngTotal" (in every procedure) in the search window, that window
// closed; the resident size before, after the search and after the close, in a
// process of its own. Target: after the close at most 1.1 times before.
//   bench_project_search [--memory FOLDER]   (FOLDER holds Big.vbp: that row alone)
#include <unistd.h>

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLineEdit>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "client/project.h"
#include "client/search/project_search.h"
#include "platform/com/client.h"
#include "platform/com/message.h"
#include "platform/system/codepage.h"
#include "viewer/main_window/code_browse.h"
#include "viewer/main_window/frm_view_function.h"
#include "viewer/main_window/qt_list_box.h"
#include "viewer/search/search_window.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using qm::client::SearchModule;

constexpr int kModules = 5000;
constexpr size_t kBigBytes = 25u << 20;
constexpr double kTargetMs = 300.0;
constexpr int kRuns = 11;

class QuietMessages : public qm::com::MessageService {
public:
    int Show(qm::com::TextView, qm::com::TextView, int) override { return qm::com::msg::kOk; }
};

// One procedure of about 20 lines with a Shift-JIS comment; `n` makes names differ.
std::string Procedure(int n) {
    static const std::string comment = qm::sys::Encode(u"' 在庫の合計を数える", 932);
    std::string s = comment + "\r\nPublic Function Total" + std::to_string(n) +
                    "(ByVal lngCount As Long) As Long\r\n";
    for (int k = 0; k < 8; ++k)
        s += "    lngTotal = lngTotal + lngCount * " + std::to_string(k) +
             " ' add the stock\r\n    strName = \"item " + std::to_string(k) + "\"\r\n";
    return s + "    Total" + std::to_string(n) + " = lngTotal\r\nEnd Function\r\n\r\n";
}

std::string Module(int procedures, int first) {
    std::string s = "Attribute VB_Name = \"M\"\r\nOption Explicit\r\nDim lngTotal As Long\r\n\r\n";
    for (int p = 0; p < procedures; ++p)
        s += Procedure(first + p);
    return s;
}

void Write(const fs::path &p, const std::string &bytes) {
    std::ofstream(p, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct Fixture {
    fs::path project;
    int modules = 0;
};

Fixture ManyModules(const fs::path &dir) {
    std::string vbp;
    for (int i = 1; i <= kModules; ++i) {
        const std::string name = "M" + std::to_string(i);
        Write(dir / (name + ".bas"), Module(5, i * 10));
        vbp += "Module=" + name + "; " + name + ".bas\r\n";
    }
    Write(dir / "Many.vbp", vbp);
    return {dir / "Many.vbp", kModules};
}

Fixture BigModule(const fs::path &dir) {
    std::string text =
        "Attribute VB_Name = \"Big\"\r\nOption Explicit\r\nDim lngTotal As Long\r\n\r\n";
    for (int n = 0; text.size() < kBigBytes; ++n)
        text += Procedure(n);
    Write(dir / "Big.bas", text);
    Write(dir / "Big.vbp", "Module=Big; Big.bas\r\n");
    return {dir / "Big.vbp", 1};
}

// Not a scope: times the engine's own analysis of every module, on one thread,
// for comparison with the search that includes it.
constexpr auto kAnalysisOnly = static_cast<qm::client::SearchScope>(0xFF);

struct Run {
    double ms = 0;
    size_t lines = 0;
};

// Opens the project (not timed: the window has it open) and searches it; the
// search analyses the modules unless `analysed`.
Run SearchOnce(const fs::path &vbp, qm::client::SearchScope scope, bool analysed) {
    static QuietMessages messages;
    fs::current_path(vbp.parent_path());
    auto project = qm::com::MakeRef<qm::client::CProject>(0, messages);
    project->SetFileName(qm::com::FromUtf8(vbp.string()));
    project->Analyze();
    std::vector<qm::client::SearchModule> modules;
    for (int32_t i = 1; i <= project->CodesCount(); ++i) {
        auto code = project->Codes(qm::com::Variant(i));
        modules.push_back({i, qm::com::Get(code, "FileTitle").ToText(), code, {}});
    }
    qm::client::SearchOptions options;
    options.pattern = u"LNGTOTAL";
    options.scope = scope;
    const qm::client::PlainMatcher matcher(options.pattern, false);
    std::shared_mutex analysing;
    std::atomic<bool> cancel{false};
    if (analysed || scope == kAnalysisOnly) {
        const auto t0 = Clock::now();
        for (const qm::client::SearchModule &m : modules)
            qm::com::Call(m.code, "Analyze");
        if (scope == kAnalysisOnly)
            return {std::chrono::duration<double, std::milli>(Clock::now() - t0).count(), 0};
    }
    size_t handed = 0;
    qm::client::SearchReport report{[&](qm::client::ModuleHits &&) { ++handed; }, {}};
    const auto t0 = Clock::now();
    const qm::client::SearchRun r =
        qm::client::SearchProject(modules, matcher, options, report, cancel, analysing);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    return {ms, r.lines};
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool Measure(const char *what, const fs::path &vbp, qm::client::SearchScope scope, bool analysed) {
    std::vector<double> times;
    size_t lines = 0;
    for (int k = 0; k < kRuns; ++k) {
        const Run r = SearchOnce(vbp, scope, analysed);
        times.push_back(r.ms);
        lines = r.lines;
    }
    const double med = Median(times);
    const bool ok = med <= kTargetMs;
    std::printf("%-44s %8.1f ms median of %d (min %.1f, max %.1f), %zu hit lines  %s\n", what, med,
                kRuns, *std::min_element(times.begin(), times.end()),
                *std::max_element(times.begin(), times.end()), lines, ok ? "ok" : "OVER TARGET");
    return ok;
}

double RssMiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1 << 20);
}

void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The window's side, in this process: prints the three sizes in MiB.
int MemoryRow(int argc, char **argv, const fs::path &vbp) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qm::viewer::AppState state;
    qm::viewer::FrmViewFunction w(state, *qm::com::GetMessageService());
    w.Load();
    w.resize(1000, 700);
    w.show();
    fs::current_path(vbp.parent_path());
    w.AutoFile(qm::com::FromUtf8(vbp.string()));
    w.lstFileList()->SetListIndex(0); // the module chosen: its records are read
    Settle(1500);                     // the status line's count of the procedures ends
    const double before = RssMiB();
    w.CommandAction(qm::viewer::Cmd::FindInProject)->trigger();
    qm::viewer::ProjectSearchWindow *search = w.codeBrowse()->searchWindow();
    search->Field()->setText(QStringLiteral("lngTotal"));
    search->Start();
    while (search->Running())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    Settle(300);
    const double after = RssMiB();
    qobject_cast<QDockWidget *>(search->parentWidget())->close();
    Settle(300);
    const double closed = RssMiB();
    std::printf("%.1f %.1f %.1f\n", before, after, closed);
    return 0;
}

bool Memory(const fs::path &vbp) {
    const std::string command = fs::read_symlink("/proc/self/exe").string() + " --memory '" +
                                vbp.parent_path().string() + "' 2>/dev/null";
    FILE *out = ::popen(command.c_str(), "r");
    double before = 0, after = 0, closed = 0;
    const bool read = out && std::fscanf(out, "%lf %lf %lf", &before, &after, &closed) == 3;
    if (out) ::pclose(out);
    if (!read) {
        std::printf("window memory: the measuring process failed\n");
        return false;
    }
    const bool ok = closed <= 1.1 * before;
    std::printf("window memory, 25 MB module: %.1f MiB before, %.1f after the search, %.1f with "
                "its window closed (%.2f times before)  %s\n",
                before, after, closed, closed / before, ok ? "ok" : "OVER TARGET");
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    if (argc == 3 && std::string(argv[1]) == "--memory")
        return MemoryRow(argc, argv, fs::path(argv[2]) / "Big.vbp");
    const fs::path dir =
        fs::temp_directory_path() / ("qm_bench_search_" + std::to_string(::getpid()));
    fs::create_directories(dir / "many");
    fs::create_directories(dir / "big");
    const Fixture many = ManyModules(dir / "many");
    const Fixture big = BigModule(dir / "big");
    std::printf("threads: %u, target %.0f ms; big module %.1f MB\n",
                std::thread::hardware_concurrency(), kTargetMs,
                static_cast<double>(fs::file_size(dir / "big" / "Big.bas")) / (1 << 20));
    using qm::client::SearchScope;
    bool ok = true;
    ok &= Measure("5,000 modules, not yet analysed", many.project, qm::client::SearchScope::Both,
                  false);
    ok &= Measure("5,000 modules, analysed", many.project, qm::client::SearchScope::Both, true);
    ok &= Measure("5,000 modules, code only, not yet analysed", many.project,
                  qm::client::SearchScope::Code, false);
    Measure("(the engine's analysis of the 25 MB module alone)", big.project, kAnalysisOnly, false);
    ok &= Measure("25 MB module, not yet analysed", big.project, qm::client::SearchScope::Both,
                  false);
    ok &= Measure("25 MB module, analysed", big.project, qm::client::SearchScope::Both, true);
    ok &= Measure("25 MB module, code only, not yet analysed", big.project,
                  qm::client::SearchScope::Code, false);
    ok &= Memory(big.project);
    fs::current_path(fs::temp_directory_path());
    std::error_code ec;
    fs::remove_all(dir, ec);
    return ok ? 0 : 1;
}
