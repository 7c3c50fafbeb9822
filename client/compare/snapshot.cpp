#include "client/compare/snapshot.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <thread>

namespace qm::client::compare {
namespace {

using com::Text;
using com::TextView;

TextView StemOf(TextView title) {
    const size_t dot = title.rfind(u'.');
    return dot == TextView::npos || dot == 0 ? title : title.substr(0, dot);
}

// A code as the file list knows it, read on the calling thread; its records are
// read on any.
struct Job {
    int32_t position = 0;
    com::Ref<com::Object> code;
    std::optional<com::Error> error;
};

Job MakeJob(const CodeWalk &walk, int32_t position, const Text &prefix, ModuleSnapshot &m) {
    Job job;
    job.position = m.position = position;
    try {
        const CodeInfo code = walk.Code(position);
        m.name = prefix + ModuleNameOf(code, walk.Type());
        m.component = code.component;
        job.code = walk.CodeObject(position);
    } catch (const com::Error &e) {
        job.error = e;
    }
    if (m.name.empty()) m.name = prefix + u"#" + com::FromUtf8(std::to_string(position));
    return job;
}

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
        m.error = std::move(records.error);
    } catch (const com::Error &e) {
        m.error = e;
    } catch (const std::bad_alloc &) {
        m.procedures.clear();
        m.error = com::StdError(com::err::kOutOfMemory, u"Quillmap");
    }
}

} // namespace

Text ModuleNameOf(const CodeInfo &code, com::ProjectType type) {
    if (type == com::ProjectType::Workbook && !code.name.empty()) return code.name;
    return Text(StemOf(code.fileTitle.empty() ? code.name : code.fileTitle));
}

ProjectSnapshot ReadSnapshot(const CodeWalk &walk, TextView file, unsigned threads) {
    ProjectSnapshot out;
    out.file = Text(file);
    out.type = walk.Type();
    std::vector<Job> jobs;
    auto add = [&](const CodeWalk &w, const Text &prefix) {
        const int32_t n = w.CodesCount();
        for (int32_t i = 1; i <= n; ++i)
            jobs.push_back(MakeJob(w, i, prefix, out.modules.emplace_back()));
    };
    if (walk.Type() == com::ProjectType::VbGroup) {
        for (const CodeWalk::Member &m : walk.Members())
            if (!m.error) add(m.Walk(), u"[" + m.fileTitle + u"] ");
    } else {
        add(walk, {});
    }
    // Each code is its own analyzer: they read on separate threads, as the project search does.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(jobs.size(), 1)));
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();)
            ReadModule(jobs[i], out.modules[i]);
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();
    return out;
}

} // namespace qm::client::compare
