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
// to `emit` in position order (under one lock), until `cancel` is set. `take(k)`
// runs under the same lock as position k is taken, so in position order.
template <class Result, class Work, class Emit, class Take = void (*)(size_t)>
size_t InOrder(
    size_t total, unsigned threads, const std::atomic<bool> &cancel, Work work, Emit emit,
    Take take = [](size_t) {}) {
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
                take(k);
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

// The progress of a search in units: every module's share handed out over its lines
// and made whole when it is done. Reported when it has grown by a thousandth.
class ProgressMeter {
public:
    ProgressMeter(size_t modules, const SearchReport &report, const std::atomic<bool> &cancel)
        : total_(modules * kProgressUnits), report_(report), cancel_(cancel) {}

    void Add(size_t units) {
        if (units == 0 || total_ == 0 || !report_.progress) return;
        const size_t done = done_.fetch_add(units) + units;
        if (done * 1000 / total_ == (done - units) * 1000 / total_ && done != total_) return;
        std::lock_guard lock(mu_);
        // After a cancel nothing more is counted.
        if (done <= reported_ || cancel_.load()) return;
        reported_ = done;
        report_.progress(done, total_);
    }

private:
    const size_t total_;
    const SearchReport &report_;
    const std::atomic<bool> &cancel_;
    std::atomic<size_t> done_{0};
    std::mutex mu_;
    size_t reported_ = 0;
};

// One module's share of the progress, given out as its lines are searched.
class ModuleShare {
public:
    explicit ModuleShare(ProgressMeter *meter) : meter_(meter) {}
    void SetLines(size_t lines) { lines_ = std::max<size_t>(lines, 1); }
    void LinesDone(size_t n) {
        if (!meter_ || n == 0) return;
        const size_t done = std::min(lines_, searched_.fetch_add(n) + n);
        GiveUpTo(done * kProgressUnits / lines_);
    }
    void Finish() { GiveUpTo(kProgressUnits); }

private:
    void GiveUpTo(size_t units) {
        size_t given = given_.load();
        while (units > given && !given_.compare_exchange_weak(given, units)) {
        }
        if (meter_ && units > given) meter_->Add(units - given);
    }

    ProgressMeter *meter_;
    size_t lines_ = 1;
    std::atomic<size_t> searched_{0}, given_{0};
};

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

// `handed` counts the lines handed on so far; past `wanted` only counts are kept.
// A large module's records are searched on `recordThreads` threads of its own.
ModuleHits SearchModuleOnce(const SearchModule &m, const LineMatcher &matcher,
                            const SearchOptions &options, std::shared_mutex &analysing,
                            const std::atomic<bool> &cancel, ModuleShare &share,
                            const std::atomic<size_t> &handed, size_t wanted,
                            unsigned recordThreads) {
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
    // Decided as a record is taken, in the records' order: those after the lines wanted
    // keep counts. The module's own lines count too, so that a large module holds the
    // texts of the lines wanted and not of every hit, and those that keep come first.
    std::atomic<size_t> kept{0};
    std::vector<char> keeps(records.size(), 0);
    auto take = [&](size_t i) {
        keeps[i] =
            handed.load(std::memory_order_relaxed) + kept.load(std::memory_order_relaxed) < wanted;
    };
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
        const bool keepLines = keeps[i] != 0;
        // The lines searched go to the progress a few at a time; a cancel stops the
        // record at the next line.
        size_t pending = 0;
        TextWatch watch;
        watch.skipped = [&](size_t k, com::TextView line) {
            ++p.skippedLines;
            if (keepLines)
                p.lines.push_back({first + static_cast<int32_t>(k), line, p.marks.size(), 0, true});
        };
        watch.lineDone = [&] {
            if (++pending == 64) {
                share.LinesDone(pending);
                pending = 0;
            }
            return !cancel.load(std::memory_order_relaxed);
        };
        SearchText(
            *text, matcher, options,
            [&](size_t k, com::TextView line, const std::vector<LineHit> &hits) {
                ++p.hitLines;
                if (!keepLines) return;
                p.lines.push_back(
                    {first + static_cast<int32_t>(k), line, p.marks.size(), hits.size()});
                p.marks.insert(p.marks.end(), hits.begin(), hits.end());
            },
            &watch);
        share.LinesDone(pending);
        if (keepLines) kept.fetch_add(p.lines.size(), std::memory_order_relaxed);
        if (p.hitLines + p.skippedLines > 0) {
            if (!p.lines.empty()) p.text = std::move(text);
            p.index = static_cast<int32_t>(i + 1);
            p.name = r.name;
            p.kind = r.kind;
        }
        return p;
    };
    auto keep = [&](ProcedureHits &&p, size_t) {
        if (p.hitLines + p.skippedLines > 0) out.procedures.push_back(std::move(p));
    };
    size_t lines = 0;
    for (const ProcRecord &r : records)
        lines += static_cast<size_t>(std::max(r.lines, 0));
    share.SetLines(lines);
    // A large module's records are made and searched on the cores the modules leave.
    const unsigned threads = lines >= kLargeModule ? recordThreads : 1;
    InOrder<ProcedureHits>(records.size(), threads, cancel, searchRecord, keep, take);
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
    ProgressMeter meter(total, report, cancel);
    std::atomic<size_t> handed{0};
    // The cores are shared out once: the modules' threads, and for a large module as many
    // more as leave each core one thread. Threads within threads on every core would run
    // hundreds at once, each with an allocator arena that keeps what it held.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned moduleThreads = static_cast<unsigned>(
        std::min<size_t>(threads == 0 ? cores : threads, std::max<size_t>(total, 1)));
    const unsigned recordThreads = std::max(1u, cores / moduleThreads);
    const size_t emitted = InOrder<ModuleHits>(
        total, threads, cancel,
        [&](size_t k) {
            ModuleShare share(&meter);
            ModuleHits hits = SearchModuleOnce(modules[k], matcher, options, analysing, cancel,
                                               share, handed, report.linesWanted, recordThreads);
            if (!cancel.load()) share.Finish();
            return hits;
        },
        [&](ModuleHits &&h, size_t) {
            if (!h.procedures.empty() || !h.error.empty()) {
                for (const ProcedureHits &p : h.procedures) {
                    run.lines += p.hitLines;
                    run.skipped += p.skippedLines;
                    handed.fetch_add(p.lines.size(), std::memory_order_relaxed);
                }
                if (!h.error.empty()) ++run.unread;
                if (report.module) report.module(std::move(h));
            }
        });
    run.modules = emitted;
    run.cancelled = cancel.load();
    return run;
}

} // namespace qm::client
