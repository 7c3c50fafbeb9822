#include "client/codes_ahead.h"

#include <algorithm>
#include <new>
#include <system_error>

namespace qm::client {

CodesAhead::CodesAhead(CodeWalk walk, RecordParts parts, unsigned threads)
    : walk_(std::move(walk)), parts_(parts) {
    count_ = walk_.CodesCount();
    if (threads == 0) threads = std::min(8u, std::max(1u, std::thread::hardware_concurrency()));
    threads = static_cast<unsigned>(std::min<int64_t>(threads, std::max(count_, 0)));
    // A single code, or a single thread, is read where it is asked for.
    if (threads < 2) return;
    window_ = 2 * size_t{threads}; // in batches
    try {
        returns_.resize(threads);
        for (unsigned t = 0; t < threads; ++t)
            threads_.emplace_back([this, t] { Work(t); });
    } catch (const std::system_error &) {
        // Fewer threads, or none: Next reads what no thread takes.
    }
}

CodesAhead::~CodesAhead() {
    {
        std::lock_guard lock(mu_);
        stop_ = true;
    }
    room_.notify_all();
    for (std::thread &t : threads_)
        t.join();
    for (std::vector<Read> &left : returns_)
        for (Read &r : left)
            walk_.Release(r.position);
}

CodesAhead::Read CodesAhead::ReadOne(int32_t position) const {
    Read r;
    r.position = position;
    try {
        r.code = walk_.Code(position);
    } catch (const com::Error &e) {
        r.error = e;
    } catch (const std::bad_alloc &) {
        r.error = com::StdError(com::err::kOutOfMemory, u"Quillmap");
    }
    if (r.code) r.records = walk_.Records(position, parts_);
    return r;
}

void CodesAhead::Work(unsigned id) {
    std::unique_lock lock(mu_);
    for (;;) {
        room_.wait(lock, [&] {
            return stop_ || !returns_[id].empty() ||
                   (next_ <= count_ && next_ <= handed_ + static_cast<int32_t>(window_ * kBatch));
        });
        // What the reader is done with goes here, where it was made: a thread that
        // frees what another made waits for that one's heap.
        if (!returns_[id].empty()) {
            std::vector<Read> done = std::move(returns_[id]);
            returns_[id].clear();
            lock.unlock();
            for (Read &r : done)
                walk_.Release(r.position);
            done.clear();
            lock.lock();
            continue;
        }
        if (stop_) return;
        // A batch at a time: a code is little work, and each hand-over costs a wake-up.
        const int32_t first = next_;
        const int32_t last = std::min(count_, first + static_cast<int32_t>(kBatch) - 1);
        next_ = last + 1;
        lock.unlock();
        std::vector<Slot> done(static_cast<size_t>(last - first + 1));
        for (int32_t p = first; p <= last; ++p) {
            Slot &slot = done[static_cast<size_t>(p - first)];
            try {
                slot.read = ReadOne(p);
            } catch (...) {
                slot.failed = std::current_exception();
            }
            slot.read.reader = static_cast<int>(id);
            slot.done = true;
        }
        lock.lock();
        const size_t at = static_cast<size_t>(first - handed_ - 1);
        if (ready_.size() < at + done.size()) ready_.resize(at + done.size());
        std::move(done.begin(), done.end(), ready_.begin() + static_cast<std::ptrdiff_t>(at));
        if (at == 0) readable_.notify_one();
    }
}

void CodesAhead::Done(Read read) {
    if (read.reader < 0 || static_cast<size_t>(read.reader) >= returns_.size()) {
        walk_.Release(read.position);
        return;
    }
    std::unique_lock lock(mu_);
    std::vector<Read> &to = returns_[static_cast<size_t>(read.reader)];
    to.push_back(std::move(read));
    // A few at a time, so that a thread wakes for many.
    if (to.size() >= kBatch) {
        lock.unlock();
        room_.notify_all();
    }
}

bool CodesAhead::Next(Read &out) {
    std::unique_lock lock(mu_);
    if (handed_ >= count_) return false;
    const int32_t position = handed_ + 1;
    if (threads_.empty()) {
        // Nothing reads ahead: this code now, here.
        next_ = position + 1;
        lock.unlock();
        out = ReadOne(position);
        lock.lock();
        ++handed_;
        return true;
    }
    readable_.wait(lock, [&] { return !ready_.empty() && ready_.front().done; });
    Slot front = std::move(ready_.front());
    ready_.pop_front();
    ++handed_;
    // A batch's worth handed on makes room for a thread waiting to read more.
    const bool room = handed_ % static_cast<int32_t>(kBatch) == 0;
    lock.unlock();
    if (room) room_.notify_one();
    if (front.failed) std::rethrow_exception(front.failed);
    out = std::move(front.read);
    return true;
}

} // namespace qm::client
