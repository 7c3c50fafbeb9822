#pragma once
// A walk's codes read ahead on several threads and handed on in the project's
// order, for a reader that goes through every code once (qmdump's listing): the
// reading and cutting of the next modules overlaps the writing of this one, and
// the file system's waits overlap one another. At most a window of codes is read
// ahead of the one handed on, so what is held stays that of a few codes.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "client/code_records.h"

namespace qm::client {

class CodesAhead {
public:
    struct Read {
        int32_t position = 0;
        std::optional<CodeInfo> code;    // nothing where the engine could not name the code
        std::optional<com::Error> error; // then why not
        CodeRecords records;             // read for a code that was named
        int reader = -1;                 // the thread that read it, for Done
    };

    // `threads` 0: as many as the processor has, at most 8; fewer for fewer codes.
    CodesAhead(CodeWalk walk, RecordParts parts, unsigned threads = 0);
    ~CodesAhead();
    CodesAhead(const CodesAhead &) = delete;
    CodesAhead &operator=(const CodesAhead &) = delete;

    // The next code in the project's order, once it is read; false past the last.
    // What a reading thread raised other than an engine's error arrives here.
    bool Next(Read &out);
    const CodeWalk &Walk() const { return walk_; }
    // Hands back a code the reader is done with: its records are let go of, and the
    // engine lets go of what it holds for the code, on the thread that read it.
    void Done(Read read);

private:
    Read ReadOne(int32_t position) const;
    void Work(unsigned id);

    CodeWalk walk_;
    RecordParts parts_;
    int32_t count_ = 0;
    size_t window_ = 1;
    static constexpr size_t kBatch = 16; // codes a thread takes at once
    std::mutex mu_;
    std::condition_variable room_;     // for the threads: the window has room again
    std::condition_variable readable_; // for Next: the next code is read
    int32_t next_ = 1;                 // the next position a thread takes
    int32_t handed_ = 0;               // the positions handed on so far
    struct Slot {
        bool done = false;
        Read read;
        std::exception_ptr failed;
    };
    std::deque<Slot> ready_;                 // positions handed_ + 1 ... in order
    std::vector<std::vector<Read>> returns_; // by the thread that read them
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

} // namespace qm::client
