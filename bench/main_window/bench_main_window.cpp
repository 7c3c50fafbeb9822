// How much the main window adds to the engine when it fills its two lists.
//   1. A project of 5,000 modules: from AutoFile to the file list filled, against the
//      engine's own reading of the project and its code titles. Target: at most 1.3
//      times the engine's.
//   2. A module of 20,000 procedures: from the click on its line to the procedure list
//      filled, against the engine's own cutting of the module and its record names.
//      Target: at most 100 ms and twice the engine's.
//   3. The 25 MB module (1,000,000 lines): the click on its line, the first time (the
//      module cut then) and again (the cut kept), against the engine's cut and names.
//      Target: the list filled in at most 15 ms once the module is cut.
// Each side runs in a process of its own, the two in turn (A B A B ...); a process
// times a batch of runs on fresh objects (the engine reads once per object) and
// answers their median; the row takes the median over the pairs.
//   bench_main_window [--make FOLDER | --child SIDE FOLDER]

#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/stock_module.h"
#include "platform/com/class_ids.h"
#include "platform/com/client.h"
#include "platform/com/registry.h"
#include "platform/system/full_path.h"
#include "viewer/main_window/frm_view_function.h"

using namespace qm;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kModules = 5000;
constexpr int kProcedures = 20000;
constexpr int kStockLines = 1000000;
constexpr int kPairs = 15;
constexpr int kBatch = 7;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double Time(const std::function<void()> &prepare, const std::function<void()> &run) {
    std::vector<double> runs;
    for (int i = 0; i < kBatch; ++i) {
        prepare();
        const auto t0 = Clock::now();
        run();
        runs.push_back(Ms(Clock::now() - t0));
    }
    return Median(runs);
}

void MakeProjects(const QString &dir) {
    std::ofstream prj((dir + "/big.vbp").toStdString(), std::ios::binary);
    prj << "Type=Exe\r\nModule=Huge; huge.bas\r\n";
    for (int i = 1; i < kModules; ++i) {
        const std::string n = std::to_string(i);
        prj << "Module=Mod" << n << "; mod" << n << ".bas\r\n";
        std::ofstream mod((dir + "/mod" + QString::fromStdString(n) + ".bas").toStdString(),
                          std::ios::binary);
        mod << "Attribute VB_Name = \"Mod" << n << "\"\r\nOption Explicit\r\n\r\nPublic Sub Run"
            << n << "()\r\n    Debug.Print " << n << "\r\nEnd Sub\r\n";
    }
    std::ofstream huge((dir + "/huge.bas").toStdString(), std::ios::binary);
    huge << "Attribute VB_Name = \"Huge\"\r\nOption Explicit\r\n";
    for (int i = 0; i < kProcedures; ++i) {
        // Names in a scrambled order, so the sorted list does real work.
        const std::string n = std::to_string((i * 7919) % kProcedures);
        huge << "\r\nPrivate Function Calc" << n << "(ByVal x As Long) As Long\r\n    Calc" << n
             << " = x + " << n << "\r\nEnd Function\r\n";
    }
    bench::WriteStockModule((dir + "/stock.cls").toStdString(), kStockLines);
    std::ofstream((dir + "/stock.vbp").toStdString(), std::ios::binary)
        << "Type=Exe\r\nClass=CStock; stock.cls\r\nModule=Mod1; mod1.bas\r\n";
}

// The engine's own work: the project read with its titles, or code 1 cut with its names.
double EngineFiles(const com::Text &project) {
    com::Ref<com::Object> engine;
    return Time([&] { engine = com::CreateObject(com::clsid::kVBProject); },
                [&] {
                    com::Let(engine, "FileName", com::Variant(project));
                    com::Call(engine, "Analyze");
                    const int32_t n = com::Get(engine, "CodesCount").ToLong();
                    for (int32_t i = 1; i <= n; ++i) {
                        const auto code = com::Get(engine, "Codes", {com::Variant(i)}).ToObject();
                        (void)com::Get(code, "FileTitle").ToText();
                    }
                });
}

double EngineProcedures(const com::Text &project) {
    com::Ref<com::Object> engine;
    return Time(
        [&] {
            engine = com::CreateObject(com::clsid::kVBProject);
            com::Let(engine, "FileName", com::Variant(project));
            com::Call(engine, "Analyze");
        },
        [&] {
            const auto code = com::Get(engine, "Codes", {com::Variant(int32_t{1})}).ToObject();
            com::Call(code, "Analyze");
            const int32_t n = com::Get(code, "ProceduresCount").ToLong();
            for (int32_t i = 1; i <= n; ++i) {
                const auto rec = com::Get(code, "Procedures", {com::Variant(i)}).ToObject();
                (void)com::Get(rec, "Name").ToText();
            }
        });
}

std::unique_ptr<viewer::FrmViewFunction> NewWindow() {
    static const viewer::AppState state;
    auto w = std::make_unique<viewer::FrmViewFunction>(state, *com::GetMessageService());
    w->Load();
    w->resize(900, 600);
    w->show();
    QCoreApplication::processEvents();
    return w;
}

int RowOf(viewer::QmListBox &list, const char *line) {
    return list.Lines().indexOf(QString::fromLatin1(line));
}

