/*
 * Searches modules on several threads and reports the results in the order of the modules given.
 * Each thread takes the next module number, searches that module without holding the run's lock,
 * then stores the result and hands on whatever is complete from the front. A module's records are
 * copied out under the shared `analysing` lock, so slow matching does not hold that lock.
 * Cancelling is noticed between modules and between procedures, and SearchProject returns after
 * its threads have ended.
 */
#include "viewer/search/project_search.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/com/client.h"
#include "platform/com/error.h"

namespace qm::viewer {
namespace {

struct Record {
    com::Text name, text;
    int32_t procType = 0, line = 0;
};

// Reads the module's records under the shared hold; the search runs outside it.
std::vector<Record> ReadRecords(const com::Ref<com::Object> &code, std::shared_mutex &analysing) {
    std::shared_lock hold(analysing);
    com::Call(code, "Analyze");
    const int32_t n = com::Get(code, "ProceduresCount").ToLong();
    std::vector<Record> records;
    // A negative count would turn into a huge size_t.
    records.reserve(static_cast<size_t>(std::max(n, 0)));
    for (int32_t i = 1; i <= n; ++i) {
        const com::Ref<com::Object> proc =
            com::Get(code, "Procedures", {com::Variant(i)}).ToObject();
        Record r;
        r.name = com::Get(proc, "Name").ToText();
        r.procType = com::Get(proc, "ProcType").ToLong();
        r.text = com::Get(proc, "ProcText").ToText();
        r.line = com::Get(proc, "LineNumber").ToLong();
        records.push_back(std::move(r));
    }
    return records;
}

ModuleHits SearchModuleOnce(const SearchModule &m, const LineMatcher &matcher,
                            const SearchOptions &options, std::shared_mutex &analysing,
                            const std::atomic<bool> &cancel) {
    ModuleHits out;
    out.position = m.position;
    out.title = m.title;
    std::vector<Record> records;
    try {
        // A failure leaves `records` empty, so the module is reported with its error and no
        // procedures, and the other modules go on.
        records = ReadRecords(m.code, analysing);
    } catch (const com::Error &e) {
        out.error = e.description();
    } catch (const std::exception &e) {
        out.error = com::FromUtf8(e.what());
    }
    for (size_t i = 0; i < records.size() && !cancel.load(std::memory_order_relaxed); ++i) {
        const Record &r = records[i];
        ProcedureHits p;
        SearchText(r.text, matcher, options,
                   [&](size_t k, com::TextView line, const std::vector<LineHit> &hits) {
                       // A record without a place counts its own lines.
                       const int32_t first = r.line > 0 ? r.line : 1;
                       p.lines.push_back({first + static_cast<int32_t>(k), com::Text(line), hits});
                   });
        if (p.lines.empty()) continue;
        // The place among all records, counted from 1 as in "Procedures", even when earlier ones
        // had no hits.
        p.index = static_cast<int32_t>(i + 1);
        p.name = r.name;
        p.procType = r.procType;
        out.procedures.push_back(std::move(p));
    }
    return out;
}

} // namespace

// The calls of `report` come one at a time, but on whichever search thread finished a module. They
// run under `mu`, so a callback must not wait for another search thread.
SearchRun SearchProject(const std::vector<SearchModule> &modules, const LineMatcher &matcher,
                        const SearchOptions &options, const SearchReport &report,
                        const std::atomic<bool> &cancel, std::shared_mutex &analysing,
                        unsigned threads) {
    const size_t total = modules.size();
    // hardware_concurrency may answer 0 when the number is unknown.
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(total, 1)));

    std::mutex mu; // guards everything below and the calls of `report`
    std::vector<std::optional<ModuleHits>> ready(total);
    size_t next = 0, emitted = 0, done = 0;
    SearchRun run;

    auto work = [&] {
        for (;;) {
            size_t k;
            {
                std::lock_guard lock(mu);
                if (next >= total || cancel.load()) return;
                k = next++;
            }
            ModuleHits hits = SearchModuleOnce(modules[k], matcher, options, analysing, cancel);
            std::lock_guard lock(mu);
            // If module 1 is done before module 0 it waits here, and the thread that finishes 0
            // hands on both.
            ready[k] = std::move(hits);
            ++done;
            // Hand on every module from the first not yet handed on, in order.
            while (emitted < total && ready[emitted]) {
                ModuleHits &h = *ready[emitted];
                if (!cancel.load() && (!h.procedures.empty() || !h.error.empty())) {
                    // The lines are counted before the move below empties `h`.
                    for (const ProcedureHits &p : h.procedures)
                        run.lines += p.lines.size();
                    if (report.module) report.module(std::move(h));
                }
                ready[emitted].reset();
                // Modules without hits count too, so run.modules tells how many were passed, not
                // how many were reported.
                ++emitted;
            }
            // `done` may run ahead of `emitted` while a finished module waits its turn.
            if (report.progress && !cancel.load()) report.progress(done, total);
        }
    };
    std::vector<std::thread> pool;
    // Counting starts at 1 because the calling thread works as well: 4 threads mean 3 new ones.
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();
    // After the joins no other thread writes these, so no lock is needed.
    run.modules = emitted;
    run.cancelled = cancel.load();
    return run;
}

} // namespace qm::viewer
