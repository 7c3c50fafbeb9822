/*
 * Reads projects into plain snapshots, spreading the slow part over threads. JobsOf runs first, on
 * the calling thread: it asks the walk for each code and makes one job and one module slot at the
 * same index. OnThreads then has ReadModule fill the slots, each written by a single thread, so no
 * lock is needed; the module list must not grow meanwhile. ReadForComparison adds a pairing step
 * in between, so that modules with identical files are read once or not at all.
 */
#include "client/compare/snapshot.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <new>
#include <thread>
#include <unordered_map>

#include "platform/system/native_path.h"

namespace qm::client::compare {
namespace {

using com::Text;
using com::TextView;

// "Module1.bas" gives "Module1" and "a.b.frm" gives "a.b". A title whose only dot comes first
// stays whole, so the name does not become empty.
TextView StemOf(TextView title) {
    const size_t dot = title.rfind(u'.');
    return dot == TextView::npos || dot == 0 ? title : title.substr(0, dot);
}

// A code as the file list knows it, read on the calling thread; its records are
// read on any.
struct Job {
    int32_t position = 0;
    com::Ref<com::Object> code;
    Text fileName;
    std::optional<com::Error> error;
};

// Fills the module's position, name and component and keeps what the reading threads need. A
// com::Error is stored in the job, so one bad code does not stop the rest.
Job MakeJob(const CodeWalk &walk, int32_t position, const Text &prefix, ModuleSnapshot &m) {
    Job job;
    job.position = m.position = position;
    try {
        const CodeInfo code = walk.Code(position);
        m.name = prefix + ModuleNameOf(code, walk.Type());
        m.component = code.component;
        job.fileName = code.fileName;
        job.code = walk.CodeObject(position);
    } catch (const com::Error &e) {
        job.error = e;
    }
    // A code that failed before it was named still needs a name to be listed by: the third code of
    // a group member becomes "[App.vbp] #3".
    if (m.name.empty()) m.name = prefix + u"#" + com::FromUtf8(std::to_string(position));
    return job;
}

// Runs on pool threads, where an escaping exception would end the process, so COM errors and lack
// of memory become the module's error.
void ReadModule(const Job &job, ModuleSnapshot &m) {
    if (job.error) {
        m.error = job.error;
        return;
    }
    try {
        CodeRecords records = ReadRecords(job.code, RecordParts::All);
        m.procedures.reserve(records.procedures.size());
        for (const ProcRecord &r : records.procedures)
            m.procedures.push_back({r.kind, r.name, r.line, r.Text()});
        // Records can come with an error as well; the procedures read up to then stay beside it.
        m.error = std::move(records.error);
    } catch (const com::Error &e) {
        m.error = e;
    } catch (const std::bad_alloc &) {
        m.procedures.clear();
        m.error = com::StdError(com::err::kOutOfMemory, u"Quillmap");
    }
}

} // namespace

// A module in a workbook goes by its own name, others by their file title without its ending. Each
// falls back on the other source when its own is empty.
Text ModuleNameOf(const CodeInfo &code, com::ProjectType type) {
    if ((type == com::ProjectType::Workbook || code.inWorkbook) && !code.name.empty())
        return code.name;
    return Text(StemOf(code.fileTitle.empty() ? code.name : code.fileTitle));
}

namespace {

// Every code of a project (of each member of a group) as a job, its module's place
// made in `out` in the project's order.
std::vector<Job> JobsOf(const CodeWalk &walk, TextView file, ProjectSnapshot &out) {
    out.file = Text(file);
    out.type = walk.Type();
    std::vector<Job> jobs;
    auto add = [&](const CodeWalk &w, const Text &prefix) {
        const int32_t n = w.CodesCount();
        for (int32_t i = 1; i <= n; ++i)
            jobs.push_back(MakeJob(w, i, prefix, out.modules.emplace_back()));
    };
    if (walk.Type() == com::ProjectType::VbGroup) {
        // A member project that could not be opened adds no modules. Positions start again at 1 in
        // each member, so the prefix tells their codes apart.
        for (const CodeWalk::Member &m : walk.Members())
            if (!m.error) add(m.Walk(), u"[" + m.fileTitle + u"] ");
    } else {
        add(walk, {});
    }
    return jobs;
}

// Runs work(0..count-1) on `threads` threads (0: one per core): each code is an
// analyzer of its own, read on any thread as the project search reads them.
template <typename Work> void OnThreads(size_t count, unsigned threads, const Work &work) {
    // hardware_concurrency may return 0 when the number of cores is unknown.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(count, 1)));
    std::atomic<size_t> next{0};
    auto run = [&] {
        // fetch_add hands each index to exactly one thread, and a slow module holds up only the
        // thread that reads it.
        for (size_t i; (i = next.fetch_add(1)) < count;)
            work(i);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(run);
    // The calling thread works too, which is why the pool starts at 1: three jobs on eight cores
    // use two pool threads and this one.
    run();
    for (std::thread &t : pool)
        t.join();
}

// A file's bytes, or nothing when it cannot be read.
std::optional<std::string> BytesOf(const Text &fileName) {
    std::ifstream in(sys::NativePath(fileName), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

} // namespace

ProjectSnapshot ReadSnapshot(const CodeWalk &walk, TextView file, unsigned threads) {
    ProjectSnapshot out;
    const std::vector<Job> jobs = JobsOf(walk, file, out);
    OnThreads(jobs.size(), threads, [&](size_t i) { ReadModule(jobs[i], out.modules[i]); });
    return out;
}

std::pair<ProjectSnapshot, ProjectSnapshot> ReadForComparison(const CodeWalk &walkA, TextView fileA,
                                                              const CodeWalk &walkB, TextView fileB,
                                                              bool sameProcedures,
                                                              unsigned threads) {
    std::pair<ProjectSnapshot, ProjectSnapshot> out;
    ProjectSnapshot &a = out.first, &b = out.second;
    const std::vector<Job> jobsA = JobsOf(walkA, fileA, a), jobsB = JobsOf(walkB, fileB, b);
    // Modules of one name, there once on each side, of one kind: their files are compared
    // before either is cut.
    std::unordered_map<Text, std::pair<size_t, size_t>> byName; // A, B place; SIZE_MAX none
    auto index = [&](const ProjectSnapshot &s, bool second) {
        for (size_t i = 0; i < s.modules.size(); ++i) {
            auto [it, fresh] = byName.try_emplace(com::LowerAscii(s.modules[i].name),
                                                  std::pair{SIZE_MAX, SIZE_MAX});
            size_t &slot = second ? it->second.second : it->second.first;
            // The first module of a name stores its place and a second one marks the name as
            // ambiguous; further ones leave that mark. Both special values are at least SIZE_MAX -
            // 1, which the pairing loop tests for.
            slot = slot == SIZE_MAX ? i : SIZE_MAX - 1; // a name there twice pairs no file
        }
    };
    index(a, false);
    index(b, true);
    struct Work {
        size_t a = SIZE_MAX, b = SIZE_MAX;
    };
    std::vector<Work> work;
    std::vector<bool> pairedA(a.modules.size()), pairedB(b.modules.size());
    for (const auto &[name, places] : byName) {
        const auto [ia, ib] = places;
        if (ia >= SIZE_MAX - 1 || ib >= SIZE_MAX - 1) continue;
        // A form and a class of one name are not paired here; each is then read alone below.
        if (a.modules[ia].component != b.modules[ib].component) continue;
        work.push_back({ia, ib});
        pairedA[ia] = pairedB[ib] = true;
    }
    for (size_t i = 0; i < a.modules.size(); ++i)
        if (!pairedA[i]) work.push_back({i, SIZE_MAX});
    for (size_t i = 0; i < b.modules.size(); ++i)
        if (!pairedB[i]) work.push_back({SIZE_MAX, i});
    // Each module is in exactly one work item, so no two threads write the same slot. The order of
    // the items does not matter, since results go to their slots by index.
    OnThreads(work.size(), threads, [&](size_t k) {
        const Work &w = work[k];
        if (w.a != SIZE_MAX && w.b != SIZE_MAX && !jobsA[w.a].error && !jobsB[w.b].error) {
            const std::optional<std::string> ba = BytesOf(jobsA[w.a].fileName);
            // Testing `ba` first keeps two unreadable files from counting as equal, and spares
            // reading B's file when A's failed.
            if (ba && ba == BytesOf(jobsB[w.b].fileName)) {
                ModuleSnapshot &ma = a.modules[w.a], &mb = b.modules[w.b];
                ma.sameFile = mb.sameFile = true;
                if (!sameProcedures) return;
                ReadModule(jobsB[w.b], mb);
                // Equal bytes mean equal records, so A takes a copy of what was read for B, any
                // error included.
                ma.procedures = mb.procedures;
                ma.error = mb.error;
                return;
            }
        }
        // Reached by unpaired modules and by pairs whose files differ or could not be compared. A
        // failed job passes its error on through ReadModule.
        if (w.a != SIZE_MAX) ReadModule(jobsA[w.a], a.modules[w.a]);
        if (w.b != SIZE_MAX) ReadModule(jobsB[w.b], b.modules[w.b]);
    });
    return out;
}

} // namespace qm::client::compare
