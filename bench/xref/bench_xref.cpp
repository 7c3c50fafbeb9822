// Times the cross-reference index over generated projects held in memory: a
// 5,000-module one and a 300-module one (standard modules, classes and forms
// that call each other by plain, qualified and typed names, with locals, With
// blocks, comments, strings and continued lines; every procedure also calls
// one shared Trace). Measures the build (the first, as a program that builds
// once pays it, and the median of fresh builds), find usages, callers, one-module
// updates and the metrics. `--write DIR` writes the 5,000 modules as files with
// a .vbp instead, so that a peer (ctags -R) can be timed over the same text;
// `--modules N` writes that many instead; `--threads N` sets the index's threads (0: one
// per processor).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/xref/timing.h"
#include "engine_common/xref/call_graph.h"
#include "engine_common/xref/index.h"
#include "engine_common/xref/metrics.h"
#include "engine_common/xref/usage.h"

namespace {

using namespace qm;
using Clock = std::chrono::steady_clock;
using bench::Median;
using bench::Millis;

// Every module gets this many, so a procedure number drawn below it exists in whichever module is
// called. The measurements look up Proc1_3 by name and need at least 4.
constexpr int kProcedures = 10;

// Module 0 is the shared one every procedure traces through.
std::string ModuleName(int m, int modules) {
    // The last digit sets the kind: 0 to 6 standard, 7 and 8 class, 9 form. TypeOf makes the same
    // cut, and the two must agree, since generated code and file names combine the prefix with the
    // type.
    const int kind = m % 10;
    (void)modules;
    if (m == 0) return "modShared";
    if (kind < 7) return "mod" + std::to_string(m);
    if (kind < 9) return "cls" + std::to_string(m);
    return "frm" + std::to_string(m);
}

com::ComponentType TypeOf(int m) {
    const int kind = m % 10;
    return kind < 7   ? com::ComponentType::Standard
           : kind < 9 ? com::ComponentType::Class
                      : com::ComponentType::Form;
}

// A small deterministic generator, so every run builds the same project.
struct Lcg {
    // Unsigned arithmetic wraps modulo 2^64, which is the generator's modulus.
    uint64_t state;
    int Next(int bound) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The low bits of a generator with a power-of-two modulus repeat after short periods, so
        // the upper 31 are used; they also fit an int. `bound` must be above zero.
        return static_cast<int>((state >> 33) % static_cast<uint64_t>(bound));
    }
};

// Draws until the number is of the wanted kind, about 7 in 10 at first try. Module 0 is standard,
// so one module is enough to end the loop.
int StandardModule(Lcg &r, int modules) {
    for (;;) {
        const int m = r.Next(modules);
        if (TypeOf(m) == com::ComponentType::Standard) return m;
    }
}
// Needs at least 8 modules, as the lowest class is number 7 and the loop returns for nothing else.
int ClassModule(Lcg &r, int modules) {
    for (;;) {
        const int m = r.Next(modules);
        if (TypeOf(m) == com::ComponentType::Class) return m;
    }
}

