// How much the main window adds to the engine when it fills its two lists.
//   1. A project of 5,000 modules: from AutoFile to the file list filled, against the
//      engine's own reading of the project and its code titles.
//   2. A module of 20,000 procedures: from the click on its line to the procedure list
//      filled, against the engine's own cutting of the module and its record names.
// Each is run on fresh objects (the engine reads once per object) and the median kept.
// Targets: each at most 100 ms, and at most twice the engine's own time.

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <vector>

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
constexpr int kRuns = 7;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double Time(const std::function<void()> &prepare, const std::function<void()> &run) {
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i) {
        prepare();
        const auto t0 = Clock::now();
        run();
        runs.push_back(Ms(Clock::now() - t0));
    }
    return Median(runs);
}

void MakeProject(const QString &dir) {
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
}

bool Report(const char *what, double window, double engine) {
    const bool ok = window <= 100.0 && window <= 2.0 * engine;
    std::printf("%-40s window %8.2f ms   engine %8.2f ms   ratio %5.2f   %s\n", what, window,
                engine, engine > 0 ? window / engine : 0.0, ok ? "ok" : "OVER TARGET");
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    MakeProject(dir.path());
    const com::Text project = sys::FullPathName(viewer::FromQString(dir.path() + "/big.vbp"));
    // Module entries are relative to the project's folder, as after the open dialog.
    sys::SetCurrentFolder(viewer::FromQString(dir.path()));

    // 1. The file list.
    com::Ref<com::Object> engine;
    const double engineFiles =
        Time([&] { engine = com::CreateObject(com::clsid::kVBProject); },
             [&] {
                 com::Let(engine, "FileName", com::Variant(project));
                 com::Call(engine, "Analyze");
                 const int32_t n = com::Get(engine, "CodesCount").ToLong();
                 for (int32_t i = 1; i <= n; ++i) {
                     const auto code = com::Get(engine, "Codes", {com::Variant(i)}).ToObject();
                     (void)com::Get(code, "FileTitle").ToText();
                 }
             });
    // Into a new window each time, as at the program's start.
    const viewer::AppState state;
    com::MessageService &messages = *com::GetMessageService();
    std::unique_ptr<viewer::FrmViewFunction> fresh;
    const double windowFiles = Time(
        [&] {
            fresh.reset();
            fresh = std::make_unique<viewer::FrmViewFunction>(state, messages);
            fresh->Load();
            fresh->resize(900, 600);
            fresh->show();
            QCoreApplication::processEvents();
        },
        [&] { fresh->AutoFile(project); });
    if (fresh->lstFileList()->count() != kModules) {
        std::fprintf(stderr, "file list has %d lines, expected %d\n", fresh->lstFileList()->count(),
                     kModules);
        return 2;
    }
    fresh.reset();
    viewer::FrmViewFunction window(state, messages);
    window.Load();
    window.resize(900, 600);
    window.show();

    // 2. The procedure list of the huge module (a fresh project each run, so it is cut again).
    const double engineProcs = Time(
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
    window.AutoFile(project);
    const int hugeRow = window.lstFileList()->Lines().indexOf(QStringLiteral("huge.bas"));
    const double windowProcs = Time(
        [&] {
            window.AutoFile(project);
            QCoreApplication::processEvents();
        },
        [&] { window.lstFileList()->SetListIndex(hugeRow); });
    if (window.lstFunctionList()->count() != kProcedures + 1) {
        std::fprintf(stderr, "procedure list has %d lines, expected %d\n",
                     window.lstFunctionList()->count(), kProcedures + 1);
        return 2;
    }

    std::printf("median of %d runs\n", kRuns);
    bool ok = Report("open 5,000 modules, fill file list", windowFiles, engineFiles);
    ok = Report("select 20,000 procedures, fill list", windowProcs, engineProcs) && ok;
    return ok ? 0 : 1;
}
