/*
 * Spreads the reading of many files over a pool of forked worker processes and puts each file's
 * result out whole. The walk hands every found file to the pool, which queues it and sends it to
 * an idle worker over a pipe. The worker runs the dump callback with its standard output and error
 * turned into memory files, then sends back a fixed-size answer, which tells the parent that those
 * files are complete. The parent polls the answer pipes, copies the memory files to its own
 * streams and adds up the counts, so results come in the order they finish, not the order found.
 * The queue and the totals belong to the parent, which handles them on one thread.
 */
#include "tools/qmdump/walk_command.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <thread>

#include "platform/com/client.h"
#include "platform/system/file_write.h"
#include "platform/system/native_path.h"
#include "tools/qmdump/json_text.h"
#include "tools/qmdump/output.h"
#include "tools/qmdump/terminal_text.h"

namespace qm::qmdump {
namespace {

// What a worker answers for one job; its output lies in its two memory files.
struct Answer {
    // Sent over the pipe as raw bytes, which works because both ends are forks of one process and
    // share its layout.
    int32_t status = 0;
    int32_t opened = 0;
    int32_t modules = 0, procedures = 0;
};

bool WriteAll(int fd, const void *data, size_t size) {
    return sys::WriteAll(fd, std::string_view(static_cast<const char *>(data), size));
}

// Reads exactly `size` bytes, as a pipe may give fewer at a time. The end of the pipe before that
// is false, and a size of 0 is true without a read.
bool ReadAll(int fd, void *data, size_t size) {
    char *p = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t n = ::read(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Copies a memory file's content to `to` in pieces: a large result never sits in
// this process's memory whole.
bool CopyOut(int from, int to) {
    // Static, so the 64 KiB stay off the stack; all calls share the buffer, so only one may run at
    // a time.
    static char piece[1 << 16];
    off_t at = 0;
    for (;;) {
        // Reads at a given offset, since the worker shares this open file and its write position
        // must not move.
        const ssize_t n = ::pread(from, piece, sizeof piece, at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n == 0;
        if (!WriteAll(to, piece, static_cast<size_t>(n))) return false;
        at += n;
    }
}

// `exportDir` is empty unless the form is Export.
struct Job {
    client::FoundFile file;
    std::string exportDir;
};

class Pool;

// A pid of -1 means no process is running, and Start makes one when a job first needs it. `job` is
// set exactly while an answer is due. The descriptors belong to the worker entry and are closed by
// Stop.
struct Worker {
    pid_t pid = -1;
    int jobs = -1, answers = -1; // the pipes' ends this side holds
    int out = -1, err = -1;      // its standard output and error, memory files
    std::optional<Job> job;
};

// The worker's whole life: one job after another until the jobs pipe ends. It leaves with _exit,
// so no exit handlers or destructors inherited from the parent run in the child.
[[noreturn]] void WorkerMain(int jobs, int answers, int out, int err, const DumpOne &dump) {
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    for (;;) {
        // A job is three numbers, then the bytes: path length, export folder length, and whether
        // the file was named. An 8-byte path with no export folder, named, is {8, 0, 1} followed
        // by 8 bytes. Give writes the same order.
        uint32_t sizes[3];
        if (!ReadAll(jobs, sizes, sizeof sizes)) ::_exit(0);
        std::string path(sizes[0], '\0'), exportDir(sizes[1], '\0');
        if (!ReadAll(jobs, path.data(), path.size()) ||
            !ReadAll(jobs, exportDir.data(), exportDir.size()))
            ::_exit(0);
        client::FoundFile file;
        file.path = sys::FromNativePath(path);
        file.named = sizes[2] != 0;
        // The stream outlives the job, so an error left by an earlier file would otherwise count
        // against this one.
        std::clearerr(stdout);
        FileCounts counts;
        Answer a;
        try {
            a.status = dump(file, exportDir, counts);
        } catch (const std::bad_alloc &) {
            std::fflush(stdout);
            std::fprintf(stderr, "qmdump: %s\n", ErrorLine(OutOfMemory()).c_str());
            a.status = kExitProjectError;
        }
        // Both streams are flushed before the answer goes out, because the parent copies the
        // memory files as soon as it has read it. Output that could not be written turns the
        // status into an error.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) a.status = kExitProjectError;
        std::fflush(stderr);
        a.opened = counts.opened;
        a.modules = counts.modules;
        a.procedures = counts.procedures;
        if (!WriteAll(answers, &a, sizeof a)) ::_exit(0);
    }
}

class Pool {
public:
    Pool(const WalkRequest &request, const DumpOne &dump)
        : request_(request), dump_(dump), progress_(::isatty(STDERR_FILENO) == 1) {
        // hardware_concurrency may answer 0 when the count is unknown, hence at least one worker.
        unsigned n = request.workers ? request.workers : std::thread::hardware_concurrency();
        workers_.resize(std::max(1u, n));
        // Writing to a worker that has ended must fail with an error that Give can handle, not
        // kill the process.
        std::signal(SIGPIPE, SIG_IGN);
    }
    ~Pool() {
        for (Worker &w : workers_)
            Stop(w);
    }

    // Queues the file and moves the pool along, which may block while the queue is full, and so
    // holds back the walk. A file the walk could not look at is reported at once and takes no
    // worker.
    void Add(client::FoundFile &&file) {
        if (file.error) {
            ++errors_;
            Failed(file.path, *file.error, kExitProjectError);
            return;
        }
        Job job{std::move(file), {}};
        if (request_.form == WalkForm::Export)
            job.exportDir = ExportFolderFor(request_.exportRoot, job.file.path);
        pending_.push_back(std::move(job));
        Pump(false);
    }

    // Every job to its end.
    int Finish(size_t seen) {
        while (!pending_.empty() || Busy() > 0)
            Pump(true);
        ClearProgress();
        std::fprintf(stderr,
                     "qmdump: %zu files seen, %zu read, %zu with code, %lld modules, %lld "
                     "procedures, %zu errors\n",
                     seen, read_, withCode_, modules_, procedures_, errors_);
        return status_;
    }

private:
    size_t Busy() const {
        size_t n = 0;
        for (const Worker &w : workers_)
            n += w.job.has_value();
        return n;
    }

    // Hands out what waits to idle workers, then takes in what finished: waiting
    // for one when `wait` or when more waits than the workers can soon take.
    void Pump(bool wait) {
        for (Worker &w : workers_) {
            if (pending_.empty()) break;
            if (w.job) continue;
            // Give moves the job out only when it succeeds, so after a failure the job is still
            // whole at the front for the next worker.
            if (!Give(w, std::move(pending_.front()))) continue;
            pending_.pop_front();
        }
        // With 8 workers, up to 8 waiting jobs are left alone and finished work is only peeked at;
        // with a ninth, the call blocks until a worker answers. This bounds the queue however many
        // files the walk finds.
        const bool full = pending_.size() > workers_.size();
        Collect(wait || full ? -1 : 0);
    }

    bool Start(Worker &w) {
        int jobs[2], answers[2];
        if (::pipe2(jobs, O_CLOEXEC) != 0) return false;
        if (::pipe2(answers, O_CLOEXEC) != 0) {
            ::close(jobs[0]);
            ::close(jobs[1]);
            return false;
        }
        w.out = ::memfd_create("qmdump-out", MFD_CLOEXEC);
        w.err = ::memfd_create("qmdump-err", MFD_CLOEXEC);
        // Text still buffered here would be copied by the fork and written a second time by the
        // child.
        std::fflush(stdout);
        std::fflush(stderr);
        w.pid = ::fork();
        if (w.pid == 0) {
            // The other workers' pipes stay with this process alone, so each
            // worker sees the end of its own.
            for (Worker &other : workers_)
                if (&other != &w) {
                    for (int fd : {other.jobs, other.answers, other.out, other.err})
                        if (fd >= 0) ::close(fd);
                }
            ::close(jobs[1]);
            ::close(answers[0]);
            WorkerMain(jobs[0], answers[1], w.out, w.err, dump_);
        }
        ::close(jobs[0]);
        ::close(answers[1]);
        w.jobs = jobs[1];
        w.answers = answers[0];
        // A failed memfd_create is noticed only here, after the fork. Stop then closes the pipes,
        // so a child that did start reads the end of its jobs and exits.
        if (w.pid < 0 || w.out < 0 || w.err < 0) {
            Stop(w);
            return false;
        }
        return true;
    }

    // The jobs pipe is closed before the wait: its end is what makes the worker leave its loop,
    // and waiting first would never return. Does nothing for a worker that was not started.
    void Stop(Worker &w) {
        for (int *fd : {&w.jobs, &w.answers, &w.out, &w.err})
            if (*fd >= 0) {
                ::close(*fd);
                *fd = -1;
            }
        if (w.pid > 0) {
            int st = 0;
            while (::waitpid(w.pid, &st, 0) < 0 && errno == EINTR) {
            }
        }
        w.pid = -1;
    }

    // Sends the job to the worker, starting it if need be. True means the job is taken care of,
    // false that it still belongs to the caller.
    bool Give(Worker &w, Job &&job) {
        if (w.pid < 0 && !Start(w)) {
            // No process to be had: this one reads it itself.
            FileCounts counts;
            Header(job.file.path);
            std::fflush(stdout);
            const int status = dump_(job.file, job.exportDir, counts);
            // Header writes straight to the descriptor, so buffered text must be out before the
            // next file's header.
            std::fflush(stdout);
            Count(status, counts);
            // `w.job` stays empty: the file is already done and no answer will come.
            return true;
        }
        // The memory files are emptied and rewound for each job. The worker's descriptors share
        // the file position with these, so its next write starts at 0.
        const std::string path = sys::NativePath(job.file.path);
        ::ftruncate(w.out, 0);
        ::ftruncate(w.err, 0);
        ::lseek(w.out, 0, SEEK_SET);
        ::lseek(w.err, 0, SEEK_SET);
        const uint32_t sizes[3] = {static_cast<uint32_t>(path.size()),
                                   static_cast<uint32_t>(job.exportDir.size()),
                                   job.file.named ? 1u : 0u};
        if (!WriteAll(w.jobs, sizes, sizeof sizes) || !WriteAll(w.jobs, path.data(), path.size()) ||
            !WriteAll(w.jobs, job.exportDir.data(), job.exportDir.size())) {
            // The worker ended between jobs. Stop sets its pid back to -1, so the next Give starts
            // a new one.
            Stop(w);
            return false;
        }
        w.job = std::move(job);
        return true;
    }

    // Takes in all the answers that are ready: a timeout of 0 only looks, -1 waits for at least
    // one. With no worker busy it returns at once, even for -1.
    void Collect(int timeout) {
        std::vector<pollfd> fds;
        std::vector<Worker *> of;
        for (Worker &w : workers_)
            if (w.job) {
                fds.push_back({w.answers, POLLIN, 0});
                of.push_back(&w);
            }
        if (fds.empty()) return;
        int n;
        while ((n = ::poll(fds.data(), fds.size(), timeout)) < 0 && errno == EINTR) {
        }
        if (n <= 0) return;
        // A worker that died shows up here too, as a hang-up on its pipe, and Done finds that when
        // its read fails.
        for (size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents) Done(*of[i]);
    }

    void Done(Worker &w) {
        Answer a;
        Job job = std::move(*w.job);
        w.job.reset();
        if (!ReadAll(w.answers, &a, sizeof a)) {
            // The worker ended inside this file: its half-written result is dropped.
            int st = 0;
            ::close(w.jobs);
            w.jobs = -1;
            // Waited for here rather than in Stop, which throws the exit status away; the pid is
            // cleared first so that Stop does not wait for it again. A segmentation fault is
            // reported as "signal 11".
            pid_t pid = w.pid;
            w.pid = -1;
            while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
            }
            Stop(w);
            ++errors_;
            const std::string why = WIFSIGNALED(st) ? "signal " + std::to_string(WTERMSIG(st))
                                                    : "status " + std::to_string(WEXITSTATUS(st));
            Failed(job.file.path,
                   com::Error(com::err::kAutomation, u"qmdump",
                              com::FromUtf8("the reading of this file ended with " + why)),
                   kExitProjectError);
            return;
        }
        ClearProgress();
        Header(job.file.path);
        std::fflush(stdout);
        // The failure is only remembered: the other files are still read, and WalkFiles raises the
        // exit status at the end.
        if (!CopyOut(w.out, STDOUT_FILENO)) writeFailed_ = true;
        CopyOut(w.err, STDERR_FILENO);
        Count(a.status, FileCounts{a.opened != 0, a.modules, a.procedures});
        Progress();
    }

    void Count(int status, const FileCounts &counts) {
        if (status != kExitOk) ++errors_;
        if (counts.opened) ++read_;
        if (counts.modules > 0) ++withCode_;
        modules_ += counts.modules;
        procedures_ += counts.procedures;
        // Keeping the highest status relies on worse outcomes having larger numbers.
        status_ = std::max(status_, status);
        ++done_;
    }

    void Header(const com::Text &path) {
        // A header line between the objects would break JSON Lines.
        if (request_.form == WalkForm::Json) return;
        const std::string line = "==> " + TerminalText(path) + " <==\n";
        WriteAll(STDOUT_FILENO, line.data(), line.size());
    }

    // A file that could not be looked at or read: as qmdump gives it alone, a JSON
    // object with the error in JSON Lines, a line on standard error otherwise.
    void Failed(const com::Text &path, const com::Error &e, int status) {
        ClearProgress();
        if (request_.form == WalkForm::Json) {
            const std::string s =
                "{\"file\": " + JsonString(path) + ", \"error\": " + ErrorJson(e) + "}\n";
            WriteAll(STDOUT_FILENO, s.data(), s.size());
        } else {
            const std::string s = "qmdump: " + TerminalText(path) + ": " + ErrorLine(e) + "\n";
            WriteAll(STDERR_FILENO, s.data(), s.size());
        }
        // `errors_` is not touched here, as both callers count the error themselves.
        status_ = std::max(status_, status);
        ++done_;
    }

    // Rewrites one line in place, with no line end. With 3 files done, 5 waiting and 4 being read
    // it shows 3 done, 9 to go.
    void Progress() {
        if (!progress_) return;
        const std::string s = "\rqmdump: " + std::to_string(done_) + " files done, " +
                              std::to_string(pending_.size() + Busy()) + " to go ";
        WriteAll(STDERR_FILENO, s.data(), s.size());
        progressShown_ = true;
    }
    // Called before other text is written, which would otherwise run on from the progress line.
    // The 4 bytes are the carriage return and the three of the erase-to-end-of-line sequence.
    void ClearProgress() {
        if (!progressShown_) return;
        WriteAll(STDERR_FILENO, "\r\033[K", 4);
        progressShown_ = false;
    }

    // Held by reference, so the request and the callback must outlive the pool.
    const WalkRequest &request_;
    const DumpOne &dump_;
    std::vector<Worker> workers_;
    std::deque<Job> pending_;
    bool progress_ = false, progressShown_ = false, writeFailed_ = false;
    size_t done_ = 0, read_ = 0, withCode_ = 0, errors_ = 0;
    long long modules_ = 0, procedures_ = 0;
    int status_ = kExitOk;

public:
    bool WriteFailed() const { return writeFailed_; }
};

} // namespace

// Modules are counted before they are read, so one whose code cannot be read still counts as a
// module, with no procedures. Group members with an error are passed over.
FileCounts CountCodes(const OpenedProject &opened) {
    FileCounts c;
    c.opened = true;
    auto add = [&](const client::CodeWalk &walk) {
        const int32_t n = walk.CodesCount();
        c.modules += n;
        // Code positions start at 1.
        for (int32_t i = 1; i <= n; ++i) {
            try {
                const client::CodeRecords read =
                    client::ReadRecords(walk.CodeObject(i), client::RecordParts::Names);
                int32_t n = static_cast<int32_t>(read.procedures.size());
                // A module past what the engine holds is counted as it is listed: streamed.
                if (n == 0 && read.error && client::CodeWalk::TooLargeToHold(*read.error))
                    walk.Stream(i, [&n](const client::ProcRecord &) { ++n; });
                c.procedures += n;
            } catch (const com::Error &) {
                // A code without an object counts without procedures.
            }
        }
    };
    if (opened.walk.Type() == com::ProjectType::VbGroup) {
        for (const client::CodeWalk::Member &m : opened.walk.Members())
            if (!m.error) add(m.Walk());
    } else {
        add(opened.walk);
    }
    return c;
}

// With root "/out", "../src//a.xls" gives the steps "..", "src", "" and "a.xls", and so
// "/out/src/a.xls". A ".." is dropped, not resolved: "a/../b.xls" becomes "a/b.xls" below the
// root.
std::string ExportFolderFor(const std::string &root, const com::Text &file) {
    std::string out = root;
    const std::string path = com::ToUtf8(file);
    size_t at = 0;
    while (at <= path.size()) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        const std::string_view step(path.data() + at, slash - at);
        if (!step.empty() && step != "." && step != "..") {
            out += '/';
            out += step;
        }
        // Steps past the slash; after the last step this is size + 1, which ends the loop.
        at = slash + 1;
    }
    return out;
}

int WalkFiles(const std::vector<com::Text> &roots, const WalkRequest &request,
              const DumpOne &dump) {
    // Workers are being fed while the walk is still going on; Finish then waits for the rest, and
    // the pool's destructor ends the processes on return.
    Pool pool(request, dump);
    const client::WalkCounts counts = client::FindCodeFiles(
        roots, request.recursive, [&](client::FoundFile &&f) { pool.Add(std::move(f)); });
    const int status = pool.Finish(counts.seen);
    if (pool.WriteFailed()) {
        std::fprintf(stderr, "qmdump: the listing could not be written to standard output\n");
        return std::max(status, kExitProjectError);
    }
    return status;
}

} // namespace qm::qmdump