// The generator is seeded from `m` alone, so the same `m` and `modules` give the same lines, in
// memory or on disk, in whatever order modules are made. Adding, removing or reordering a draw
// changes all text drawn after it. A standard module has 285 lines, module 0 has 289, a class 289
// and a form 297, which makes 1,435,004 for 5,000 modules.
std::vector<std::string> ModuleLines(int m, int modules) {
    Lcg r{static_cast<uint64_t>(m) * 7919 + 17};
    const std::string name = ModuleName(m, modules);
    const com::ComponentType type = TypeOf(m);
    std::vector<std::string> l;
    // Classes and forms open with the designer header their files carry; a standard module starts
    // at its Attribute line.
    if (type == com::ComponentType::Class) {
        l = {"VERSION 1.0 CLASS", "BEGIN", "  MultiUse = -1  'True", "END"};
    } else if (type == com::ComponentType::Form) {
        l = {"VERSION 5.00",
             "Begin VB.Form " + name,
             "   Caption         =   \"Form\"",
             "   Begin VB.CommandButton cmdGo",
             "      Caption         =   \"Go\"",
             "   End",
             "   Begin VB.TextBox txtValue",
             "   End",
             "End"};
    }
    l.push_back("Attribute VB_Name = \"" + name + "\"");
    l.push_back("Option Explicit");
    l.push_back("");
    l.push_back("' Generated module " + name + ": counters and their helpers");
    l.push_back("Private mlngTotal As Long");
    l.push_back("Private mstrLabel As String");
    l.push_back("Public Const MAX_" + std::to_string(m) + " As Long = 100");
    // These four lines push the rest of module 0 down: its Enum starts at index 11, where mod1 has
    // it at 7. Edits by line index in Measure depend on such positions.
    if (m == 0) {
        l.push_back("Public glngTraced As Long");
        l.push_back("Public Sub Trace(ByVal strText As String)");
        l.push_back("    glngTraced = glngTraced + 1");
        l.push_back("End Sub");
    }
    l.push_back("Public Enum Colour" + std::to_string(m));
    l.push_back("    Red" + std::to_string(m) + " = 1");
    l.push_back("    Green" + std::to_string(m));
    l.push_back("End Enum");
    l.push_back("Private Type Pair" + std::to_string(m));
    l.push_back("    lngKey As Long");
    l.push_back("    strValue As String");
    l.push_back("End Type");
    l.push_back("");
    for (int p = 0; p < kProcedures; ++p) {
        const std::string proc = "Proc" + std::to_string(m) + "_" + std::to_string(p);
        // May draw this module itself or module 0, so some qualified calls stay inside their own
        // module.
        const int other = StandardModule(r, modules);
        const std::string otherProc =
            "Proc" + std::to_string(other) + "_" + std::to_string(r.Next(kProcedures));
        const int cls = ClassModule(r, modules);
        l.push_back("' " + proc + ": adds up the values of the list");
        // The head is continued on the next line, so a procedure's parameters have to be gathered
        // across two lines.
        l.push_back("Public Function " + proc + "(ByVal lngStart As Long, _");
        l.push_back("        Optional ByVal strName As String = \"\") As Long");
        l.push_back("    Dim lngIdx As Long, lngSum As Long");
        l.push_back("    Trace \"" + proc + "\"");
        // The type written here is what ties the later calls through objItem to one class; the
        // calls below must use the same `cls`.
        l.push_back("    Dim objItem As New cls" + std::to_string(cls));
        l.push_back("    Dim udtPair As Pair" + std::to_string(m));
        l.push_back("    For lngIdx = lngStart To MAX_" + std::to_string(m));
        l.push_back("        If lngIdx Mod 2 = 0 And lngSum < 1000 Then");
        l.push_back("            lngSum = lngSum + " + ModuleName(other, modules) + "." +
                    otherProc + "(lngIdx, \"count\")");
        l.push_back("        ElseIf lngIdx Mod 3 = 0 Then");
        l.push_back("            lngSum = lngSum + objItem.Proc" + std::to_string(cls) + "_" +
                    std::to_string(r.Next(kProcedures)) + "(lngIdx) ' typed call");
        l.push_back("        Else");
        l.push_back("            udtPair.lngKey = lngIdx: udtPair.strValue = strName");
        l.push_back("        End If");
        l.push_back("    Next");
        l.push_back("    With objItem");
        // The leading dot makes the call depend on the enclosing With, and through it on the type
        // of objItem.
        l.push_back("        .Proc" + std::to_string(cls) + "_0 lngSum, \"with\"");
        l.push_back("    End With");
        l.push_back("    Select Case lngSum");
        l.push_back("    Case 0: mstrLabel = \"none\"");
        l.push_back("    Case Else: mstrLabel = CStr(lngSum) & \" items\"");
        l.push_back("    End Select");
        // From the second procedure on, each calls the one before it by plain name, a chain of
        // nine calls per module. Proc1_4 is thus sure to call Proc1_3, whose callers are timed.
        if (p > 0)
            l.push_back("    mlngTotal = mlngTotal + Proc" + std::to_string(m) + "_" +
                        std::to_string(p - 1) + "(lngSum)");
        l.push_back("    " + proc + " = lngSum + Red" + std::to_string(m));
        l.push_back("End Function");
        l.push_back("");
    }
    // The handler's name matches the cmdGo button in the form's header, and its call leaves out
    // the optional second argument.
    if (type == com::ComponentType::Form) {
        l.push_back("Private Sub cmdGo_Click()");
        l.push_back("    txtValue.Text = CStr(Proc" + std::to_string(m) + "_0(1))");
        l.push_back("End Sub");
    }
    return l;
}

xref::ModuleSource Source(int m, int modules) {
    xref::ModuleSource s;
    s.name = com::FromUtf8(ModuleName(m, modules));
    s.type = TypeOf(m);
    // Lines go in without line ends; Write adds CR LF to the same lines when they go to files.
    for (const std::string &line : ModuleLines(m, modules))
        s.lines.push_back(com::FromUtf8(line));
    return s;
}

std::vector<xref::ModuleSource> Project(int modules) {
    std::vector<xref::ModuleSource> out;
    out.reserve(modules);
    for (int m = 0; m < modules; ++m)
        out.push_back(Source(m, modules));
    return out;
}

