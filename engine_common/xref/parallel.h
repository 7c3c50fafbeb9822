#pragma once
// Runs work(item, worker) for items 0..count-1 on up to `threads` threads (0: one
// per processor), each worker taking the next item as it finishes one; small
// counts run on the calling thread. The first exception a worker throws stops the
// others taking items and is thrown again on the calling thread.

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace qm::xref {

inline unsigned WorkerCount(unsigned threads, size_t count, size_t perWorker) {
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    const size_t useful = std::max<size_t>(1, count / std::max<size_t>(1, perWorker));
    return static_cast<unsigned>(std::min<size_t>(threads, useful));
}

template <class Work> void ParallelFor(size_t count, unsigned workers, Work &&work) {
    if (workers <= 1) {
        for (size_t i = 0; i < count; ++i)
            work(i, 0u);
        return;
    }
    std::atomic<size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureLock;
    auto run = [&](unsigned worker) {
        try {
            for (size_t i; (i = next.fetch_add(1, std::memory_order_relaxed)) < count;)
                work(i, worker);
        } catch (...) {
            next.store(count, std::memory_order_relaxed);
            std::lock_guard hold(failureLock);
            if (!failure) failure = std::current_exception();
        }
    };
    std::vector<std::thread> pool;
    pool.reserve(workers - 1);
    for (unsigned w = 1; w < workers; ++w)
        pool.emplace_back(run, w);
    run(0);
    for (std::thread &t : pool)
        t.join();
    if (failure) std::rethrow_exception(failure);
}

} // namespace qm::xref
