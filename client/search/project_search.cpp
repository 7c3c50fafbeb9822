#include "client/search/project_search.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>

#include "client/code_records.h"
#include "client/file_helpers.h"
#include "client/ui_text.h"
#include "platform/com/client.h"
#include "platform/com/error.h"

namespace qm::client {
namespace {

// Runs `work` for every position on `threads` threads and hands each result
// to `emit` in position order (under one lock), until `cancel` is set.
template <class Result, class Work, class Emit>
size_t InOrder(size_t total, unsigned threads, const std::atomic<bool> &cancel, Work work,
               Emit emit) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = static_cast<unsigned>(std::min<size_t>(threads, std::max<size_t>(total, 1)));
    std::mutex mu;
    std::vector<std::optional<Result>> ready(total);
    size_t next = 0, emitted = 0, done = 0;
    auto run = [&] {
        for (;;) {
            size_t k;
            {
                std::lock_guard lock(mu);
                if (next >= total || cancel.load()) return;
                k = next++;
            }
            Result r = work(k);
            std::lock_guard lock(mu);
            ready[k] = std::move(r);
            ++done;
            // After a cancel nothing more is handed on or counted, whatever other threads
            // had already finished.
            while (emitted < total && ready[emitted] && !cancel.load()) {
                emit(std::move(*ready[emitted]), done);
                ready[emitted].reset();
                ++emitted;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back(run);
    run();
    for (std::thread &t : pool)
        t.join();
    return emitted;
}

// Lines from which a module's own records are searched in parallel.
constexpr size_t kLargeModule = 20000;

// The record's text, read under the shared hold: a record may make its text
// only when asked, and the window asks for texts only under the exclusive one.
std::shared_ptr<const com::Text> TextOf(const ProcRecord &r, std::shared_mutex &analysing) {
    std::shared_lock hold(analysing);
    return std::make_shared<const com::Text>(r.Text());
}

// Reads the module's records under the shared hold; their texts are read as
// they are searched, outside it.
CodeRecords ReadUnderHold(const com::Ref<com::Object> &code, std::shared_mutex &analysing) {
    std::shared_lock hold(analysing);
    return ReadRecords(code, RecordParts::All);
}

ModuleHits SearchModuleOnce(const SearchModule &m, const LineMatcher &matcher,
                            const SearchOptions &options, std::shared_mutex &analysing,
                            const std::atomic<bool> &cancel) {
    ModuleHits out;
    out.position = m.position;
    out.title = m.title;
    std::vector<ProcRecord> records;
    try {
        CodeRecords read = ReadUnderHold(m.code, analysing);
        // A module that cannot be read offers nothing to find.
        if (read.error)
            out.error = ReadErrorText(*read.error, m.fileName);
        else
            records = std::move(read.procedures);
    } catch (const std::exception &e) {
        out.error = com::FromUtf8(e.what());
    }
    auto searchRecord = [&](size_t i) {
        const ProcRecord &r = records[i];
        ProcedureHits p;
        std::shared_ptr<const com::Text> text;
        try {
            text = TextOf(r, analysing);
        } catch (const std::exception &) {
            return p; // a text that cannot be made has nothing to find
        }
        // A record without a place counts its own lines.
        const int32_t first = r.line > 0 ? r.line : 1;
        SearchText(*text, matcher, options,
                   [&](size_t k, com::TextView line, const std::vector<LineHit> &hits) {
                       p.lines.push_back(
                           {first + static_cast<int32_t>(k), line, p.marks.size(), hits.size()});
                       p.marks.insert(p.marks.end(), hits.begin(), hits.end());
                   });
        if (!p.lines.empty()) {
            p.text = std::move(text);
            p.index = static_cast<int32_t>(i + 1);
            p.name = r.name;
            p.kind = r.kind;
        }
        return p;
    };
    auto keep = [&](ProcedureHits &&p, size_t) {
        if (!p.lines.empty()) out.procedures.push_back(std::move(p));
    };
    size_t lines = 0;
    for (const ProcRecord &r : records)
        lines += static_cast<size_t>(std::max(r.lines, 0));
    // A large module's records are made and searched on every core too.
    const unsigned threads = lines >= kLargeModule ? 0 : 1;
    InOrder<ProcedureHits>(records.size(), threads, cancel, searchRecord, keep);
    return out;
}

} // namespace

std::vector<ProcedureEntry> ListProcedures(const std::vector<SearchModule> &modules,
                                           const std::atomic<bool> &cancel,
                                           std::shared_mutex &analysing, unsigned threads) {
    std::vector<ProcedureEntry> out;
    InOrder<std::vector<ProcedureEntry>>(
        modules.size(), threads, cancel,
        [&](size_t k) {
            std::vector<ProcedureEntry> entries;
            const SearchModule &m = modules[k];
            try {
                // A module that cannot be read offers what was read before.
                for (ProcRecord &r : ReadUnderHold(m.code, analysing).procedures)
                    if (!r.kind.IsGeneral())
                        entries.push_back(
                            {m.position, m.title, r.index, std::move(r.name), r.kind});
            } catch (const std::exception &) {
            }
            return entries;
        },
        [&](std::vector<ProcedureEntry> &&entries, size_t) {
            for (ProcedureEntry &e : entries)
                out.push_back(std::move(e));
        });
    return out;
}

SearchRun SearchProject(const std::vector<SearchModule> &modules, const LineMatcher &matcher,
                        const SearchOptions &options, const SearchReport &report,
                        const std::atomic<bool> &cancel, std::shared_mutex &analysing,
                        unsigned threads) {
    const size_t total = modules.size();
    SearchRun run;
    size_t reported = 0;
    const size_t emitted = InOrder<ModuleHits>(
        total, threads, cancel,
        [&](size_t k) { return SearchModuleOnce(modules[k], matcher, options, analysing, cancel); },
        [&](ModuleHits &&h, size_t done) {
            if (!h.procedures.empty() || !h.error.empty()) {
                for (const ProcedureHits &p : h.procedures)
                    run.lines += p.lines.size();
                if (!h.error.empty()) ++run.unread;
                if (report.module) report.module(std::move(h));
            }
            if (report.progress && done > reported && !cancel.load()) {
                reported = done;
                report.progress(done, total);
            }
        });
    run.modules = emitted;
    run.cancelled = cancel.load();
    return run;
}

} // namespace qm::client