// Linux gives ru_maxrss in kilobytes. It is the highest value since the process started, so the
// figure for a later, smaller project includes the peak of an earlier, larger one.
long PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// `runs` must be at least 1, because everything after the build loop uses the index its last pass
// leaves behind.
void Measure(int modules, int runs, unsigned threads) {
    const std::vector<xref::ModuleSource> project = Project(modules);
    size_t lines = 0;
    for (const xref::ModuleSource &m : project)
        lines += m.lines.size();
    const xref::IndexOptions options{threads};

    // Fresh indexes each time: taking down the last one is no part of a build.
    std::vector<double> build, teardown;
    std::optional<xref::Index> index;
    for (int i = 0; i < runs; ++i) {
        // Build consumes its argument, so each pass needs its own copy, made outside the timing.
        std::vector<xref::ModuleSource> copy = project;
        // The first pass has no index to take down, so 7 runs give 7 build times but 6 teardown
        // times.
        if (index) teardown.push_back(Millis([&] { index.reset(); }));
        index.emplace(xref::Host::VbProject, options);
        build.push_back(Millis([&] { index->Build(std::move(copy)); }));
    }
    size_t refs = 0, tokens = 0, symbols = 0;
    for (uint32_t m = 0; m < index->ModuleCount(); ++m) {
        refs += index->References(m).size();
        tokens += index->Tokens(m).tokens.size();
        symbols += index->Symbols(m).size();
    }

    // These names rely on the generated text: Trace stands only in module 0, and module 1 is a
    // standard one. Every module declares its own mlngTotal, so the third lookup finds many and
    // takes the first.
    const xref::SymbolId trace = index->FindProcedures(u"modShared.Trace").at(0);
    const xref::SymbolId proc = index->FindProcedures(u"mod1.Proc1_3").at(0);
    const xref::SymbolId variable = index->FindSymbols(u"mlngTotal").at(0);
    std::vector<double> busy, narrow, local, callers, at;
    size_t busyFound = 0;
    for (int i = 0; i < runs; ++i) {
        // The heavy case: ten calls in each module make 50,000 calls of Trace in the 5,000-module
        // project.
        busy.push_back(Millis([&] { busyFound = index->Usages(trace).size(); }));
        narrow.push_back(Millis([&] { (void)index->Usages(proc); }));
        local.push_back(Millis([&] { (void)index->Usages(variable); }));
        // This takes the name and not an id found beforehand, so its time includes finding the
        // procedure.
        callers.push_back(Millis([&] { (void)xref::CallersOf(*index, u"mod1.Proc1_3"); }));
        at.push_back(Millis([&] { (void)index->SymbolAt(1, 40, 22); }));
    }

    // One standard module: the same text, a body changed, a new public procedure;
    // then the shared module's body, and its declarations, which every module reads.
    auto update = [&](uint32_t m, auto &&edit, std::vector<double> &times, uint32_t &resolved) {
        // Copying the lines and editing them stay outside the timing; only UpdateModuleText is
        // measured. `resolved` is overwritten on each pass, so the count printed is the last
        // run's.
        for (int i = 0; i < runs; ++i) {
            std::vector<com::Text> text(index->Lines(m).begin(), index->Lines(m).end());
            edit(text, i);
            times.push_back(Millis([&] { index->UpdateModuleText(m, std::move(text)); }));
            resolved = index->LastResolvedCount();
        }
    };
    const uint32_t target = 1;
    std::vector<double> same, body, added, sharedBody, sharedDecl;
    uint32_t sameN = 0, bodyN = 0, addedN = 0, sharedBodyN = 0, sharedDeclN = 0;
    // The empty edit hands back equal text, giving the cost of an update that changes nothing.
    update(
        target, [](std::vector<com::Text> &, int) {}, same, sameN);
    update(
        target,
        [](std::vector<com::Text> &t, int i) {
            // In mod1 index 30 is the End If inside Proc1_0's loop, so only a comment is added and
            // no declaration moves. The run number makes each edit differ from the one before.
            t[30] += u" ' edited " + com::FromUtf8(std::to_string(i));
        },
        body, bodyN);
    update(
        target,
        [](std::vector<com::Text> &t, int i) {
            // Goes after the module's last procedure, so existing lines keep their positions; the
            // run number keeps the names Added0, Added1 and so on distinct.
            t.push_back(u"Public Sub Added" + com::FromUtf8(std::to_string(i)) + u"()");
            t.push_back(u"    mlngTotal = 0");
            t.push_back(u"End Sub");
        },
        added, addedN);
    update(
        0,
        [](std::vector<com::Text> &t, int i) {
            t[14] += u" + " + com::FromUtf8(std::to_string(i));
        },
        sharedBody, sharedBodyN);
    update(
        0,
        [](std::vector<com::Text> &t, int i) {
            t.insert(t.begin() + 12,
                     u"Public glngOther" + com::FromUtf8(std::to_string(i)) + u" As Long");
        },
        sharedDecl, sharedDeclN);

    std::vector<double> metrics, unused, dot;
    // At most three passes. They come after the updates, so they work on the edited project, while
    // the token, symbol and reference counts were taken before it.
    for (int i = 0; i < std::min(runs, 3); ++i) {
        metrics.push_back(Millis([&] { (void)xref::ComputeMetrics(*index); }));
        unused.push_back(Millis([&] { (void)xref::UnusedProcedures(*index); }));
        dot.push_back(Millis([&] { (void)xref::CallGraphDot(*index); }));
    }

    // Multiplication binds tighter than the shift, so these are bytes cut down to whole MiB:
    // 16,000,000 bytes print as 15. They cover the elements alone, not memory these own elsewhere.
    // The temporary string for the thread count lives until printf returns, so its pointer holds.
    std::printf("%d modules, %zu lines, %zu tokens (%zu MB), %zu symbols (%zu MB), %zu references "
                "(%zu MB); threads %s; peak %ld MB\n",
                modules, lines, tokens, tokens * sizeof(xref::Token) >> 20, symbols,
                symbols * sizeof(xref::Symbol) >> 20, refs, refs * sizeof(xref::Reference) >> 20,
                threads == 0 ? "auto" : std::to_string(threads).c_str(), PeakMegabytes());
    std::printf("  build, first                %8.1f ms\n", build.front());
    std::printf("  build, median of %2d         %8.1f ms  (taking one down: %.1f ms)\n", runs,
                Median(build), teardown.empty() ? 0.0 : Median(teardown));
    std::printf("  usages of Trace             %8.3f ms  (%zu references)\n", Median(busy),
                busyFound);
    std::printf("  usages of a procedure       %8.3f ms\n", Median(narrow));
    std::printf("  usages of a module variable %8.3f ms\n", Median(local));
    std::printf("  callers of Module.Proc      %8.3f ms\n", Median(callers));
    std::printf("  symbol at a place           %8.3f ms\n", Median(at));
    std::printf("  update, same text           %8.2f ms  (%u modules resolved)\n", Median(same),
                sameN);
    std::printf("  update, a body changed      %8.2f ms  (%u)\n", Median(body), bodyN);
    std::printf("  update, a new procedure     %8.2f ms  (%u)\n", Median(added), addedN);
    std::printf("  update, shared body         %8.2f ms  (%u)\n", Median(sharedBody), sharedBodyN);
    std::printf("  update, shared declarations %8.2f ms  (%u)\n", Median(sharedDecl), sharedDeclN);
    std::printf("  metrics of the project      %8.1f ms\n", Median(metrics));
    std::printf("  unused procedures           %8.1f ms\n", Median(unused));
    std::printf("  call graph in DOT           %8.1f ms\n", Median(dot));
}

