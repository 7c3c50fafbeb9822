// The viewer's side of the cross-reference index, over generated projects written
// as files (bench_xref --write) and opened as the window opens them: the build the
// first command waits for (what the index reads named through the engine, then the
// module files read and decoded on several threads and indexed), and the answers
// once it is built: find usages (the rows the list shows, with their lines), the
// call hierarchy's first level, the procedure list's counts and figures of one
// module. Targets: the build of 300 modules <= 300 ms, find usages <= 50 ms.
// Exit status 0 when they are met.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/xref/timing.h"
#include "client/project.h"
#include "client/xref/project_xref.h"
#include "platform/com/message.h"
#include "platform/system/folders.h"

namespace {

using namespace qm;
using Clock = std::chrono::steady_clock;
using bench::Median;
using bench::Millis;
namespace fs = std::filesystem;

class Quiet : public com::MessageService {
public:
    int Show(com::TextView, com::TextView, int) override { return com::msg::kOk; }
};

bool Measure(const fs::path &folder, int modules, int runs) {
    const std::string writer = com::ToUtf8(sys::ProgramFolder()) + "/bench_xref";
    const std::string command = writer + " --write '" + folder.string() + "' --modules " +
                                std::to_string(modules) + " > /dev/null";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "bench_xref_client: could not write the project\n");
        return false;
    }
    Quiet quiet;
    const fs::path vbp = folder / "Generated.vbp";
    const fs::path before = fs::current_path();
    fs::current_path(folder);
    auto project = com::MakeRef<client::CProject>(0, quiet);
    project->SetFileName(com::FromUtf8(vbp.string()));
    project->Analyze();
    const client::CodeWalk walk(project, project->Type());
    fs::current_path(before);
    uintmax_t bytes = 0;
    for (const fs::directory_entry &e : fs::directory_iterator(folder))
        if (e.path().extension() != ".vbp") bytes += e.file_size();

    // As the window builds it: the sources named on its thread, the rest on another.
    client::ProjectXref xref;
    std::vector<double> builds;
    for (int i = 0; i < runs; ++i)
        builds.push_back(Millis([&] {
            xref =
                client::ProjectXref::Build(client::IndexSources(walk, com::FromUtf8(vbp.string())));
        }));
    const double first = builds.front();
    const client::XrefSymbol trace{0, xref.IndexOf(0).FindProcedures(u"modShared.Trace").at(0)};
    const client::XrefSymbol proc{0, xref.IndexOf(0).FindProcedures(u"Proc1_3").at(0)};
    size_t traceRows = 0, procRows = 0;
    std::vector<double> usagesTrace, usagesProc, callers, callees, procList;
    const int32_t code = xref.PositionOf(0, 1);
    client::CodeRecords records = walk.Records(code, client::RecordParts::All);
    for (int i = 0; i < runs * 3; ++i) {
        usagesTrace.push_back(Millis([&] { traceRows = xref.Usages(trace).size(); }));
        usagesProc.push_back(Millis([&] { procRows = xref.Usages(proc).size(); }));
        callers.push_back(Millis([&] { xref.Callers(trace); }));
        callees.push_back(Millis([&] { xref.Callees(proc); }));
        // What a module's choice costs the procedure list: each line's procedure, its
        // count and figures.
        procList.push_back(Millis([&] {
            for (const client::ProcRecord &r : records.procedures) {
                if (r.kind.IsGeneral()) continue;
                const auto s =
                    xref.ProcedureIn(code, static_cast<uint32_t>(r.line),
                                     static_cast<uint32_t>(r.line + r.lines - 1), r.kind);
                if (s) {
                    xref.UsageCount(*s);
                    xref.MetricsOf(*s);
                }
            }
        }));
    }
    const double build = Median(builds);
    const double usages = std::max(Median(usagesTrace), Median(usagesProc));
    std::printf("%d modules (%.1f MB of module files); %d builds\n", modules, bytes / 1e6, runs);
    std::printf("  build, first                 %8.1f ms\n", first);
    std::printf("  build, median                %8.1f ms%s\n", build,
                modules == 300
                    ? (build <= 300 ? "  (target <= 300 ms: ok)" : "  (target <= 300 ms: NOT MET)")
                    : "");
    std::printf("  find usages of Trace         %8.3f ms  (%zu rows)\n", Median(usagesTrace),
                traceRows);
    std::printf("  find usages of a procedure   %8.3f ms  (%zu rows)%s\n", Median(usagesProc),
                procRows,
                usages <= 50 ? "  (target <= 50 ms: ok)" : "  (target <= 50 ms: NOT MET)");
    std::printf("  callers of Trace             %8.3f ms\n", Median(callers));
    std::printf("  callees of a procedure       %8.3f ms\n", Median(callees));
    std::printf("  a module's procedure list    %8.3f ms\n", Median(procList));
    return usages <= 50 && (modules != 300 || build <= 300);
}

} // namespace

int main() {
    char pattern[] = "/tmp/qm_xref_client_XXXXXX";
    if (!mkdtemp(pattern)) return 2;
    const fs::path root = pattern;
    bool ok = Measure(root / "p300", 300, 11);
    ok = Measure(root / "p5000", 5000, 5) && ok;
    std::error_code ec;
    fs::remove_all(root, ec);
    return ok ? 0 : 1;
}
