#pragma once
// The cuts of one project's modules. A module file that the project names many
// times is read and cut once, while any of its analyzers holds the cut, and
// shared by all of them; and the module text that the cuts hold together stays
// under a bound, as one module's does under kMaxModuleFileBytes.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "engine_common/analyzer_kinds.h"
#include "engine_common/procedure.h"
#include "engine_common/slot_list.h"
#include "platform/com/text.h"
#include "platform/system/native_path.h"

namespace qm::engine {

// What a project's cuts may hold at once: its modules' files, as read. A project
// that names one large module hundreds of times, or a group of many such, would
// otherwise hold a copy for each; past it a module's Analyze raises error 7 and
// the others stay readable. Real projects hold a few megabytes.
inline constexpr size_t kMaxProjectTextBytes = size_t{1} << 30;

// The records of one module file as one cut made them, position 0 an empty record.
// They are not changed once made: every analyzer of the file hands out the same.
class ModuleCut {
public:
    SlotList<CProcedure> records;
    sys::FileStamp stamp; // the file as it stood when it was read
    ~ModuleCut();

private:
    friend class CutStore;
    std::shared_ptr<std::atomic<size_t>> held_; // the store's count, given back at the end
    size_t bytes_ = 0;
};

class CutStore {
public:
    explicit CutStore(size_t bound = kMaxProjectTextBytes) : bound_(bound) {}

    size_t Bound() const noexcept { return bound_.load(); }
    void SetBound(size_t bound) noexcept { bound_.store(bound); }
    // The bytes the cuts alive hold now.
    size_t Held() const noexcept { return held_->load(); }

    // Reads and cuts a file: at most `maxBytes` of it, its stamp and records filled in.
    using Maker = std::function<std::shared_ptr<ModuleCut>(size_t maxBytes)>;

    // The cut of `path` for analyzers of `kind` in the ANSI code page of the moment:
    // one that another analyzer holds and whose file is still as it was read, else
    // the one `make` makes (at most one at a time for a path), counted against the
    // bound. Error 7 naming the file when the project's cuts would hold more than
    // the bound with it; `make`'s own errors pass.
    std::shared_ptr<const ModuleCut> Take(com::TextView path, const AnalyzerKind &kind,
                                          size_t moduleMax, const Maker &make,
                                          com::TextView source);

    // A cut an analyzer lets go of is kept until the next one is let go of: a reader
    // that goes through the codes once, letting go of each (qmdump), holds one cut at
    // most, and the next analyzer of the same file takes it without a cut of its own.
    void KeepLast(std::shared_ptr<const ModuleCut> cut);

private:
    using Key = std::tuple<com::Text, const AnalyzerKind *, int>;
    struct KeyHash {
        size_t operator()(const Key &k) const noexcept;
    };
    struct Entry {
        std::mutex making;
        std::weak_ptr<const ModuleCut> cut;
    };
    // The entries in shards by their key, each under a lock of its own: threads
    // reading a project's modules at once seldom wait for one another.
    struct Shard {
        std::mutex mu;
        std::unordered_map<Key, std::shared_ptr<Entry>, KeyHash> entries;
        size_t sweepAt = 64;
        // Drops the entries whose cut is gone and that no one is making, once the map
        // has doubled since the last time: a project read once holds few cuts at a time.
        void SweepLocked();
    };
    static constexpr size_t kShards = 16;

    std::atomic<size_t> bound_;
    std::shared_ptr<std::atomic<size_t>> held_ = std::make_shared<std::atomic<size_t>>(0);
    Shard shards_[kShards];
    std::mutex lastMu_;
    std::shared_ptr<const ModuleCut> last_;
};

} // namespace qm::engine