// Into a new window each time, as at the program's start.
double WindowFiles(const com::Text &project) {
    std::unique_ptr<viewer::FrmViewFunction> w;
    const double ms = Time(
        [&] {
            w.reset();
            w = NewWindow();
        },
        [&] { w->AutoFile(project); });
    if (w->lstFileList()->count() != kModules) {
        std::fprintf(stderr, "file list has %d lines, expected %d\n", w->lstFileList()->count(),
                     kModules);
        std::exit(2);
    }
    return ms;
}

// The click on `module`'s line; `again`: after another module was shown, its cut kept.
double WindowProcedures(const com::Text &project, const char *module, bool again, int expected) {
    std::unique_ptr<viewer::FrmViewFunction> w = NewWindow();
    w->AutoFile(project);
    const int row = RowOf(*w->lstFileList(), module);
    const int other = row == 0 ? 1 : 0;
    const double ms = Time(
        [&] {
            if (again) {
                w->lstFileList()->SetListIndex(row);
                w->lstFileList()->SetListIndex(other);
            } else {
                w->AutoFile(project);
            }
            QCoreApplication::processEvents();
        },
        [&] { w->lstFileList()->SetListIndex(row); });
    if (w->lstFunctionList()->count() != expected) {
        std::fprintf(stderr, "procedure list has %d lines, expected %d\n",
                     w->lstFunctionList()->count(), expected);
        std::exit(2);
    }
    return ms;
}

int StockRecords(const com::Text &project) {
    auto engine = com::CreateObject(com::clsid::kVBProject);
    com::Let(engine, "FileName", com::Variant(project));
    com::Call(engine, "Analyze");
    const auto code = com::Get(engine, "Codes", {com::Variant(int32_t{1})}).ToObject();
    com::Call(code, "Analyze");
    return com::Get(code, "ProceduresCount").ToLong();
}

// One side of one row, in this process: prints its median.
int Child(const std::string &what, const QString &dir) {
    const com::Text big = sys::FullPathName(viewer::FromQString(dir + "/big.vbp"));
    const com::Text stock = sys::FullPathName(viewer::FromQString(dir + "/stock.vbp"));
    // Module entries are relative to the project's folder, as after the open dialog.
    sys::SetCurrentFolder(viewer::FromQString(dir));
    double ms = -1;
    if (what == "files-engine") ms = EngineFiles(big);
    if (what == "files-window") ms = WindowFiles(big);
    if (what == "procs-engine") ms = EngineProcedures(big);
    if (what == "procs-window") ms = WindowProcedures(big, "huge.bas", false, kProcedures + 1);
    if (what == "stock-engine") ms = EngineProcedures(stock);
    if (what == "stock-window" || what == "stock-again")
        ms = WindowProcedures(stock, "stock.cls", what == "stock-again", StockRecords(stock));
    if (ms < 0) return 2;
    std::printf("%.4f\n", ms);
    return 0;
}

double RunChild(const QString &self, const QString &what, const QString &dir) {
    QProcess p;
    p.start(self, {QStringLiteral("--child"), what, dir});
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(what),
                     p.readAllStandardError().constData());
        std::exit(2);
    }
    return p.readAllStandardOutput().trimmed().toDouble();
}

struct Pair {
    double a = 0, b = 0;
};

// A and B in turn, kPairs times; the medians of each side.
Pair Paired(const QString &self, const QString &dir, const QString &a, const QString &b) {
    std::vector<double> as, bs;
    for (int i = 0; i < kPairs; ++i) {
        as.push_back(RunChild(self, a, dir));
        if (!b.isEmpty()) bs.push_back(RunChild(self, b, dir));
    }
    return {Median(as), Median(bs)};
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--child") == 0)
        return Child(argv[2], QString::fromLocal8Bit(argv[3]));
    // The projects alone, for a profiler to run one side on.
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0) {
        MakeProjects(QString::fromLocal8Bit(argv[2]));
        return 0;
    }

    QTemporaryDir dir;
    MakeProjects(dir.path());
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("median of %d process pairs, each the median of %d runs\n", kPairs, kBatch);
    bool ok = true;
    auto report = [&](const char *what, double window, double engine, bool met) {
        std::printf("%-44s window %8.2f ms   engine %8.2f ms   ratio %5.2f   %s\n", what, window,
                    engine, engine > 0 ? window / engine : 0.0, met ? "ok" : "OVER TARGET");
        ok = ok && met;
    };
    const Pair files = Paired(self, dir.path(), "files-window", "files-engine");
    report("open 5,000 modules, fill file list", files.a, files.b, files.a <= 1.3 * files.b);
    const Pair procs = Paired(self, dir.path(), "procs-window", "procs-engine");
    report("select 20,000 procedures, fill list", procs.a, procs.b,
           procs.a <= 100.0 && procs.a <= 2.0 * procs.b);
    const Pair stock = Paired(self, dir.path(), "stock-window", "stock-engine");
    report("select the 25 MB module, first time", stock.a, stock.b, true);
    const Pair again = Paired(self, dir.path(), "stock-again", {});
    std::printf("%-44s window %8.2f ms   target 15 ms   %s\n", "select the 25 MB module again",
                again.a, again.a <= 15.0 ? "ok" : "OVER TARGET");
    ok = ok && again.a <= 15.0;
    return ok ? 0 : 1;
}