// Existing files of the same names are replaced, but others in the folder stay, so a smaller
// project written over a larger one leaves the extra modules lying there.
void Write(const std::filesystem::path &dir, int modules) {
    std::filesystem::create_directories(dir);
    std::ofstream vbp(dir / "Generated.vbp", std::ios::binary);
    for (int m = 0; m < modules; ++m) {
        const com::ComponentType type = TypeOf(m);
        const std::string name = ModuleName(m, modules);
        const std::string file = name + (type == com::ComponentType::Standard ? ".bas"
                                         : type == com::ComponentType::Class  ? ".cls"
                                                                              : ".frm");
        // Standard modules and classes are listed as name and file, such as Module=mod1; mod1.bas
        // or Class=cls7; cls7.cls, and a form by its file alone, Form=frm9.frm.
        if (type == com::ComponentType::Standard)
            vbp << "Module=" << name << "; " << file << "\r\n";
        if (type == com::ComponentType::Class) vbp << "Class=" << name << "; " << file << "\r\n";
        if (type == com::ComponentType::Form) vbp << "Form=" << file << "\r\n";
        std::ofstream out(dir / file, std::ios::binary);
        for (const std::string &line : ModuleLines(m, modules))
            out << line << "\r\n";
    }
    std::printf("wrote %d modules and Generated.vbp into %s\n", modules, dir.c_str());
}

} // namespace

int main(int argc, char **argv) {
    unsigned threads = 0;
    const char *write = nullptr;
    int modules = 5000;
    for (int i = 1; i < argc; ++i) {
        // An option given last, without its value, is passed over, as is an unknown argument.
        if (std::strcmp(argv[i], "--write") == 0 && i + 1 < argc) write = argv[++i];
        // Has an effect only together with --write; the measured projects keep their fixed sizes.
        if (std::strcmp(argv[i], "--modules") == 0 && i + 1 < argc)
            modules = std::max(1, std::atoi(argv[++i]));
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            threads = static_cast<unsigned>(std::atoi(argv[++i]));
    }
    if (write) {
        Write(write, modules);
        return 0;
    }
    // The large project runs first, so its peak memory is not mixed with that of the small one.
    Measure(5000, 7, threads);
    Measure(300, 11, threads);
    return 0;
}
